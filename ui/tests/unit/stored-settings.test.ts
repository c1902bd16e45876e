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
    expect(f.c.settings.alarmSoundName.value).toBe(name)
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
    expect(f.c.settings.loopAlarm.value).toBe(loop)
  })

  it('logs nothing, writes nothing, and starts the unsaved settings afresh', () => {
    const f = createConsole({ storage: { loop_alarm: 'false' } })
    expect(messages(f.c)).toEqual(['SYSTEM INITIALIZED...', 'READY FOR INPUT.'])
    expect(Object.fromEntries(f.storage.values)).toEqual({ loop_alarm: 'false' })
    expect([
      f.c.window.alwaysOnTop.value,
      f.c.settings.beepsEnabled.value,
      f.c.settings.uiSoundsEnabled.value,
      f.c.window.compactMode.value,
      f.c.window.settingsOpen.value,
      f.c.modes.modeIndex.value,
      f.c.modes.knobAngle.value,
      f.c.keypad.entryBuffer.value,
    ]).toEqual([false, true, true, false, false, 3, 180, ''])
  })

  it('stores loop alarm on every switch, after the flip', () => {
    const f = createConsole()
    f.c.settings.toggleLoopAlarm()
    expect(f.storage.values.get('loop_alarm')).toBe('false')
    f.c.settings.toggleLoopAlarm()
    expect(f.storage.values.get('loop_alarm')).toBe('true')
  })

  it('a loop alarm switch that cannot be stored still switches and sounds', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    const f = createConsole()
    f.storage.failWrites('loop_alarm')
    f.c.settings.toggleLoopAlarm()
    expect(f.c.settings.loopAlarm.value).toBe(false)
    expect(f.journal).toEqual(['switch'])
    expect(warn).toHaveBeenCalled()
    warn.mockRestore()
  })

  it('a custom sound stored in one run is restored in the next', async () => {
    const first = createConsole()
    await first.c.settings.loadAlarmFile(fakeFile('bell.wav', 'data:audio/wav;base64,QkVMTA=='))
    const next = createConsole({ storage: Object.fromEntries(first.storage.values) })
    expect(next.c.settings.alarmSoundName.value).toBe('bell.wav')
    expect(next.player('alarm').src).toBe('data:audio/wav;base64,QkVMTA==')
  })
})
