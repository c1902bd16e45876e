import { describe, expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import {
  COMPACT_VIEWPORT,
  FULL_VIEWPORT,
  displayText,
  eventually,
  logMessages,
  startCountdown,
  typeKeys,
  useConsolePage,
} from './fixture'

const console_ = useConsolePage()

/** Opens the console and sends it to the tray, as a person would: it comes back compact. */
async function openCompact(): Promise<Page> {
  const page = await console_.open()
  await page.getByTitle('Minimize to Tray').click()
  await page.locator('.compact-widget').waitFor()
  await eventually(() => console_.hostCalls.map((call) => call.cmd)).toContain('window.hide')
  console_.hostCalls.length = 0
  return page
}

const widgetLamps = (page: Page) =>
  page
    .locator('.widget-btn .lamp-v11.active')
    .evaluateAll((lamps) =>
      lamps.map((lamp) => (lamp.classList.contains('orange') ? 'pause' : 'abort')),
    )

describe('compact widget', () => {
  test('TRAY replaces the full console by the widget in a 320 × 160 window', async () => {
    const page = await openCompact()
    expect(page.viewportSize()).toEqual(COMPACT_VIEWPORT)
    expect(await page.locator('.military-console').count()).toBe(0)
    const box = await page.locator('.compact-widget').boundingBox()
    expect(box).toEqual({ x: 0, y: 0, ...COMPACT_VIEWPORT })
    expect(await page.locator('.widget-bulb-unit').allTextContents()).toEqual([
      'ALM',
      'OFF',
      'RST',
      'SLP',
    ])
    // Only the current mode's micro bulb has a fill; the others are empty outlines.
    const fills = await page
      .locator('.bulb.micro')
      .evaluateAll((bulbs) => bulbs.map((bulb) => getComputedStyle(bulb).backgroundColor))
    expect(fills).toEqual(['rgb(51, 102, 255)', ...Array(3).fill('rgba(0, 0, 0, 0)')])
  })

  test('the keyboard enters, starts, pauses and aborts; the buttons do too', async () => {
    const page = await openCompact()
    await typeKeys(page, [...'45'])
    await eventually(() => displayText(page)).toBe('00:00:45')
    await typeKeys(page, ['Enter'])
    await eventually(() => widgetLamps(page)).toEqual(['abort'])
    await page.clock.runFor(1000)
    await eventually(() => displayText(page)).toBe('00:00:44')
    await page.getByTitle('Pause/Resume').click()
    await eventually(() => widgetLamps(page)).toEqual(['pause', 'abort'])
    await page.getByTitle('Abort').click()
    await eventually(() => widgetLamps(page)).toEqual([])
    expect(await displayText(page)).toBe('00:00:45')
  })

  test('the mode bulbs are indicators only', async () => {
    const page = await openCompact()
    await page.getByTitle('Shutdown').click()
    await typeKeys(page, ['m'])
    await eventually(() => page.locator('.bulb.micro.active').getAttribute('class')).toContain(
      'red',
    )
  })

  test('"-" only hides the window; the widget stays the layout', async () => {
    const page = await openCompact()
    await page.getByTitle('Minimize to Tray').click()
    await eventually(() => console_.hostCalls).toEqual([{ cmd: 'window.hide', args: {} }])
    expect(await page.locator('.compact-widget').count()).toBe(1)
  })

  const restorers = [
    { how: '⛶', restore: (page: Page) => page.getByTitle('Restore Full Console').click() },
    { how: 'Escape', restore: (page: Page) => typeKeys(page, ['Escape']) },
  ]

  test.each(restorers)(
    '$how restores the full console with the countdown running',
    async ({ restore }) => {
      const page = await openCompact()
      await startCountdown(page, '90')
      await page.clock.runFor(2000)
      await restore(page)
      await page.locator('.military-console').waitFor()
      await eventually(() => console_.hostCalls).toEqual([
        { cmd: 'window.set_size', args: { width: 640, height: 780 } },
        { cmd: 'window.center', args: {} },
      ])
      // The blinking status bulb's light is placed again as the window grows.
      const display = page.locator('.timer-window')
      await eventually(() => console_.hostLight?.clipWidth).toBe(
        await display.evaluate((box) => box.clientWidth),
      )
      expect(page.viewportSize()).toEqual(FULL_VIEWPORT)
      expect(await displayText(page)).toBe('00:01:28')
      expect((await logMessages(page)).slice(-2)).toEqual([
        'COUNTDOWN COMMENCED: 00:01:30',
        'ARMED FOR: ALARM',
      ])
    },
  )

  test('the widget is grabbed by its own surface, not by its header or body', async () => {
    const page = await openCompact()
    const marked = (x: number, y: number) =>
      page.evaluate(
        ([px, py]) =>
          document.elementFromPoint(px as number, py as number)?.hasAttribute('data-drag-region') ??
          false,
        [x, y],
      )
    expect(await marked(8, 80)).toBe(true) // left padding
    expect(await marked(100, 8)).toBe(true) // top padding
    expect(await marked(100, 80)).toBe(false) // the display
    expect(await marked(300, 23)).toBe(false) // a header button
  })
})
