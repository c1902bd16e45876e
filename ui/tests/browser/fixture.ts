// Shared fixture of the browser tests: one console browser (console-browser.ts) for each test
// file, a fresh page for every `open()`, and the helpers the tests read the console with.
import type { Page } from 'playwright-core'
import { afterAll, afterEach, beforeAll, expect } from 'vitest'
import { startConsoleBrowser, type ConsoleBrowser, type ConsolePage } from './console-browser'

export {
  COMPACT_VIEWPORT,
  FULL_VIEWPORT,
  type ConsolePage,
  type HostCall,
  type HostOptions,
  type OpenOptions,
} from './console-browser'

/** Registers the hooks of one test file: the browser for the file, each page closed after its test. */
export function useConsolePage(): ConsolePage {
  let browser: ConsoleBrowser | undefined
  const running = (): ConsoleBrowser => {
    if (!browser) throw new Error('the console browser starts before the first test')
    return browser
  }
  beforeAll(async () => {
    browser = await startConsoleBrowser()
  })
  afterEach(() => browser?.closePage())
  afterAll(() => browser?.close())
  return {
    get page() {
      return running().page
    },
    get hostCalls() {
      return running().hostCalls
    },
    get hostLight() {
      return running().hostLight
    },
    get lightPictures() {
      return running().lightPictures
    },
    get consoleErrors() {
      return running().consoleErrors
    },
    get requests() {
      return running().requests
    },
    get origin() {
      return running().origin
    },
    open: (options) => running().open(options),
  }
}

/** The display's text as its cells show it. */
/**
 * The program started afresh in the same profile: the page's storage is kept, the window's
 * session store (which a reload in the same window keeps) is new.
 */
export async function restartProgram(page: Page): Promise<void> {
  await page.evaluate(() => sessionStorage.clear())
  await page.reload()
}

export async function displayText(page: Page): Promise<string> {
  return (await page.locator('.digits span').allTextContents()).join('')
}

/** The log lines without their prompt and time stamps (the two start-up lines have none). */
export async function logMessages(page: Page): Promise<string[]> {
  const lines = await page.locator('.log-entry').allTextContents()
  return lines.map((line) => line.replace(/^> (\[\d\d:\d\d:\d\d\] )?/, ''))
}

/** Types on the physical keyboard, one key at a time. */
export async function typeKeys(page: Page, keys: readonly string[]): Promise<void> {
  for (const key of keys) await page.keyboard.press(key)
}

/** Presses keypad keys of the full console with the mouse. */
export async function clickKeypad(page: Page, labels: readonly string[]): Promise<void> {
  for (const label of labels)
    await page.locator('.grid button', { hasText: new RegExp(`^${label}`) }).click()
}

/** Waits, on a busy machine too, until the value read from the page matches. */
export function eventually<T>(read: () => Promise<T> | T): ReturnType<typeof expect.poll<T>> {
  return expect.poll(read, { timeout: 15_000, interval: 50 })
}

/** Presses Tab until the control with the given accessible name has keyboard focus. */
export async function focusByTab(page: Page, name: string): Promise<void> {
  for (let presses = 0; presses < 40; presses += 1) {
    await page.keyboard.press('Tab')
    const focused = await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))
    if (focused === name) return
  }
  throw new Error(`Tab never reached ${name}`)
}

/** Types the digits on the keyboard and starts with Enter. */
export async function startCountdown(page: Page, digits: string): Promise<void> {
  await typeKeys(page, [...digits, 'Enter'])
}

/** Which of the console's lamps and bulbs are lit, by the name a person would give them. */
export async function litLamps(page: Page): Promise<string[]> {
  const lamps: Record<string, string> = {
    status: '.status-indicator .bulb-v11',
    pause: '.lamp-v11.orange',
    abort: '.lamp-v11.red',
    active: '.lamp-v11.green',
  }
  const lit: string[] = []
  for (const [name, selector] of Object.entries(lamps)) {
    const elements = page.locator(`${selector}.active`)
    if ((await elements.count()) > 0) lit.push(name)
  }
  return lit
}
