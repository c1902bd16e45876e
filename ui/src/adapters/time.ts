import type { Clock, TimerHandle, Timers } from '../ports/console-ports'

export const systemClock: Clock = { now: () => new Date() }

/**
 * Timers due this close together run in one task. Each task that changes the page costs the
 * engine one update of a few milliseconds however small the change, so the display's tick and a
 * step of the status bulb's blink that fall due together reach the screen in one update.
 */
export const SHARED_TASK_MS = 8

interface SharedTask {
  readonly due: number
  handle: TimerHandle
  readonly callbacks: Map<symbol, () => void>
}

interface SharedTaskEntry {
  readonly task: SharedTask
  readonly id: symbol
}

// As the engine reports an error thrown by a timer of its own (the window's error event).
function reportTimerError(error: unknown): void {
  if (typeof globalThis.reportError === 'function') globalThis.reportError(error)
  else console.error(error)
}

/**
 * Timers on top of `base` that share a task with an earlier timer due within SHARED_TASK_MS of
 * them, so a callback may run up to that much early or late. Callbacks run in the order they were
 * scheduled; one that throws is reported and the others still run.
 */
export function sharedTaskTimers(base: Timers): Timers {
  const pending = new Set<SharedTask>()

  function run(task: SharedTask): void {
    pending.delete(task)
    for (const callback of task.callbacks.values()) {
      try {
        callback()
      } catch (error) {
        reportTimerError(error)
      }
    }
  }

  return {
    setTimeout(callback, ms) {
      const due = base.now() + Math.max(0, ms)
      let task = [...pending].find((t) => Math.abs(t.due - due) <= SHARED_TASK_MS)
      if (!task) {
        const created: SharedTask = { due, handle: null, callbacks: new Map() }
        created.handle = base.setTimeout(() => run(created), Math.max(0, ms))
        pending.add(created)
        task = created
      }
      const id = Symbol('timer')
      task.callbacks.set(id, callback)
      return { task, id } satisfies SharedTaskEntry
    },
    clearTimeout(handle: TimerHandle) {
      const entry = handle as SharedTaskEntry | null | undefined
      if (!entry?.task) return
      const { task, id } = entry
      task.callbacks.delete(id)
      if (task.callbacks.size === 0 && pending.delete(task)) base.clearTimeout(task.handle)
    },
    now: () => base.now(),
  }
}

/** The engine runs a longer delay at once (it overflows a signed 32-bit count). */
export const MOST_TIMER_DELAY_MS = 2 ** 31 - 1

// Looked up at each call, so tests with fake timers drive the same code.
const engineTimers: Timers = {
  setTimeout: (callback, ms) =>
    globalThis.setTimeout(callback, Math.min(MOST_TIMER_DELAY_MS, Math.max(0, ms))),
  clearTimeout: (handle: TimerHandle) =>
    globalThis.clearTimeout(handle as ReturnType<typeof setTimeout>),
  now: () => globalThis.performance.now(),
}

export const pageTimers: Timers = sharedTaskTimers(engineTimers)
