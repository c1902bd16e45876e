import { vi } from 'vitest'
import { effectScope, watch, type EffectScope } from 'vue'
import { useConsoleController, type ConsoleController } from '../../src/controller'
import type {
  AudioPlayer,
  CountdownPlan,
  ChosenFile,
  ConsolePorts,
  HostPort,
  KeyEventTarget,
  KeyInput,
  MonitorInfo,
  SettingsStorage,
  Timers,
  WindowPresence,
} from '../../src/ports/console-ports'

/** Every start of playback, in order, named by the player's first source. */
export type SoundJournal = string[]

export interface FakePlayer extends AudioPlayer {
  readonly name: string
  plays: { currentTime: number; volume: number }[]
  pauses: number
  /** Whether prepare() was called. */
  prepared: boolean
  /** Makes the next play() calls reject with this error (null: play again), or only those of one source. */
  refuse(error: unknown, source?: string): void
  /** Ends the current play-through. */
  finish(): void
}

export function createFakeAudio(journal: SoundJournal) {
  const players = new Map<string, FakePlayer>()
  const factory = (source: string): AudioPlayer => {
    const endedHandlers: (() => void)[] = []
    let refusal: unknown = null
    let refusedSource: string | undefined
    const player: FakePlayer = {
      name: source,
      src: source,
      currentTime: 0.5,
      volume: 1,
      loop: true,
      plays: [],
      pauses: 0,
      prepared: false,
      prepare() {
        player.prepared = true
      },
      play() {
        player.plays.push({ currentTime: player.currentTime, volume: player.volume })
        journal.push(source)
        const refused =
          refusal !== null && (refusedSource === undefined || refusedSource === player.src)
        return refused ? Promise.reject(refusal) : Promise.resolve()
      },
      pause() {
        player.pauses += 1
      },
      onEnded(handler) {
        endedHandlers.push(handler)
      },
      refuse(error, source) {
        refusal = error
        refusedSource = source
      },
      finish() {
        player.currentTime = 9
        endedHandlers.forEach((handler) => handler())
      },
    }
    players.set(source, player)
    return player
  }
  const player = (name: string): FakePlayer => {
    const found = players.get(name)
    if (!found) throw new Error(`no player ${name}`)
    return found
  }
  return { factory, player }
}

/** A storage like the page's: text values, and writes that can be made to throw. */
export function createFakeStorage(initial: Record<string, string> = {}, lasting = true) {
  const values = new Map(Object.entries(initial))
  const failing = new Map<string, (value: string) => boolean>()
  const storage: SettingsStorage & {
    values: Map<string, string>
    failWrites(key: string, when?: (value: string) => boolean): void
  } = {
    lasting,
    values,
    getItem: (key) => values.get(key) ?? null,
    setItem(key, value) {
      if (failing.get(key)?.(value)) {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError')
      }
      values.set(key, value)
    },
    removeItem: (key) => void values.delete(key),
    failWrites(key, when = () => true) {
      failing.set(key, when)
    },
  }
  return storage
}

export type HostCall = [string, ...unknown[]]

/**
 * Records each host call in order; any operation can be made to fail. With `replyMs`, every reply
 * comes that long after its call (on the fake timers), as from a busy host.
 */
