// The built page (dist/) served on loopback, Debian's Chromium under playwright-core, and a fake
// native host that records every call and answers as the real one would (it also resizes the
// viewport when the page resizes its window, and keeps the status light it would show). The
// browser tests use it through their fixture; tools/look/page_faces.ts on its own.
import { existsSync, readFileSync, statSync } from 'node:fs'
import { createServer, type Server } from 'node:http'
import type { AddressInfo } from 'node:net'
import { extname, join, normalize, resolve } from 'node:path'
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core'

const BACKGROUND_COMMANDS = new Set([
  'sound_load',
  'sound_play',
  'sound_stop',
  'stay_awake',
  'power_permission',
  'countdown_plan',
])

// COUNTDECK_DIST points at another build of the page, e.g. one that a parallel build cannot replace.
const distDir = resolve(process.env.COUNTDECK_DIST ?? resolve(import.meta.dirname, '../../dist'))

const mediaTypes: Record<string, string> = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.wav': 'audio/x-wav',
  '.ttf': 'application/font-sfnt',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
}

/** Serves dist/ like the host does: known files by path, the page shell for anything else. */
function serveDist(): Promise<Server> {
  if (!existsSync(join(distDir, 'index.html')))
    throw new Error('dist/index.html is missing: run `npm run build` before the browser tests')
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://page').pathname)
    let file = normalize(join(distDir, path))
    if (!file.startsWith(distDir) || !existsSync(file) || statSync(file).isDirectory())
      file = join(distDir, 'index.html')
    const type = mediaTypes[extname(file).toLowerCase()] ?? 'application/octet-stream'
    response.writeHead(200, { 'Content-Type': type })
    response.end(readFileSync(file))
  })
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)))
}

export interface HostCall {
  cmd: string
  args: Record<string, unknown>
}

export interface HostOptions {
  /** Commands the fake host rejects, with the error text it gives. */
  failures?: Record<string, string>
}

export interface OpenOptions extends HostOptions {
  /** The page's storage throws on every use, as when the engine cannot reach its data folder. */
  storageUnavailable?: boolean
  /** Device pixels per CSS pixel; 1 unless told. */
  deviceScaleFactor?: number
}

