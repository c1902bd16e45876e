// Pictures of the four faces of the console, for a person to look at (and for the README, when
// run with COUNTDECK_SCREENSHOTS=../docs).
import { mkdirSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import { expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import { COMPACT_VIEWPORT, FULL_VIEWPORT, eventually, typeKeys, useConsolePage } from './fixture'

const console_ = useConsolePage()
const outDir = resolve(process.env.COUNTDECK_SCREENSHOTS ?? join(tmpdir(), 'countdeck-screenshots'))

/** A shutdown countdown from the 15 minute preset, three seconds in. */
async function armedConsole(): Promise<Page> {
  const page = await console_.open()
  await page.locator('.bulb-unit', { hasText: 'OFF' }).click()
  await page.getByText('15 MIN', { exact: true }).click()
  await page.locator('.big-start-btn-v11').click()
  await page.clock.runFor(3000)
  await eventually(() => page.locator('.digits').textContent()).toBe('00:14:57')
  return page
}

const toCompact = async (page: Page) => {
  await page.getByTitle('Minimize to Tray').click()
  await page.locator('.compact-widget').waitFor()
}
const openSettings = async (page: Page) => {
  await page.getByTitle('System Settings').click()
  await page.locator('.settings-overlay').waitFor()
}

const faces = [
  { file: 'screenshot-full.png', viewport: FULL_VIEWPORT, steps: [] },
  { file: 'screenshot-compact.png', viewport: COMPACT_VIEWPORT, steps: [toCompact] },
  { file: 'screenshot-settings-full.png', viewport: FULL_VIEWPORT, steps: [openSettings] },
  {
    file: 'screenshot-settings-compact.png',
    viewport: COMPACT_VIEWPORT,
    steps: [toCompact, openSettings],
  },
]

test.each(faces)('$file', async ({ file, viewport, steps }) => {
  const page = await armedConsole()
  for (const step of steps) await step(page)
  await typeKeys(page, []) // nothing held: no key shows pressed
  expect(page.viewportSize()).toEqual(viewport)
  mkdirSync(outDir, { recursive: true })
  // Transparent outside the console, as the desktop would show through the window's corners.
  const picture = await page.screenshot({
    path: join(outDir, file),
    omitBackground: true,
    animations: 'disabled',
  })
  expect(picture.length).toBeGreaterThan(10_000)
})