export function createFakeHost(monitor: MonitorInfo | null = null, replyMs = 0) {
  const calls: HostCall[] = []
  const asked: string[] = []
  const awakeHolds: string[] = []
  const failures = new Map<string, unknown>()
  // The system's word on every power action (logind's CanPowerOff and the like).
  const state = { monitor, permission: 'yes' }
  const answer = <T>(name: string, reply: () => T): Promise<T> =>
    failures.has(name) ? Promise.reject(failures.get(name)) : Promise.resolve(reply())
  // The plans the host was told, null for a withdrawal; each stays open until the test answers.
  const plans: (CountdownPlan | null)[] = []
  const planAnswers: ((answer: string) => void)[] = []
  const later = <T>(name: string, reply: () => T): Promise<T> =>
    replyMs === 0
      ? answer(name, reply)
      : new Promise<void>((done) => setTimeout(done, replyMs)).then(() => answer(name, reply))
  const op =
    <T>(name: string, reply: () => T) =>
    (...args: unknown[]): Promise<T> => {
      calls.push([name, ...args])
      return later(name, reply)
    }
  const host: HostPort = {
    executeAction: op('executeAction', () => 'Shutting down'),
    // Asked at every power-mode start: kept apart from the calls, which say what the host did.
    powerPermission: (action) => {
      asked.push(action)
      return later('powerPermission', () => state.permission)
    },
    // Kept apart from the calls too: it follows every start, pause and end of a sequence.
    planCountdown: (plan) => {
      plans.push(plan)
      if (failures.has('planCountdown')) return Promise.reject(failures.get('planCountdown'))
      if (plan === null) return Promise.resolve('ended')
      return new Promise((answer) => planAnswers.push(answer))
    },
    // Kept apart from the calls too: it follows every start and stop of a sequence.
    stayAwake: (awake) => {
      awakeHolds.push(awake ? 'hold' : 'release')
      return later('stayAwake', () => undefined)
    },
    setSize: op('setSize', () => undefined),
    currentMonitor: op('currentMonitor', () => state.monitor),
    setPosition: op('setPosition', () => undefined),
    center: op('center', () => undefined),
    show: op('show', () => undefined),
    hide: op('hide', () => undefined),
    minimize: op('minimize', () => undefined),
    close: op('close', () => undefined),
    setAlwaysOnTop: op('setAlwaysOnTop', () => undefined),
    startDragging: op('startDragging', () => undefined),
    toggleMaximize: op('toggleMaximize', () => undefined),
  }
  return {
    host,
    calls,
    /** The power actions the system was asked about, in order. */
    asked,
    /** "hold" and "release", each time the console asked to keep the machine awake or let go. */
    awakeHolds,
    state,
    fail(name: keyof HostPort, error: unknown) {
      failures.set(name, error)
    },
    /** The operation answers again after fail(). */
    recover(name: keyof HostPort) {
      failures.delete(name)
    },
    /** The countdown's plans as the host was told them, in order; null withdraws. */
    plans,
    /** Answers the latest plan as the host would: "abort" for the warning's Abort. */
    answerPlan(answer: string) {
      planAnswers.pop()?.(answer)
    },
  }
}

/** A window whose visibility and focus a test sets; the controller hears of each change. */
export function createFakePresence(visible = true, focused = true) {
  const state = { visible, focused }
  const listeners = new Set<() => void>()
  const waitingForPerson = new Set<() => void>()
  const presence: WindowPresence & {
    set(visible: boolean, focused: boolean): void
    /** A first sign of a person at the window. */
    attend(): void
  } = {
    visible: () => state.visible,
    focused: () => state.focused,
    watch(onChange) {
      listeners.add(onChange)
      return () => listeners.delete(onChange)
    },
    whenAttended(onSign) {
      waitingForPerson.add(onSign)
      return () => waitingForPerson.delete(onSign)
    },
    attend() {
      waitingForPerson.forEach((onSign) => onSign())
      waitingForPerson.clear()
    },
    set(visible, focused) {
      Object.assign(state, { visible, focused })
      listeners.forEach((listener) => listener())
    },
  }
  return presence
}

/** Fake-timer timers that fire `lateMs` late each time, as web engines do. */
export function lateTimers(lateMs = 0): Timers {
  return {
    setTimeout: (callback, ms) => setTimeout(callback, ms + lateMs),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    now: () => Date.now(),
  }
}

export interface FakeFile extends ChosenFile {
  dataUrl: string
}

export const fakeFile = (
  name: string,
  dataUrl = `data:audio/wav;base64,${btoa(name)}`,
  size = Math.floor((dataUrl.length - dataUrl.indexOf(',') - 1) * 0.75),
) => ({
  name,
  dataUrl,
  size,
})

type KeyListener = (event: KeyInput) => void

