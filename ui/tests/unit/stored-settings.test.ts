import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, fakeFile, messages } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('restore at start', () => {
  it.each([
    [{}, 'Default Alarm (alarm.wav)', 'alarm'],
    [
      { custom_alarm_name: 'bell.wav', custom_alarm_data: 'data:audio/wav;base64,AA==' },
      'bell.wav',
      'data:audio/wav;base64,AA==',
    ],
    [{ custom_alarm_name: 'bell.wav' }, 'Default Alarm (alarm.wav)', 'alarm'],
    [{ custom_alarm_data: 'data:audio/wav;base64,AA==' }, 'Default Alarm (alarm.wav)', 'alarm'],
    [
      { custom_alarm_name: '', custom_alarm_data: 'data:audio/wav;base64,AA==' },
      'Default Alarm (alarm.wav)',
      'alarm',
    ],
  ])('stored %j gives the alarm %s', (stored, name, src) => {
    const f = createConsole({ storage: stored })
    expect(f.c.alarmSoundName.value).toBe(name)
    expect(f.player('alarm').src).toBe(src)
    expect(f.player('alarm').loop).toBe(false)
    expect(Object.fromEntries(f.storage.values)).toEqual(stored)
  })

  it.each([
    [undefined, true],
    ['true', true],
    ['false', false],
    ['TRUE', false],
    ['', false],
  ])('loop_alarm %j restores loop alarm %s', (stored, loop) => {
    const f = createConsole({ storage: stored === undefined ? {} : { loop_alarm: stored } })
    expect(f.c.loopAlarm.value).toBe(loop)
  })

  it('logs nothing, writes nothing, and starts the unsaved settings afresh', () => {
    const f = createConsole({ storage: { loop_alarm: 'false' } })
    expect(messages(f.c)).toEqual(['SYSTEM INITIALIZED...', 'READY FOR INPUT.'])
    expect(Object.fromEntries(f.storage.values)).toEqual({ loop_alarm: 'false' })
    expect([
      f.c.alwaysOnTop.value,
      f.c.beepsEnabled.value,
      f.c.uiSoundsEnabled.value,
      f.c.compactMode.value,
      f.c.settingsOpen.value,
      f.c.modeIndex.value,
      f.c.knobAngle.value,
      f.c.entryBuffer.value,
    ]).toEqual([false, true, true, false, false, 3, 180, ''])
  })

  it('stores loop alarm on every switch, after the flip', () => {
    const f = createConsole()
    f.c.toggleLoopAlarm()
    expect(f.storage.values.get('loop_alarm')).toBe('false')
    f.c.toggleLoopAlarm()
    expect(f.storage.values.get('loop_alarm')).toBe('true')
  })

  it('a loop alarm switch that cannot be stored still switches and sounds', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    const f = createConsole()
    f.storage.failWrites('loop_alarm')
    f.c.toggleLoopAlarm()
    expect(f.c.loopAlarm.value).toBe(false)
    expect(f.journal).toEqual(['switch'])
    expect(warn).toHaveBeenCalled()
    warn.mockRestore()
  })

  it('a custom sound stored in one run is restored in the next', async () => {
    const first = createConsole()
    await first.c.loadAlarmFile(fakeFile('bell.wav', 'data:audio/wav;base64,QkVMTA=='))
    const next = createConsole({ storage: Object.fromEntries(first.storage.values) })
    expect(next.c.alarmSoundName.value).toBe('bell.wav')
    expect(next.player('alarm').src).toBe('data:audio/wav;base64,QkVMTA==')
  })
})
