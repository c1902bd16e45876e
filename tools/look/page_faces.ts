// Pictures of the console page's four faces (the full console and the compact unit, each with and
// without the settings dialog), a shutdown countdown three seconds in, in Debian's Chromium with
// the browser tests' fake host: for a person to look at, and for the README.
//
// Usage, from ui/ after `npm run build`:
//   npx vite-node ../tools/look/page_faces.ts [OUT_DIR]
// OUT_DIR defaults to a folder in the system's temporary folder; ../docs refreshes the README's.
import { mkdirSync } from 'node:fs'
import { tmpdir } from 'node:os'
import { join, resolve } from 'node:path'
import {
  COMPACT_VIEWPORT,
  FULL_VIEWPORT,
  startConsoleBrowser,
  type ConsolePage,
} from '../../ui/tests/browser/console-browser'

type Page = ConsolePage['page']

const outDir = resolve(process.argv[2] ?? join(tmpdir(), 'countdeck-screenshots'))

async function untilDisplayReads(page: Page, text: string): Promise<void> {
  for (let tries = 0; tries < 300; tries += 1) {
    if ((await page.locator('.digits').textContent()) === text) return
    await new Promise((done) => setTimeout(done, 50))
  }
  throw new Error(`the display never read ${text}`)
}

/** A shutdown countdown from the 15 minute preset, three seconds in. */
async function armedConsole(open: () => Promise<Page>): Promise<Page> {
  const page = await open()
  await page.locator('.bulb-unit', { hasText: 'OFF' }).click()
  await page.getByText('15 MIN', { exact: true }).click()
  await page.locator('.big-start-btn-v11').click()
  await page.clock.runFor(3000)
  await untilDisplayReads(page, '00:14:57')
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
  {
    file: 'screenshot-compact.png',
    viewport: COMPACT_VIEWPORT,
    steps: [toCompact],
  },
  {
    file: 'screenshot-settings-full.png',
    viewport: FULL_VIEWPORT,
    steps: [openSettings],
  },
  {
    file: 'screenshot-settings-compact.png',
    viewport: COMPACT_VIEWPORT,
    steps: [toCompact, openSettings],
  },
]

const browser = await startConsoleBrowser()
try {
  mkdirSync(outDir, { recursive: true })
  for (const { file, viewport, steps } of faces) {
    const page = await armedConsole(() => browser.open())
    for (const step of steps) await step(page)
    const size = page.viewportSize()
    if (size?.width !== viewport.width || size.height !== viewport.height)
      throw new Error(
        `${file}: the page is ${JSON.stringify(size)}, not ${JSON.stringify(viewport)}`,
      )
    // Transparent outside the console, as the desktop would show through the window's corners.
    await page.screenshot({
      path: join(outDir, file),
      omitBackground: true,
      animations: 'disabled',
    })
    console.log(join(outDir, file))
  }
} finally {
  await browser.close()
}
