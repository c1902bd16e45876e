import { describe, expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import {
  clickKeypad,
  displayText,
  eventually,
  focusByTab,
  litLamps,
  logMessages,
  startCountdown,
  typeKeys,
  useConsolePage,
} from './fixture'

const console_ = useConsolePage()

const digitCells = (page: Page) =>
  page
    .locator('.digits span')
    .evaluateAll((cells) =>
      cells.map((cell) => ({ text: cell.textContent, className: cell.className })),
    )

const lastLog = async (page: Page, count: number) => (await logMessages(page)).slice(-count)

describe('entering and starting a countdown', () => {
  const startButton = (page: Page) => page.locator('.big-start-btn-v11').click()
  const cases = [
    {
      how: 'keypad digits, ENGAGE START',
      type: (p: Page) => clickKeypad(p, ['1', '3', '0']),
      start: startButton,
    },
    {
      how: 'keypad digits, ENT',
      type: (p: Page) => clickKeypad(p, ['1', '3', '0']),
      start: (p: Page) => clickKeypad(p, ['ENT']),
    },
    {
      how: 'keyboard digits, Enter',
      type: (p: Page) => typeKeys(p, ['1', '3', '0']),
      start: (p: Page) => typeKeys(p, ['Enter']),
    },
  ]

  test.each(cases)('$how', async ({ type, start }) => {
    const page = await console_.open()
    await type(page)
    await eventually(() => displayText(page)).toBe('00:01:30')
    await start(page)
    await eventually(() => lastLog(page, 2)).toEqual([
      'COUNTDOWN COMMENCED: 00:01:30',
      'ARMED FOR: ALARM',
    ])
    await page.clock.runFor(1000)
    await eventually(() => displayText(page)).toBe('00:01:29')
  })

  test('CLR empties the entry and a held key stays lit on the keypad until released', async () => {
    const page = await console_.open()
    await typeKeys(page, ['4', '2'])
    await clickKeypad(page, ['CLR'])
    await eventually(() => displayText(page)).toBe('00:00:00')
    expect(await lastLog(page, 1)).toEqual(['BUFFER CLEARED.'])

    await page.keyboard.down('5')
    const key5 = page.locator('.grid button', { hasText: /^5/ })
    await eventually(() => key5.getAttribute('class')).toContain('sim-active')
    await page.keyboard.up('5')
    await eventually(() => key5.getAttribute('class')).not.toContain('sim-active')
    expect(await displayText(page)).toBe('00:00:05')
  })

  test('100 hours or more need nine cells; colons are the narrow cells', async () => {
    const page = await console_.open()
    await typeKeys(page, [...'999999'])
    await eventually(() => displayText(page)).toBe('99:99:99')
    expect(await digitCells(page)).toHaveLength(8)
    await typeKeys(page, ['Enter'])
    await eventually(() => displayText(page)).toBe('100:40:39')
    const cells = await digitCells(page)
    expect(cells).toHaveLength(9)
    for (const cell of cells) expect(cell.className).toBe(cell.text === ':' ? 'colon' : '')
  })
})

describe('lamps and flashing display', () => {
  // One route per controller state: Idle, Running, Paused, Ringing (alarm mode, one tick past zero).
  const states = [
    { state: 'Idle', reach: async () => {}, lit: [] },
    {
      state: 'Running',
      reach: (p: Page) => startCountdown(p, '5'),
      lit: ['status', 'abort', 'active'],
    },
    {
      state: 'Paused',
      reach: async (p: Page) => {
        await startCountdown(p, '5')
        await typeKeys(p, ['p'])
      },
      lit: ['pause', 'abort'],
    },
    {
      state: 'Ringing',
      reach: async (p: Page) => {
        await startCountdown(p, '1')
        await p.clock.runFor(2000)
      },
      lit: ['status', 'abort', 'active'],
    },
  ]

  test.each(states)('$state lights $lit', async ({ reach, lit }) => {
    const page = await console_.open()
    await reach(page)
    await eventually(() => litLamps(page)).toEqual(lit)
    // Exactly one mode bulb, the current mode's, whatever the state.
    expect(await page.locator('.bulb.small.active').count()).toBe(1)
    expect(await page.locator('.bulb.small.blue.active').count()).toBe(1)
  })

  const flashClass = (page: Page) =>
    page
      .locator('.digits')
      .evaluate((row) =>
        ['flash-double', 'flash-single'].filter((name) => row.classList.contains(name)),
      )

  test('a power-mode countdown double-flashes at 30 s and flashes from 10 s; a pause stills it', async () => {
    const page = await console_.open()
    await typeKeys(page, ['m', ...'30', 'Enter'])
    await eventually(() => flashClass(page)).toEqual(['flash-double'])
    await page.clock.runFor(1000)
    await eventually(() => flashClass(page)).toEqual([])
    await page.clock.runFor(19_000)
    await eventually(() => displayText(page)).toBe('00:00:10')
    expect(await flashClass(page)).toEqual(['flash-single'])
    await typeKeys(page, ['p'])
    await eventually(() => flashClass(page)).toEqual([])
    await typeKeys(page, ['p'])
    await eventually(() => flashClass(page)).toEqual(['flash-single'])
  })

  test('alarm mode does not flash before zero, flashes while ringing, stops when silenced', async () => {
    const page = await console_.open()
    await startCountdown(page, '3')
    await page.clock.runFor(2000)
    await eventually(() => displayText(page)).toBe('00:00:01')
    expect(await flashClass(page)).toEqual([])
    await page.clock.runFor(2000)
    await eventually(() => flashClass(page)).toEqual(['flash-single'])
    await page.locator('.push-btn-v11.red-btn').click()
    await eventually(() => flashClass(page)).toEqual([])
    expect(await lastLog(page, 2)).toEqual(['ALARM TRIGGERED!', 'ALARM SILENCED.'])
  })
})

describe('status bulb and flashes', () => {
  const bulb = (page: Page) => page.locator('.status-indicator .bulb-v11')
  const flashAnimation = (page: Page) =>
    page
      .locator('.digits')
      .evaluate((row) =>
        row.getAnimations().map((animation) => (animation as CSSAnimation).animationName),
      )

  // Where the host's light lies on the page: the lit bulb's picture reaches 60 px beyond its face.
  const placeOnPage = (page: Page) =>
    page.evaluate(() => {
      const face = document.querySelector('.status-indicator .bulb-v11')!.getBoundingClientRect()
      const display = document.querySelector('.timer-window')!
      const box = display.getBoundingClientRect()
      return {
        left: face.left - 60,
        top: face.top - 60,
        clipLeft: box.left + display.clientLeft,
        clipTop: box.top + display.clientTop,
        clipWidth: display.clientWidth,
        clipHeight: display.clientHeight,
      }
    })

  /**
   * The status bulb as a person sees it: "dark"; "steady" (lit, not blinking); "blinking" (the
   * page's own bulb); "host light" (the page's bulb hidden and the host's light on its place);
   * anything else names what is wrong.
   */
  const seen = async (page: Page) => {
    const look = await bulb(page).evaluate((element) => ({
      lit: element.classList.contains('active'),
      visible: getComputedStyle(element).visibility === 'visible',
      blinks: element
        .getAnimations()
        .some((animation) => (animation as CSSAnimation).animationName === 'alarm-blink'),
    }))
    const light = console_.hostLight
    if (light) {
      if (look.visible) return 'the host light over a visible page bulb'
      const place = await placeOnPage(page)
      const placed = Object.entries(place).every(([key, value]) => light[key] === value)
      return placed ? 'host light' : `the host light off its place: ${JSON.stringify(light)}`
    }
    if (!look.visible) return 'no bulb at all'
    if (!look.lit) return look.blinks ? 'dark, blinking' : 'dark'
    return look.blinks ? 'blinking' : 'steady'
  }

  const showCount = () => console_.lightPictures.length

  test("a running countdown's bulb blinks in the host's light; paused it is dark", async () => {
    const page = await console_.open()
    expect(await seen(page)).toBe('dark')
    await startCountdown(page, '100')
    await eventually(() => seen(page)).toBe('host light')
    // The host runs the blink: the page calls it no more while the bulb blinks.
    const shows = showCount()
    await page.clock.runFor(2000)
    expect(showCount()).toBe(shows)
    expect(await seen(page)).toBe('host light')

    await typeKeys(page, ['p'])
    await eventually(() => seen(page)).toBe('dark')
    await typeKeys(page, ['p'])
    await eventually(() => seen(page)).toBe('host light')
  })

  test('when the host refuses the light, the page blinks its own bulb in four levels every 0.8 s', async () => {
    const page = await console_.open({ failures: { status_light: 'Unknown command status_light' } })
    await startCountdown(page, '100')
    await eventually(() => seen(page)).toBe('blinking')
    const levels = await bulb(page).evaluate((element) => {
      const [blink] = element.getAnimations()
      const levels = []
      for (const at of [0, 100, 300, 500, 700, 900]) {
        blink!.currentTime = at
        levels.push(getComputedStyle(element).opacity)
      }
      return levels
    })
    expect(levels).toEqual(['1', '1', '0.55', '0.1', '0.55', '1'])
    // Refused once, the host is not asked again.
    await typeKeys(page, ['p'])
    await eventually(() => seen(page)).toBe('dark')
    await typeKeys(page, ['p'])
    await eventually(() => seen(page)).toBe('blinking')
    expect(showCount()).toBe(1)
  })

  test("while the settings dialog is open the page blinks its bulb; hidden, the host's light goes", async () => {
    const page = await console_.open()
    await startCountdown(page, '100')
    await eventually(() => seen(page)).toBe('host light')

    // The dialog lies over the display, where the host's light would lie over the dialog.
    await page.getByLabel('System Settings').click()
    await eventually(() => seen(page)).toBe('blinking')
    await typeKeys(page, ['Escape'])
    await eventually(() => seen(page)).toBe('host light')

    const setVisibility = (state: string) =>
      page.evaluate((state) => {
        Object.defineProperty(document, 'visibilityState', { value: state, configurable: true })
        document.dispatchEvent(new Event('visibilitychange'))
      }, state)
    await setVisibility('hidden')
    await eventually(() => console_.hostLight).toBe(null)
    await setVisibility('visible')
    await eventually(() => seen(page)).toBe('host light')
  })

  test('when the full console gives way to the compact widget, the light goes with it', async () => {
    const page = await console_.open()
    await startCountdown(page, '100')
    await eventually(() => seen(page)).toBe('host light')
    await page.getByTitle('Minimize to Tray').click()
    await page.locator('.compact-widget').waitFor()
    await eventually(() => console_.hostLight).toBe(null)
  })

  test("the host's picture is the lit bulb, and follows the bulb when the window's size moves it", async () => {
    const page = await console_.open()
    await startCountdown(page, '100')
    await eventually(() => seen(page)).toBe('host light')
    const first = console_.hostLight!
    expect(first.scale).toBe(1)

    const picture = await page.evaluate(async (image) => {
      const loaded = new Image()
      loaded.src = image
      await loaded.decode()
      const canvas = document.createElement('canvas')
      canvas.width = loaded.width
      canvas.height = loaded.height
      const context = canvas.getContext('2d')!
      context.drawImage(loaded, 0, 0)
      const middle = canvas.width / 2
      const at = (x: number) => [...context.getImageData(x, middle, 1, 1).data]
      return {
        size: [loaded.width, loaded.height],
        centre: at(middle),
        alphas: [middle + 8, middle + 20, middle + 40, canvas.width - 1].map((x) => at(x)[3]!),
      }
    }, String(first.image))
    // The face (10 px) and the halo's reach (60 px) each side, in device pixels.
    expect(picture.size).toEqual([130, 130])
    // An opaque red face, the inner white glow reaching its centre faintly.
    expect(picture.centre).toEqual([255, expect.any(Number), expect.any(Number), 255])
    expect(picture.centre[1]).toBeLessThan(40)
    const [near, mid, far, edge] = picture.alphas
    expect(near).toBeGreaterThan(mid!)
    expect(mid).toBeGreaterThan(far!)
    expect(far).toBeGreaterThan(edge!)
    expect(edge).toBeLessThan(3)

    await page.setViewportSize({ width: 700, height: 780 })
    await eventually(() => console_.hostLight?.left).not.toBe(first.left)
    expect(await seen(page)).toBe('host light')
  })

  test.each([1, 2])(
    "the host's picture drawn at a level over the page looks as the page's own bulb at that level, at scale %d",
    async (scale) => {
      // The page draws its own bulb here; the refused picture is the one the host would draw.
      const page = await console_.open({
        failures: { status_light: 'refused' },
        deviceScaleFactor: scale,
      })
      await startCountdown(page, '100')
      await eventually(() => seen(page)).toBe('blinking')
      const picture = console_.lightPictures[0]!
      expect(picture.scale).toBe(scale)
      const [left, top, clipLeft, clipTop, clipWidth, clipHeight] = [
        'left',
        'top',
        'clipLeft',
        'clipTop',
        'clipWidth',
        'clipHeight',
      ].map((key) => Number(picture[key])) as [number, number, number, number, number, number]
      // The part of the picture within the display, on whole pixels.
      const x = Math.ceil(Math.max(left, clipLeft))
      const y = Math.ceil(Math.max(top, clipTop))
      const region = {
        x,
        y,
        width: Math.floor(Math.min(left + 130, clipLeft + clipWidth)) - x,
        height: Math.floor(Math.min(top + 130, clipTop + clipHeight)) - y,
      }
      const shot = async () => (await page.screenshot({ clip: region })).toString('base64')
      const pageShots: [number, string][] = []
      for (const level of [1, 0.55, 0.1]) {
        await bulb(page).evaluate((element, l) => {
          ;(element as HTMLElement).style.animation = 'none'
          ;(element as HTMLElement).style.opacity = String(l)
        }, level)
        pageShots.push([level, await shot()])
      }
      await bulb(page).evaluate((element) => ((element as HTMLElement).style.visibility = 'hidden'))
      const background = await shot()

      // Per level: the largest and mean difference of a colour channel between the page's own
      // bulb and the picture drawn over the page without it, and between the page's bulb and no
      // bulb at all (so that a picture of nothing would not pass).
      const differences = await page.evaluate(
        async ({ pageShots, background, image, region, left, top, scale }) => {
          const load = async (source: string) => {
            const loaded = new Image()
            loaded.src = source
            await loaded.decode()
            return loaded
          }
          const pixels = (draw: (context: CanvasRenderingContext2D) => void) => {
            const canvas = document.createElement('canvas')
            canvas.width = region.width * scale
            canvas.height = region.height * scale
            const context = canvas.getContext('2d')!
            draw(context)
            return context.getImageData(0, 0, canvas.width, canvas.height).data
          }
          const compare = (a: Uint8ClampedArray, b: Uint8ClampedArray) => {
            let max = 0
            let total = 0
            for (let i = 0; i < a.length; i += 1) {
              if (i % 4 === 3) continue
              const difference = Math.abs(a[i]! - b[i]!)
              max = Math.max(max, difference)
              total += difference
            }
            return { max, mean: total / ((a.length / 4) * 3) }
          }
          const backdrop = await load(`data:image/png;base64,${background}`)
          const light = await load(image)
          const bare = pixels((context) => context.drawImage(backdrop, 0, 0))
          const result = []
          for (const [level, shot] of pageShots) {
            const pageImage = await load(`data:image/png;base64,${shot}`)
            const wanted = pixels((context) => context.drawImage(pageImage, 0, 0))
            const drawn = pixels((context) => {
              context.drawImage(backdrop, 0, 0)
              context.globalAlpha = level
              context.drawImage(light, (left - region.x) * scale, (top - region.y) * scale)
            })
            result.push({ level, picture: compare(wanted, drawn), none: compare(wanted, bare) })
          }
          return result
        },
        { pageShots, background, image: String(picture.image), region, left, top, scale },
      )
      for (const { level, picture, none } of differences) {
        const seen = `level ${level}: ${JSON.stringify({ picture, none })}`
        expect(picture.max, seen).toBeLessThanOrEqual(6)
        expect(picture.mean, seen).toBeLessThan(0.5)
        expect(none.max, seen).toBeGreaterThan(level * 150)
      }
    },
  )

  test('the panel texture is drawn once, over the whole panel, in device pixels', async () => {
    const page = await console_.open()
    const texture = () =>
      page.locator('.military-console .console-texture canvas').evaluate((canvas) => {
        const c = canvas as HTMLCanvasElement
        const pixels = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data
        let opaque = 0
        for (let i = 3; i < pixels.length; i += 4) if (pixels[i]! > 0) opaque += 1
        return [c.width, c.height, opaque === c.width * c.height]
      })
    const size = await page
      .locator('.military-console .console-texture')
      .evaluate((box) => [box.clientWidth, box.clientHeight])
    await eventually(texture).toEqual([size[0], size[1], true])
  })

  test('the lit bulb casts its halo from a bitmap that leaves its face clear; unlit, none', async () => {
    const page = await console_.open()
    const halo = () =>
      page.locator('.status-indicator .bulb-v11').evaluate((bulb) => {
        const canvas = bulb.querySelector('canvas')!
        const alphaAt = (x: number, y: number) =>
          canvas.getContext('2d')!.getImageData(x, y, 1, 1).data[3]
        const middle = canvas.width / 2
        return {
          shown: getComputedStyle(canvas).display !== 'none',
          // Blurred outer shadows would be blurred again at every level change.
          shadows: getComputedStyle(bulb).boxShadow.split(/,(?![^(]*\))/).length,
          centred:
            canvas.offsetLeft * 2 + canvas.offsetWidth === bulb.clientWidth &&
            canvas.offsetTop * 2 + canvas.offsetHeight === bulb.clientHeight,
          face: alphaAt(middle, middle),
          nearFace: alphaAt(middle + 8, middle),
          edge: alphaAt(0, middle),
        }
      })
    expect((await halo()).shown).toBe(false)
    await startCountdown(page, '100')
    const lit = await halo()
    expect(lit).toMatchObject({ shown: true, shadows: 1, centred: true, face: 0 })
    expect(lit.nearFace).toBeGreaterThan(10)
    expect(lit.edge).toBeLessThan(3)
  })

  test('with reduced motion the bulb is steadily lit and the flashes dim plainly', async () => {
    const page = await console_.open()
    await page.emulateMedia({ reducedMotion: 'reduce' })
    await typeKeys(page, ['m', ...'5', 'Enter'])
    // The page hears of the preference by a change event that may come after the keys.
    await eventually(() => seen(page)).toBe('steady')
    await eventually(() => flashAnimation(page)).toEqual(['plain-single-flash'])
  })
})

test('the log shows five lines, newest lowest; only newly created lines print in', async () => {
  const page = await console_.open()
  const entries = page.locator('.log-entry')
  const printIns = () =>
    entries.evaluateAll((elements) =>
      elements.map((element) =>
        element
          .getAnimations()
          .map(
            (animation) => `${(animation as CSSAnimation).animationName}:${animation.playState}`,
          ),
      ),
    )
  await eventually(printIns).toEqual([['print-in:finished'], ['print-in:finished']])

  await typeKeys(page, ['c', 'c', 'c'])
  await eventually(() => entries.count()).toBe(5)
  await eventually(printIns).toEqual(Array(5).fill(['print-in:finished']))
  await entries.evaluateAll((elements) => {
    ;(window as unknown as { firstEntries: Element[] }).firstEntries = elements
  })

  await typeKeys(page, ['m'])
  await eventually(() => lastLog(page, 1)).toEqual(['MODE CHANGED: SHUTDOWN'])
  // The same five elements took the shifted texts; none was created again, none prints again.
  const reused = await entries.evaluateAll((elements) =>
    elements.every((element, index) => {
      const first = (window as unknown as { firstEntries: Element[] }).firstEntries
      return first[index] === element
    }),
  )
  expect(reused).toBe(true)
  expect(await printIns()).toEqual(Array(5).fill(['print-in:finished']))
  expect(await logMessages(page)).toEqual([
    'READY FOR INPUT.',
    'BUFFER CLEARED.',
    'BUFFER CLEARED.',
    'BUFFER CLEARED.',
    'MODE CHANGED: SHUTDOWN',
  ])
  expect(await entries.allTextContents()).toEqual([
    '> READY FOR INPUT.',
    ...Array(3).fill('> [09:26:00] BUFFER CLEARED.'),
    '> [09:26:00] MODE CHANGED: SHUTDOWN',
  ])
})

describe('mode selector', () => {
  const knobRotation = (page: Page) =>
    page.locator('.chicken-head-v11').evaluate((knob) => (knob as HTMLElement).style.transform)

  test('the knob turns by the shortest way to each new mode', async () => {
    const page = await console_.open()
    expect(await knobRotation(page)).toBe('rotate(180deg)')
    const steps = [
      {
        act: () => page.locator('.chicken-head-v11').click(),
        angle: 315,
        log: 'MODE CHANGED: SHUTDOWN',
      },
      { act: () => typeKeys(page, ['m']), angle: 360, log: 'MODE CHANGED: RESTART' },
      {
        act: () => page.locator('.bulb-unit', { hasText: 'ALRM' }).click(),
        angle: 180,
        log: 'MODE SET: ALARM',
      },
      {
        act: () => page.locator('.bulb-unit', { hasText: 'SLP' }).click(),
        angle: 45,
        log: 'MODE SET: SLEEP',
      },
    ]
    for (const { act, angle, log } of steps) {
      await act()
      await eventually(() => knobRotation(page)).toBe(`rotate(${angle}deg)`)
      expect(await lastLog(page, 1)).toEqual([log])
    }
  })

  const units = [
    { label: 'OFF', part: 'span', bulb: 'red', mode: 'SHUTDOWN' },
    { label: 'RST', part: '.bulb', bulb: 'yellow', mode: 'RESTART' },
    { label: 'SLP', part: 'span', bulb: 'green', mode: 'SLEEP' },
    { label: 'ALRM', part: '.bulb', bulb: 'blue', mode: 'ALARM' },
  ]

  test.each(units)(
    'bulb and label of $label are one click target',
    async ({ label, part, bulb, mode }) => {
      const page = await console_.open()
      await page.locator('.bulb-unit', { hasText: label }).locator(part).click()
      await eventually(() => page.locator('.bulb.small.active').getAttribute('class')).toContain(
        bulb,
      )
      expect(await lastLog(page, 1)).toEqual([`MODE SET: ${mode}`])
    },
  )

  test('the mode is locked while a countdown is armed', async () => {
    const page = await console_.open()
    await startCountdown(page, '9')
    await page.locator('.bulb-unit', { hasText: 'OFF' }).click()
    await page.locator('.chicken-head-v11').click()
    expect(await page.locator('.bulb.small.blue.active').count()).toBe(1)
    expect(await lastLog(page, 1)).toEqual(['ARMED FOR: ALARM'])
  })
})

describe('keyboard and focus', () => {
  test('a click leaves no focus behind: Enter after clicking ABORT starts and stays running', async () => {
    const page = await console_.open()
    await typeKeys(page, ['7'])
    await page.locator('.push-btn-v11.red-btn').click()
    expect(await page.evaluate(() => document.activeElement === document.body)).toBe(true)
    await typeKeys(page, ['Enter'])
    await eventually(() => litLamps(page)).toEqual(['status', 'abort', 'active'])
    expect(await logMessages(page)).not.toContain('OPERATION ABORTED.')
  })

  const controls = [
    { name: 'Mode knob', key: 'Space', log: 'MODE CHANGED: SHUTDOWN' },
    { name: 'Mode knob', key: 'Enter', log: 'MODE CHANGED: SHUTDOWN' },
    { name: 'Sleep mode', key: 'Space', log: 'MODE SET: SLEEP' },
    { name: 'Restart mode', key: 'Enter', log: 'MODE SET: RESTART' },
    { name: 'Abort', key: 'Space', log: 'READY FOR INPUT.' },
  ]

  test('Enter on a focused control operates that control only; the other keys reach the console', async () => {
    const page = await console_.open()
    await typeKeys(page, ['4'])
    await focusByTab(page, 'Abort')
    await typeKeys(page, ['Enter'])
    await focusByTab(page, 'Mode knob')
    await typeKeys(page, ['Enter', '2', 'c', '5', 'm'])
    expect(await displayText(page)).toBe('00:00:05')
    expect(await lastLog(page, 3)).toEqual([
      'MODE CHANGED: SHUTDOWN',
      'BUFFER CLEARED.',
      'MODE CHANGED: RESTART',
    ])
    expect(await page.locator('.grid button.sim-active').count()).toBe(0)
    // P and Q act on the running countdown from a focused control; Enter there does not resume.
    await page.locator('.big-start-btn-v11').click()
    await focusByTab(page, 'Mode knob')
    await typeKeys(page, ['p', 'Enter', 'q'])
    expect(await lastLog(page, 3)).toEqual([
      'ARMED FOR: RESTART',
      'SEQUENCE HALTED.',
      'OPERATION ABORTED.',
    ])
  })

  test.each(controls)('Tab reaches "$name" and $key operates it', async ({ name, key, log }) => {
    const page = await console_.open()
    await focusByTab(page, name)
    await page.keyboard.press(key)
    await eventually(() => lastLog(page, 1)).toEqual([log])
    // Focus given by the keyboard stays where it is.
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(name)
  })
})

describe('power modes and the host', () => {
  const outcomes: { failures: Record<string, string>; last: string }[] = [
    { failures: {}, last: 'TIMER ELAPSED. EXECUTING...' },
    { failures: { execute_action: 'Permission denied' }, last: 'ERROR: ACTION FAILED.' },
  ]

  test.each(outcomes)(
    'expiry asks the host for the action, then logs "$last"',
    async ({ failures, last }) => {
      const page = await console_.open({ failures })
      await page.locator('.bulb-unit', { hasText: 'OFF' }).click()
      await startCountdown(page, '1')
      await page.clock.runFor(2000)
      await eventually(() => lastLog(page, 1)).toEqual([last])
      // Besides the status bulb's light while it counted.
      const calls = console_.hostCalls.filter((call) => call.cmd !== 'status_light')
      expect(calls).toEqual([{ cmd: 'execute_action', args: { action: 'shutdown' } }])
      expect(await displayText(page)).toBe('00:00:01')
      expect(await litLamps(page)).toEqual([])
    },
  )

  const systemButtons = [
    { title: 'Minimize to Taskbar', calls: [{ cmd: 'window.minimize', args: {} }] },
    { title: 'Exit System', calls: [{ cmd: 'window.close', args: {} }] },
    {
      title: 'Minimize to Tray',
      calls: [
        { cmd: 'window.set_size', args: { width: 320, height: 160 } },
        { cmd: 'window.current_monitor', args: {} },
        { cmd: 'window.set_position', args: { x: 1580, y: 860 } },
        { cmd: 'window.hide', args: {} },
      ],
    },
  ]

  test.each(systemButtons)('"$title" makes its window calls in order', async ({ title, calls }) => {
    const page = await console_.open()
    await page.getByTitle(title).click()
    await eventually(() => console_.hostCalls).toEqual(calls)
  })
})

test('the window is grabbed by the bare panel and the system bar, not by controls', async () => {
  const page = await console_.open()
  const marked = (x: number, y: number) =>
    page.evaluate(
      ([px, py]) => {
        const target = document.elementFromPoint(px as number, py as number)
        return target?.hasAttribute('data-drag-region') ? target.className : null
      },
      [x, y],
    )
  expect(await marked(20, 400)).toBe('military-console') // side margin
  expect(await marked(320, 232)).toBe('military-console') // between timer and control racks
  expect(await marked(350, 34)).toBe('system-control-bar') // between label and buttons
  expect(await marked(560, 34)).toBeNull() // EXIT
  expect(await marked(45, 300)).toBeNull() // the presets panel's own padding
})

test('the page loads everything from its own origin and writes no errors', async () => {
  const page = await console_.open()
  await typeKeys(page, ['1', 'Enter'])
  await page.clock.runFor(3000)
  await eventually(() => lastLog(page, 1)).toEqual(['ALARM TRIGGERED!'])
  const foreign = console_.requests.filter(
    (url) => !url.startsWith(console_.origin) && !url.startsWith(`blob:${console_.origin}`),
  )
  expect(foreign).toEqual([])
  expect(console_.consoleErrors).toEqual([])
})
