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
    f.c.sequence.engageStart()
    // Counted as timers that took a second off: other timers (the display's readout) may run too.
    let ticks = 0
    while (f.c.sequence.remainingSeconds.value > 300) {
      const before = f.c.sequence.remainingSeconds.value
      await vi.advanceTimersToNextTimerAsync()
      if (f.c.sequence.remainingSeconds.value < before) ticks += 1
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

  it('hands over the ticks of a page held still in one call, keeping the schedule', async () => {
    const calls: [number, number][] = []
    const started = Date.now()
    const timer = startTickTimer(lateTimers(0), (ticks) =>
      calls.push([Date.now() - started, ticks]),
    )
    await vi.advanceTimersByTimeAsync(2000)
    // The page is held still for 3 s: the clock goes on while no timer runs.
    vi.setSystemTime(Date.now() + 3000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(calls).toEqual([
      [1000, 1],
      [2000, 1],
      [6000, 4],
    ])
    await vi.advanceTimersByTimeAsync(1000)
    expect(calls.at(-1)).toEqual([7000, 1])
    timer.stop()
  })

  it('re-anchors after a gap of a minute (the clock jumped) instead of catching up', async () => {
    const times: number[] = []
    const started = Date.now()
    const timer = startTickTimer(lateTimers(0), () => times.push(Date.now() - started))
    await vi.advanceTimersByTimeAsync(2000)
    vi.setSystemTime(Date.now() + 60_000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(times).toEqual([1000, 2000, 63_000])
    await vi.advanceTimersByTimeAsync(2000)
    expect(times).toEqual([1000, 2000, 63_000, 64_000, 65_000])
    timer.stop()
  })

  it('tells a running tick that the next is a second away, also the first tick after a long gap', async () => {
    const dueIn: number[] = []
    const timer = startTickTimer(lateTimers(0), () => dueIn.push(timer.dueInMs()))
    await vi.advanceTimersByTimeAsync(1400)
    expect(timer.dueInMs()).toBe(600)
    vi.setSystemTime(Date.now() + 60_000)
    await vi.advanceTimersByTimeAsync(1000)
    expect(dueIn).toEqual([1000, 1000])
    timer.stop()
  })

  it.each([
    [3000, 55],
    [30_000, 28],
    // A jump of the clock counts as no time: one tick.
    [90_000, 58],
  ])('a page held still for %i ms leaves %i of 60 s two ticks in', async (gapMs, left) => {
    const f = createConsole()
    typeEntry(f, '100')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(1000)
    vi.setSystemTime(Date.now() + gapMs)
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.sequence.remainingSeconds.value).toBe(left)
  })

  it('a tick that throws is reported and the schedule goes on', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    const fault = new Error('player gone')
    const times: number[] = []
    const started = Date.now()
    const timer = startTickTimer(lateTimers(0), () => {
      times.push(Date.now() - started)
      if (times.length === 2) throw fault
    })
    await vi.advanceTimersByTimeAsync(4000)
    timer.stop()
    expect(times).toEqual([1000, 2000, 3000, 4000])
    expect(error).toHaveBeenCalledExactlyOnceWith('Tick failed:', fault)
    error.mockRestore()
  })

  it('a beep that throws once does not stop the countdown: the action still runs on time', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    const f = createConsole()
    f.c.modes.setMode(0)
    typeEntry(f, '12')
    // The engine refuses the first rewind of the beep player, as a player in error does.
    let rewinds = 0
    Object.defineProperty(f.player('beep'), 'currentTime', {
      get: () => 0,
      set: () => {
        if (++rewinds === 1) throw new DOMException('no media', 'InvalidStateError')
      },
    })
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(13_000)
    expect(f.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(f.journal.filter((cue) => cue === 'beep')).toHaveLength(9)
    error.mockRestore()
  })

  it('stops for good, also when stopped from inside a tick', async () => {
    const onTick = vi.fn(() => timer.stop())
    const timer = startTickTimer(lateTimers(0), onTick)
    await vi.advanceTimersByTimeAsync(5000)
    expect(onTick).toHaveBeenCalledTimes(1)
    expect(vi.getTimerCount()).toBe(0)
  })
})
