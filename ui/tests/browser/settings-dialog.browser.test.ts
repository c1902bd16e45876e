import { describe, expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import {
  eventually,
  focusByTab,
  logMessages,
  restartProgram,
  typeKeys,
  useConsolePage,
} from './fixture'

const console_ = useConsolePage()

const DEFAULT_NAME = 'Default Alarm (alarm.wav)'

const layouts = [
  {
    layout: 'full console',
    open: async () => {
      const page = await console_.open()
      await page.getByTitle('System Settings').click()
      return page
    },
    hotkeys: [
      'M Mode Cycle',
      'P Pause / Resume',
      'Q Abort / Silence',
      'Enter Engage Start',
      'Back Clear Input',
      '0-9 Digit Input',
    ],
    alarmRows: 1,
  },
  {
    layout: 'compact widget',
    open: async () => {
      const page = await console_.open()
      await page.getByTitle('Minimize to Tray').click()
      await page.locator('.compact-widget').waitFor()
      await page.getByTitle('System Settings').click()
      return page
    },
    hotkeys: ['M Mode Cycle', 'P Pause / Res', 'Q Abort / Sil', 'Enter Start'],
    alarmRows: 0,
  },
]

const dialog = (page: Page) => page.locator('.settings-overlay')

describe.each(layouts)('settings dialog over the $layout', ({ open, hotkeys, alarmRows }) => {
  test('shows four switches, the hotkeys and, in the full layout only, the alarm sound', async () => {
    const page = await open()
    await dialog(page).waitFor()
    expect(await page.locator('.setting-row > span:first-child').allTextContents()).toEqual([
      'ALWAYS ON TOP',
      'BEEPS (30/10s)',
      'UI SOUNDS',
      'LOOP ALARM',
      ...(alarmRows ? ['ALARM SOUND'] : []),
    ])
    expect(await page.locator('.alarm-sound-row').count()).toBe(alarmRows)
    expect(await page.locator('input[type=file]').count()).toBe(alarmRows)
    const items = await page.locator('.hotkey-item').allTextContents()
    expect(items.map((item) => item.replace(/\s+/g, ' ').trim())).toEqual(hotkeys)
    // The dialog stays inside the window.
    const box = await page.locator('.settings-modal').boundingBox()
    const viewport = page.viewportSize()
    expect(box!.x).toBeGreaterThanOrEqual(0)
    expect(box!.y + box!.height).toBeLessThanOrEqual(viewport!.height)
  })

  test('fits its window with nothing cut off or covered', async () => {
    const page = await open()
    const layout = await page.evaluate(() => {
      const box = (element: Element) => element.getBoundingClientRect()
      const modal = document.querySelector('.settings-modal') as HTMLElement
      const edge = box(modal)
      const border = parseFloat(getComputedStyle(modal).borderBottomWidth)
      const close = box(document.querySelector('.settings-close-btn') as Element)
      const outside = [...modal.querySelectorAll('*')]
        .filter((element) => getComputedStyle(element).display !== 'none')
        .map((element) => ({ element, r: box(element) }))
        .filter(
          ({ r }) => r.top < 0 || r.left < 0 || r.bottom > innerHeight || r.right > innerWidth,
        )
        .map(({ element }) => element.className || element.tagName)
      const overflowing = [...modal.querySelectorAll('.settings-section')]
        .filter((section) => section.scrollHeight > section.clientHeight + 1)
        .map((section) => section.className)
      // CLOSE (with its 2px shadow) stays clear of the strip of the modal's lower border.
      const closeOnLowerBorder = close.bottom + 2 > edge.bottom - border && close.top < edge.bottom
      return { outside, overflowing, closeOnLowerBorder }
    })
    expect(layout).toEqual({ outside: [], overflowing: [], closeOnLowerBorder: false })
  })

  test('clicks inside the dialog keep it open; the backdrop, CLOSE and Escape close it', async () => {
    const page = await open()
    const modal = page.locator('.settings-modal')
    const insideClicks = [
      () => modal.click({ position: { x: 5, y: 5 } }),
      () => page.locator('.panel-tag', { hasText: 'SETTINGS & KEYS' }).click(),
      () =>
        page
          .locator('.settings-section')
          .first()
          .click({ position: { x: 3, y: 3 } }),
      () => page.locator('.settings-title', { hasText: 'HOTKEYS' }).click(),
    ]
    for (const click of insideClicks) {
      await click()
      expect(await dialog(page).count()).toBe(1)
    }
    const closers = [
      () => dialog(page).click({ position: { x: 3, y: 3 } }),
      () => page.getByText('CLOSE', { exact: true }).click(),
      () => typeKeys(page, ['Escape']),
    ]
    for (const close of closers) {
      await eventually(() => dialog(page).count()).toBe(1)
      await close()
      await eventually(() => dialog(page).count()).toBe(0)
      await page.getByTitle('System Settings').click()
    }
  })

  test('the switches show and flip their settings', async () => {
    const page = await open()
    const toggle = (label: string) =>
      page.locator('.setting-row', { hasText: label }).locator('.toggle-btn-v11')
    const shown = async (label: string) =>
      `${await toggle(label).textContent()}`.trim() +
      ((await toggle(label).getAttribute('class'))?.includes('active') ? ' lit' : '')
    const rows = [
      { label: 'ALWAYS ON TOP', before: 'OFF', after: 'ON lit' },
      { label: 'BEEPS (30/10s)', before: 'ON lit', after: 'OFF' },
      { label: 'UI SOUNDS', before: 'ON lit', after: 'OFF' },
      { label: 'LOOP ALARM', before: 'ON lit', after: 'OFF' },
    ]
    for (const { label, before, after } of rows) {
      expect(await shown(label)).toBe(before)
      await toggle(label).click()
      await eventually(() => shown(label)).toBe(after)
    }
    expect(console_.hostCalls.at(-1)).toEqual({
      cmd: 'window.set_always_on_top',
      args: { value: true },
    })
    // A reload in the same window (its engine ended) keeps the session's switches.
    await page.reload()
    await page.getByTitle('System Settings').click()
    for (const label of ['BEEPS (30/10s)', 'UI SOUNDS', 'LOOP ALARM'])
      expect(await shown(label)).toBe('OFF')
    // A new start keeps the stored loop setting; the others start afresh.
    await restartProgram(page)
    await page.getByTitle('System Settings').click()
    expect(await shown('LOOP ALARM')).toBe('OFF')
    expect(await shown('BEEPS (30/10s)')).toBe('ON lit')
  })
})

test('Enter on a focused switch flips it and never starts the countdown behind the dialog', async () => {
  const page = await console_.open()
  await typeKeys(page, ['m', '5'])
  await page.getByTitle('System Settings').click()
  await focusByTab(page, 'BEEPS (30/10s)')
  await typeKeys(page, ['Enter'])
  const beeps = page.getByRole('button', { name: 'BEEPS (30/10s)' })
  await eventually(() => beeps.getAttribute('aria-pressed')).toBe('false')
  await page.clock.runFor(7000)
  expect((await logMessages(page)).at(-1)).toBe('MODE CHANGED: SHUTDOWN')
  expect(console_.hostCalls).toEqual([])
  // Digits and Escape go on working while the switch has focus.
  await typeKeys(page, ['3', 'Escape'])
  await eventually(() => dialog(page).count()).toBe(0)
  expect(await page.locator('.digits').textContent()).toBe('00:00:53')
})

/** A short, valid stereo 16-bit WAV file; `padding` bytes of silence make it as large as wanted. */
function wavFile(padding = 4): Buffer {
  const header = Buffer.alloc(44)
  header.write('RIFF', 0)
  header.writeUInt32LE(36 + padding, 4)
  header.write('WAVEfmt ', 8)
  header.writeUInt32LE(16, 16)
  header.writeUInt16LE(1, 20)
  header.writeUInt16LE(2, 22)
  header.writeUInt32LE(44100, 24)
  header.writeUInt32LE(176400, 28)
  header.writeUInt16LE(4, 32)
  header.writeUInt16LE(16, 34)
  header.write('data', 36)
  header.writeUInt32LE(padding, 40)
  return Buffer.concat([header, Buffer.alloc(padding)])
}

describe('alarm sound', () => {
  const openSettings = async (page: Page) => {
    if ((await dialog(page).count()) === 0) await page.getByTitle('System Settings').click()
    await dialog(page).waitFor()
    return page
  }
  const chooseFile = async (page: Page, name: string, buffer: Buffer) => {
    const chooser = page.waitForEvent('filechooser')
    await page.getByText('CHOOSE', { exact: true }).click()
    await (await chooser).setFiles({ name, mimeType: 'audio/wav', buffer })
  }
  const soundName = (page: Page) => page.locator('.alarm-sound-name').textContent()
  const resetDisabled = (page: Page) => page.getByText('RESET', { exact: true }).isDisabled()

  test('a chosen file is stored, shown, restored after a reload and reset to the default', async () => {
    const page = await console_.open()
    await openSettings(page)
    expect(await soundName(page)).toBe(DEFAULT_NAME)
    expect(await resetDisabled(page)).toBe(true)

    await chooseFile(page, 'Chime.wav', wavFile())
    await eventually(() => soundName(page)).toBe('Chime.wav')
    expect(await resetDisabled(page)).toBe(false)
    expect((await logMessages(page)).at(-1)).toBe('ALARM LOADED: CHIME.WAV')

    await restartProgram(page)
    await openSettings(page)
    expect(await soundName(page)).toBe('Chime.wav')
    expect(await resetDisabled(page)).toBe(false)

    await page.getByText('RESET', { exact: true }).click()
    await eventually(() => soundName(page)).toBe(DEFAULT_NAME)
    expect(await resetDisabled(page)).toBe(true)
    expect((await logMessages(page)).at(-1)).toBe('ALARM RESET TO DEFAULT.')
    await restartProgram(page)
    await openSettings(page)
    expect(await soundName(page)).toBe(DEFAULT_NAME)
  })

  test('a file the storage refuses lasts for the session only; the stored one comes back', async () => {
    const page = await console_.open()
    await openSettings(page)
    await chooseFile(page, 'Chime.wav', wavFile())
    await eventually(() => soundName(page)).toBe('Chime.wav')

    // About 16 million characters as a data URL: beyond the origin's storage quota.
    await chooseFile(page, 'Siren.wav', wavFile(12 * 1024 * 1024))
    await eventually(() => soundName(page)).toBe('Siren.wav (Session Only)')
    expect(await resetDisabled(page)).toBe(false)
    expect((await logMessages(page)).at(-1)).toBe('ALARM LOADED (SESSION ONLY): SIREN.WAV')

    // Too large to be kept across a reload in the window either.
    await page.reload()
    await openSettings(page)
    expect(await soundName(page)).toBe('Chime.wav')
  })

  test('with the storage out of reach, a chosen file and the loop switch last for the session only', async () => {
    const loopHint = (page: Page) =>
      page.getByRole('button', { name: 'LOOP ALARM' }).getAttribute('title')
    expect(await loopHint(await openSettings(await console_.open()))).toBeNull()
    const page = await openSettings(await console_.open({ storageUnavailable: true }))
    await chooseFile(page, 'Chime.wav', wavFile())
    await eventually(() => soundName(page)).toBe('Chime.wav (Session Only)')
    expect((await logMessages(page)).at(-1)).toBe('ALARM LOADED (SESSION ONLY): CHIME.WAV')
    expect(await resetDisabled(page)).toBe(false)
    expect(await loopHint(page)).toBe('Kept for this session only: settings cannot be stored')
    // A reload in the same window brings the session's sound back; a new start does not.
    await page.reload()
    await openSettings(page)
    expect(await soundName(page)).toBe('Chime.wav (Session Only)')
    await restartProgram(page)
    await openSettings(page)
    expect(await soundName(page)).toBe(DEFAULT_NAME)
  })

  test('a long name is cut with an ellipsis and shown whole in its tooltip', async () => {
    const page = await console_.open()
    await openSettings(page)
    const name = 'Field exercise 2026 - long range klaxon, final mix (remastered).wav'
    await chooseFile(page, name, wavFile())
    const field = page.locator('.alarm-sound-name')
    await eventually(() => field.textContent()).toBe(name)
    expect(await field.getAttribute('title')).toBe(name)
    const cut = await field.evaluate((element) => ({
      overflows: element.scrollWidth > element.clientWidth,
      ellipsis: getComputedStyle(element).textOverflow,
      width: element.getBoundingClientRect().width,
    }))
    expect(cut.overflows).toBe(true)
    expect(cut.ellipsis).toBe('ellipsis')
    expect(cut.width).toBeLessThanOrEqual(240 + 2 * 8 + 2)
  })
})