/** The page's key events: a test presses and releases keys through the listeners attached. */
export function createFakeKeys() {
  const listeners = { keydown: new Set<KeyListener>(), keyup: new Set<KeyListener>() }
  const keys: KeyEventTarget = {
    addEventListener: (type, listener) => void listeners[type].add(listener),
    removeEventListener: (type, listener) => void listeners[type].delete(listener),
  }
  return {
    keys,
    /** How many listeners are attached, of both kinds. */
    attached: () => listeners.keydown.size + listeners.keyup.size,
    press(input: KeyInput) {
      listeners.keydown.forEach((listener) => listener(input))
    },
    release(key = '') {
      listeners.keyup.forEach((listener) => listener({ key, repeat: false }))
    },
  }
}

export interface ConsoleFixture {
  c: ConsoleController
  /** The effect scope that owns the controller, as App's does on the page. */
  scope: EffectScope
  keys: ReturnType<typeof createFakeKeys>
  journal: SoundJournal
  player: (name: string) => FakePlayer
  storage: ReturnType<typeof createFakeStorage>
  host: ReturnType<typeof createFakeHost>
  ports: ConsolePorts
  presence: ReturnType<typeof createFakePresence>
}

/** A controller on fakes; call vi.useFakeTimers() first. */
export function createConsole(
  options: {
    storage?: Record<string, string>
    /** False for the memory stand-in used when the page's storage cannot be reached. */
    storageLasts?: boolean
    monitor?: MonitorInfo | null
    hostReplyMs?: number
    lateMs?: number
    /** The window's session store, shared with an earlier page to load again after it. */
    session?: ReturnType<typeof createFakeStorage>
    /** The window is hidden and unfocused from the start. */
    away?: boolean
    /** Timers in place of the fake-timer ones, e.g. the page's shared tasks over them. */
    timers?: Timers
  } = {},
): ConsoleFixture {
  const journal: SoundJournal = []
  const audio = createFakeAudio(journal)
  const storage = createFakeStorage(options.storage, options.storageLasts)
  const host = createFakeHost(options.monitor ?? null, options.hostReplyMs)
  const presence = options.away ? createFakePresence(false, false) : createFakePresence()
  const keys = createFakeKeys()
  let objectUrls = 0
  const ports: ConsolePorts = {
    host: host.host,
    createAudio: audio.factory,
    sounds: {
      alarm: 'alarm',
      click: 'click',
      switch: 'switch',
      switch2: 'switch_2',
      beep: 'beep',
    },
    storage,
    session: options.session ?? createFakeStorage(),
    clock: { now: () => new Date() },
    timers: options.timers ?? lateTimers(options.lateMs ?? 0),
    files: {
      readAsDataUrl: (file) => Promise.resolve((file as FakeFile).dataUrl),
      createObjectUrl: () => `blob:countdeck://app/${++objectUrls}`,
    },
    presence,
    keys: keys.keys,
  }
  const scope = effectScope(true)
  const c = scope.run(() => useConsoleController(ports))!
  return { c, scope, keys, journal, player: audio.player, storage, host, ports, presence }
}

/** Types the digits, then clears the journal so a test sees only what follows. */
export function typeEntry(fixture: ConsoleFixture, digits: string): void {
  for (const digit of digits) fixture.c.keypad.pressDigit(digit)
  fixture.journal.length = 0
}

/** The log lines without their time stamps. */
export const messages = (c: ConsoleController): string[] =>
  c.log.eventLog.value.map((line) => line.replace(/^\[\d\d:\d\d:\d\d\] /, ''))

export const silenceConsole = () => ({
  error: vi.spyOn(console, 'error').mockImplementation(() => undefined),
  warn: vi.spyOn(console, 'warn').mockImplementation(() => undefined),
})

/** Lets the answers already given by the fake host arrive (a power-mode start waits for one). */
export async function settle(): Promise<void> {
  for (let i = 0; i < 5; i++) await Promise.resolve()
}

/** Every line logged from now on, without time stamps, however many the log keeps. */

export function recordLog(c: ConsoleController): string[] {
  const lines: string[] = []
  watch(
    c.log.eventLog,
    (log) => lines.push((log[log.length - 1] ?? '').replace(/^\[\d\d:\d\d:\d\d\] /, '')),
    { flush: 'sync' },
  )
  return lines
}
