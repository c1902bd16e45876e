import type { Clock, TimerHandle, Timers } from '../ports/console-ports'

export const systemClock: Clock = { now: () => new Date() }

// Looked up at each call, so tests with fake timers drive the same code.
export const pageTimers: Timers = {
  setTimeout: (callback, ms) => globalThis.setTimeout(callback, ms),
  clearTimeout: (handle: TimerHandle) =>
    globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  now: () => globalThis.performance.now(),
}