/** What the fake host answers: the monitor is 1920 × 1080 at scale 1, at the desktop origin. */
function hostReply(cmd: string, args: Record<string, unknown>): unknown {
  if (cmd === 'execute_action') return `${String(args.action)} requested`
  if (cmd === 'window.current_monitor')
    return { position: { x: 0, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1 }
  return null
}

/** 09:26:00 local time on the page's clock when a test begins. */
const CLOCK_START = new Date(2026, 2, 14, 9, 25, 59).getTime()

export const FULL_VIEWPORT = { width: 640, height: 780 }
export const COMPACT_VIEWPORT = { width: 320, height: 160 }

export interface ConsolePage {
  page: Page
  hostCalls: HostCall[]
  /** The picture and place of the status bulb's light that the host shows now, or null. */
  hostLight: Record<string, unknown> | null
  /** Every picture of the status bulb's light that the page handed the host, taken or refused. */
  lightPictures: Record<string, unknown>[]
  /** Texts written to the developer console and uncaught page errors. */
  consoleErrors: string[]
  /** Every address the page asked for. */
  requests: string[]
  origin: string
  open(options?: OpenOptions): Promise<Page>
}

/**
 * Registers the hooks of one test file: one browser and one server for the file, a fresh context
 * (empty storage, fresh clock) for every `open()`.
 */
/** The pages of one browser, one at a time, and what their fake host saw. */
export interface ConsoleBrowser extends ConsolePage {
  /** Closes the page open now, if any: its storage and clock go with it. */
  closePage(): Promise<void>
  /** Closes the browser and stops serving the page. */
  close(): Promise<void>
}

/**
 * Starts the server and the browser; each `open()` makes a fresh context (empty storage, fresh
 * clock) in place of the one before.
 */
export async function startConsoleBrowser(): Promise<ConsoleBrowser> {
  let context: BrowserContext | undefined
  const state = {
    hostCalls: [] as HostCall[],
    hostLight: null as Record<string, unknown> | null,
    lightPictures: [] as Record<string, unknown>[],
    consoleErrors: [] as string[],
    requests: [] as string[],
    origin: '',
  }

  const server = await serveDist()
  state.origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`
  // Each launch gets a fresh profile directory of its own, removed when the browser closes.
  const browser: Browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  })

  const consoleBrowser: ConsoleBrowser = {
    get page(): Page {
      if (!context) throw new Error('open() first')
      return context.pages()[0] as Page
    },
    get hostCalls() {
      return state.hostCalls
    },
    get hostLight() {
      return state.hostLight
    },
    get lightPictures() {
      return state.lightPictures
    },
    get consoleErrors() {
      return state.consoleErrors
    },
    get requests() {
      return state.requests
    },
    get origin() {
      return state.origin
    },
    async open(options: OpenOptions = {}): Promise<Page> {
      // A fresh context per page: empty storage, its own clock.
      await context?.close()
      context = await browser.newContext({
        viewport: FULL_VIEWPORT,
        deviceScaleFactor: options.deviceScaleFactor,
      })
      state.hostCalls.length = 0
      state.hostLight = null
      state.lightPictures.length = 0
      state.consoleErrors.length = 0
      state.requests.length = 0
      const page = context.pages()[0] ?? (await context.newPage())
      page.on('console', (message) => {
        if (message.type() === 'error') state.consoleErrors.push(message.text())
      })
      page.on('pageerror', (error) => state.consoleErrors.push(error.message))
      page.on('request', (request) => state.requests.push(request.url()))
      await page.exposeFunction('countdeckHost', async (call: HostCall) => {
        // The sounds, the permission question, the wake hold and the countdown's plan go to the
        // host in the background of every use; the tests look at the window's and the action's
        // calls.
        if (!BACKGROUND_COMMANDS.has(call.cmd) && call.cmd !== 'status_light')
          state.hostCalls.push(call)
        const failure = options.failures?.[call.cmd]
        // The bulb's light is kept as the host would show it: a refusal leaves none.
        if (call.cmd === 'status_light') {
          if (call.args.show) state.lightPictures.push(call.args)
          state.hostLight = call.args.show && failure === undefined ? call.args : null
        }
        if (failure !== undefined) throw new Error(failure)
        if (call.cmd === 'window.set_size')
          await page.setViewportSize({
            width: Number(call.args.width),
            height: Number(call.args.height),
          })
        return hostReply(call.cmd, call.args)
      })
      await page.addInitScript(() => {
        const host = window as unknown as { countdeckHost: (call: unknown) => Promise<unknown> }
        Object.defineProperty(window, 'webkit', {
          value: {
            messageHandlers: {
              countdeck: { postMessage: (call: unknown) => host.countdeckHost(call) },
            },
          },
        })
      })
      if (options.storageUnavailable)
        await page.addInitScript(() => {
          Object.defineProperty(window, 'localStorage', {
            get() {
              throw new DOMException('The storage cannot be reached.', 'SecurityError')
            },
          })
        })
      // Time stands still unless a test runs it forward.
      await page.clock.install({ time: CLOCK_START })
      await page.clock.pauseAt(CLOCK_START + 1000)
      await page.goto(`${state.origin}/index.html`)
      await page.locator('main.container').waitFor()
      await page.evaluate(() => document.fonts.ready.then(() => undefined))
      return page
    },
    async closePage() {
      await context?.close()
      context = undefined
    },
    async close() {
      await consoleBrowser.closePage()
      await browser.close()
      await new Promise((done) => server.close(done))
    },
  }
  return consoleBrowser
}
