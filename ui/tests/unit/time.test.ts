import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { pageTimers, SHARED_TASK_MS, sharedTaskTimers } from '../../src/adapters/time'
import type { Timers } from '../../src/ports/console-ports'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

// Engine timers that count the tasks they run and name the one running now.
function countedTasks() {
  const tasks = { run: 0, current: 0 }
  const base: Timers = {
    setTimeout: (callback, ms) =>
      setTimeout(() => {
        tasks.run += 1
        tasks.current = tasks.run
        callback()
      }, ms),
    clearTimeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
    now: () => Date.now(),
  }
  return { tasks, timers: sharedTaskTimers(base) }
}

describe('page timers sharing a task', () => {
  it.each([
    ['due together', [1000, 1000], 1],
    [`due ${SHARED_TASK_MS} ms apart`, [1000, 1000 + SHARED_TASK_MS], 1],
    ['due further apart', [1000, 1000 + SHARED_TASK_MS + 1], 2],
  ])('runs timers %s in as many tasks as needed', async (_, delays, expectedTasks) => {
    const { tasks, timers } = countedTasks()
    const ran: number[] = []
    delays.forEach((ms, i) => timers.setTimeout(() => ran.push(i), ms))
    await vi.advanceTimersByTimeAsync(2000)
    expect([ran, tasks.run]).toEqual([[0, 1], expectedTasks])
  })

  it('keeps the other timers of a task when one is cleared, and drops an emptied task', async () => {
    const { tasks, timers } = countedTasks()
    const ran: string[] = []
    const first = timers.setTimeout(() => ran.push('first'), 500)
    timers.setTimeout(() => ran.push('second'), 502)
    const alone = timers.setTimeout(() => ran.push('alone'), 900)
    timers.clearTimeout(first)
    timers.clearTimeout(alone)
    timers.clearTimeout(alone)
    await vi.advanceTimersByTimeAsync(1000)
    expect([ran, tasks.run, vi.getTimerCount()]).toEqual([['second'], 1, 0])
  })

  it('forgets a handle once its timer has run, though its task runs later timers', async () => {
    const { timers } = countedTasks()
    const ran: string[] = []
    const early = timers.setTimeout(() => ran.push('early'), 100)
    await vi.advanceTimersByTimeAsync(100)
    timers.setTimeout(() => ran.push('later'), 100)
    timers.clearTimeout(early)
    await vi.advanceTimersByTimeAsync(100)
    expect(ran).toEqual(['early', 'later'])
  })

  it('does not run a timer that an earlier one of its task cleared', async () => {
    const { timers } = countedTasks()
    const ran: string[] = []
    let second: unknown = null
    timers.setTimeout(() => {
      ran.push('first')
      timers.clearTimeout(second)
    }, 100)
    second = timers.setTimeout(() => ran.push('second'), 101)
    timers.setTimeout(() => ran.push('third'), 102)
    await vi.advanceTimersByTimeAsync(200)
    expect(ran).toEqual(['first', 'third'])
  })

  it('reports a callback that throws and still runs the others of its task', async () => {
    const { timers } = countedTasks()
    const reported = vi.spyOn(console, 'error').mockImplementation(() => {})
    const ran: string[] = []
    timers.setTimeout(() => {
      throw new Error('broken')
    }, 100)
    timers.setTimeout(() => ran.push('after'), 100)
    await vi.advanceTimersByTimeAsync(200)
    expect(ran).toEqual(['after'])
    expect(reported).toHaveBeenCalledWith(new Error('broken'))
    reported.mockRestore()
  })
})

describe('page timers', () => {
  it('hold a delay beyond what the engine takes (2^31 - 1 ms) at that, instead of firing at once', async () => {
    const fired = vi.fn()
    pageTimers.setTimeout(fired, 2 ** 31 + 5000)
    await vi.advanceTimersByTimeAsync(10_000)
    expect(fired).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(2 ** 31 - 1)
    expect(fired).toHaveBeenCalledOnce()
  })
})
