import type { Clock, TimerHandle, Timers } from '../ports/console-ports'

export const systemClock: Clock = { now: () => new Date() }

/**
 * Timers due this close together run in one task. Each task that changes the page costs the
 * engine one update of a few milliseconds however small the change, so the display's tick and
 * another timer that falls due with it reach the screen in one update.
 */
export const SHARED_TASK_MS = 8

// A task and the timers it runs. Tasks are kept and used again once they have run, with their
// lists, and a handle is a number, so a timer a second costs the page no object of its own: the
// script engine collects so seldom that a few small objects a tick add up to megabytes before it
// does. Lists are never emptied or shortened either: an engine gives a shortened list less room,
// and the next timer allocates it again.
interface SharedTask {
  /** Waiting for its engine timer. */
  pending: boolean
  due: number
  handle: TimerHandle
  // Timer i < size: its handle and its callback (null once cleared), in the order scheduled.
  size: number
  readonly ids: number[]
  readonly callbacks: ((() => void) | null)[]
  readonly run: () => void
}

// As the engine reports an error thrown by a timer of its own (the window's error event).
function reportTimerError(error: unknown): void {
  if (typeof globalThis.reportError === 'function') globalThis.reportError(error)
  else console.error(error)
}

/**
 * Timers on top of `base` that share a task with an earlier timer due within SHARED_TASK_MS of
 * them, so a callback may run up to that much early or late. Callbacks run in the order they were
 * scheduled; one that throws is reported and the others still run, and one cleared by an earlier
 * callback of its task does not run.
 */
export function sharedTaskTimers(base: Timers): Timers {
  // Every task made so far: as many as were ever pending at once, and the one running.
  const tasks: SharedTask[] = []
  let running: SharedTask | null = null
  let lastId = 0

  function newTask(): SharedTask {
    const task: SharedTask = {
      pending: false,
      due: 0,
      handle: null,
      size: 0,
      ids: [],
      callbacks: [],
      run: () => run(task),
    }
    tasks.push(task)
    return task
  }

  function release(task: SharedTask): void {
    task.pending = false
    task.handle = null
    task.callbacks.fill(null)
    task.size = 0
  }

  function run(task: SharedTask): void {
    task.pending = false
    running = task
    // The size is read each time round: a callback may clear a later one of this task.
    for (let i = 0; i < task.size; i += 1) {
      const callback = task.callbacks[i]
      if (!callback) continue
      try {
        callback()
      } catch (error) {
        reportTimerError(error)
      }
    }
    running = null
    release(task)
  }

  // Loops, not find(): its callback would be one more object a timer.
  function taskFor(due: number): SharedTask {
    let free: SharedTask | null = null
    for (let i = 0; i < tasks.length; i += 1) {
      const task = tasks[i]!
      if (task.pending && Math.abs(task.due - due) <= SHARED_TASK_MS) return task
      if (!task.pending && task !== running) free ??= task
    }
    return free ?? newTask()
  }

  function indexIn(task: SharedTask, id: number): number {
    for (let i = 0; i < task.size; i += 1) if (task.ids[i] === id) return i
    return -1
  }

  function clear(id: number): void {
    if (running) {
      const i = indexIn(running, id)
      if (i >= 0) running.callbacks[i] = null
    }
    for (const task of tasks) {
      const i = task.pending ? indexIn(task, id) : -1
      if (i < 0) continue
      task.size -= 1
      task.ids.copyWithin(i, i + 1, task.size + 1)
      task.callbacks.copyWithin(i, i + 1, task.size + 1)
      task.callbacks[task.size] = null
      if (task.size > 0) return
      base.clearTimeout(task.handle)
      release(task)
      return
    }
  }

  return {
    setTimeout(callback, ms) {
      const due = base.now() + Math.max(0, ms)
      const task = taskFor(due)
      if (!task.pending) {
        task.pending = true
        task.due = due
        task.handle = base.setTimeout(task.run, Math.max(0, ms))
      }
      lastId += 1
      task.ids[task.size] = lastId
      task.callbacks[task.size] = callback
      task.size += 1
      return lastId
    },
    clearTimeout(handle: TimerHandle) {
      if (typeof handle === 'number') clear(handle)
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
