import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, settle, silenceConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const ALARM = 3

describe('keeping the machine awake while a sequence runs', () => {
  it('holds while counting; lets go on pause, abort and scope end, holds again on resume', async () => {
    const f = createConsole()
    f.c.modes.setMode(ALARM)
    typeEntry(f, '90')
    expect(f.host.awakeHolds).toEqual([])
    f.c.sequence.engageStart()
    await settle()
    expect(f.host.awakeHolds).toEqual(['hold'])
    f.c.sequence.togglePause()
    await settle()
    f.c.sequence.togglePause()
    await settle()
    f.c.sequence.abortOrSilence()
    await settle()
    expect(f.host.awakeHolds).toEqual(['hold', 'release', 'hold', 'release'])
    f.c.sequence.engageStart()
    await settle()
    f.scope.stop()
    expect(f.host.awakeHolds).toEqual(['hold', 'release', 'hold', 'release', 'hold', 'release'])
  })

  it('an alarm holds until silenced; a power sequence until its action is asked for', async () => {
    const alarm = createConsole()
    alarm.c.modes.setMode(ALARM)
    typeEntry(alarm, '1')
    alarm.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(5000)
    expect(alarm.c.sequence.alarmRinging.value).toBe(true)
    expect(alarm.host.awakeHolds).toEqual(['hold'])
    alarm.c.sequence.abortOrSilence()
    await settle()
    expect(alarm.host.awakeHolds).toEqual(['hold', 'release'])

    const power = createConsole()
    power.c.modes.setMode(0)
    typeEntry(power, '1')
    power.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(2000)
    expect(power.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(power.host.awakeHolds).toEqual(['hold', 'release'])
  })

  it('a refused hold is reported and the countdown goes on', async () => {
    const { warn } = silenceConsole()
    const f = createConsole()
    f.host.fail('stayAwake', 'no desktop to ask')
    f.c.modes.setMode(ALARM)
    typeEntry(f, '5')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(1000)
    expect(warn).toHaveBeenCalledWith('Stay awake failed:', 'no desktop to ask')
    expect(f.c.sequence.remainingSeconds.value).toBe(4)
  })
})
