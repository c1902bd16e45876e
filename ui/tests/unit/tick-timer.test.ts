import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { startTickTimer } from '../../src/controller/tick-timer'
import { createConsole, lateTimers, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('tick timer', () => {
  it('does not accumulate lateness: 300 ticks of a 7 ms late engine end within 50 ms of 300 s', async () => {
    const f = createConsole({ lateMs: 7 })
    typeEntry(f, '1000')
    const started = Date.now()
    f.c.engageStart()
    let ticks = 0
    while (f.c.remainingSeconds.value > 300) {
      await vi.advanceTimersToNextTimerAsync()
      ticks += 1
    }
    expect(ticks).toBe(300)
    expect(Math.abs(Date.now() - started - 300_000)).toBeLessThanOrEqual(50)
  })

  it('fires tick k at k seconds after the start', async () => {
    const times: number[] = []
    const started = Date.now()
    const timer = startTickTimer(lateTimers(3), () => times.push(Date.now() - started))
    await vi.advanceTimersByTimeAsync(5010)
    timer.stop()
    expect(times).toEqual([1003, 2003, 3003, 4003, 5003])
  })

  it('re-anchors after a long gap instead of catching up in a burst', async () => {
    const times: number[] = []
    const started = Date.now()
    const timer = startTickTimer(lateTimers(0), () => times.push(Date.now() - started))
    await vi.advanceTimersByTimeAsync(2000)
    // The machine sleeps: the clock jumps ahead while no timer runs, then the due tick fires late.
    vi.setSystemTime(Date.now() + 60_000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(times).toEqual([1000, 2000, 63_000])
    await vi.advanceTimersByTimeAsync(2000)
    expect(times).toEqual([1000, 2000, 63_000, 64_000, 65_000])
    timer.stop()
  })

  it('counts ticks, not time: a sleep removes one second', async () => {
    const f = createConsole()
    typeEntry(f, '100')
    f.c.engageStart()
    await vi.advanceTimersByTimeAsync(1000)
    vi.setSystemTime(Date.now() + 30_000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.remainingSeconds.value).toBe(58)
  })

  it('stops for good, also when stopped from inside a tick', async () => {
    const onTick = vi.fn(() => timer.stop())
    const timer = startTickTimer(lateTimers(0), onTick)
    await vi.advanceTimersByTimeAsync(5000)
    expect(onTick).toHaveBeenCalledTimes(1)
    expect(vi.getTimerCount()).toBe(0)
  })
})
