import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { LARGEST_ALARM_BYTES } from '../../src/controller/alarm'
import { createConsole, fakeFile, messages, settle, silenceConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

async function ringAlarm(f: ReturnType<typeof createConsole>) {
  typeEntry(f, '1')
  f.c.keypad.pressEnter()
  await vi.advanceTimersByTimeAsync(2000)
  f.journal.length = 0
}

describe('cues', () => {
  it('rewind the player and play it at 0.8, restarting instead of layering', () => {
    const f = createConsole()
    f.c.keypad.pressDigit('1')
    f.player('click').currentTime = 0.2
    f.c.keypad.pressDigit('1')
    expect(f.player('click').plays).toEqual([
      { currentTime: 0, volume: 0.8 },
      { currentTime: 0, volume: 0.8 },
    ])
  })

  it('report a refused playback to the developer console and go on', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    const refusal = new Error('NotAllowedError')
    f.player('click').refuse(refusal)
    f.c.keypad.pressDigit('4')
    await Promise.resolve()
    expect(error).toHaveBeenCalledWith('Audio play error:', refusal)
    expect(f.c.keypad.entryBuffer.value).toBe('4')
  })

  it('with interface sounds off, no click or switch plays; beeps and the alarm still do', async () => {
    const f = createConsole()
    f.c.settings.toggleUiSounds()
    f.c.modes.setMode(0)
    typeEntry(f, '11')
    f.c.sequence.engageStart()
    f.c.sequence.togglePause()
    f.c.sequence.togglePause()
    await vi.advanceTimersByTimeAsync(2000)
    expect(f.journal).toEqual(['beep', 'beep'])
    f.c.sequence.abortOrSilence()
    f.c.modes.setMode(3)
    typeEntry(f, '')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(12_000)
    expect(f.journal).toEqual(['alarm'])
  })

  it.each([
    ['toggleUiSounds', 'uiSoundsEnabled', [[], ['switch']]],
    ['toggleBeeps', 'beepsEnabled', [['switch'], ['switch']]],
  ] as const)('%s flips %s, then plays the switch cue', (toggle, flag, cues) => {
    const f = createConsole()
    f.c.settings[toggle]()
    expect(f.c.settings[flag].value).toBe(false)
    expect(f.journal).toEqual(cues[0])
    f.journal.length = 0
    f.c.settings[toggle]()
    expect(f.c.settings[flag].value).toBe(true)
    expect(f.journal).toEqual(cues[1])
  })
})

describe('loading the sounds before they are needed', () => {
  const prepared = (f: ReturnType<typeof createConsole>) =>
    ['click', 'switch', 'switch_2', 'beep', 'alarm'].filter((name) => f.player(name).prepared)

  it('loads none at start; the key and switch sounds at the first sign of a person', () => {
    const f = createConsole()
    expect(prepared(f)).toEqual([])
    f.presence.attend()
    expect(prepared(f)).toEqual(['click', 'switch', 'switch_2'])
  })

  it.each([
    // mode, entry, seconds counted before its cue is loaded, that cue
    [3, '8', 3, 'alarm'],
    [3, '3', 0, 'alarm'],
    [0, '37', 2, 'beep'],
    [2, '20', 0, 'beep'],
  ] as const)(
    'mode %i, %s s: loads its cue once %i s are counted, a few seconds ahead',
    async (mode, entry, counted, cue) => {
      const f = createConsole()
      f.c.modes.setMode(mode)
      typeEntry(f, entry)
      f.c.sequence.engageStart()
      await settle()
      if (counted > 0) {
        await vi.advanceTimersByTimeAsync(counted * 1000 - 500)
        expect(prepared(f)).toEqual([])
        await vi.advanceTimersByTimeAsync(500)
      }
      expect(prepared(f)).toEqual([cue])
    },
  )
})

describe('alarm', () => {
  it('loops while loop alarm is on, from the start each time', async () => {
    const f = createConsole()
    const alarm = f.player('alarm')
    expect(alarm.loop).toBe(false)
    await ringAlarm(f)
    alarm.finish()
    alarm.finish()
    expect(alarm.plays.slice(1)).toEqual([
      { currentTime: 0, volume: 1 },
      { currentTime: 0, volume: 1 },
    ])
  })

  it('with loop alarm off plays once; the console stays ringing until silenced', async () => {
    const f = createConsole()
    f.c.settings.toggleLoopAlarm()
    await ringAlarm(f)
    f.player('alarm').finish()
    expect(f.journal).toEqual([])
    expect([f.c.sequence.alarmRinging.value, f.c.display.flashSingle.value]).toEqual([true, true])
    f.c.sequence.abortOrSilence()
    expect(messages(f.c).at(-1)).toBe('ALARM SILENCED.')
  })

  it('switching loop off while ringing stops at the end of the current play-through', async () => {
    const f = createConsole()
    await ringAlarm(f)
    f.player('alarm').finish()
    expect(f.journal).toEqual(['alarm'])
    f.c.settings.toggleLoopAlarm()
    f.player('alarm').finish()
    expect(f.journal).toEqual(['alarm', 'switch'])
  })

  it.each([
    ['Q', (f: ReturnType<typeof createConsole>) => f.keys.press({ key: 'q', repeat: false })],
    ['ABORT', (f: ReturnType<typeof createConsole>) => f.c.sequence.abortOrSilence()],
  ])('an end of play-through queued behind %s does not start it again', async (_how, silence) => {
    const f = createConsole()
    await ringAlarm(f)
    silence(f)
    f.player('alarm').finish()
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.player('alarm').plays).toHaveLength(1)
    expect(f.journal).toEqual(['switch_2'])
    // A new countdown rings and loops again.
    typeEntry(f, '')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(2000)
    f.player('alarm').finish()
    expect(f.player('alarm').plays).toHaveLength(3)
  })

  it('a refused loop restart goes to the developer console', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    await ringAlarm(f)
    const refusal = new Error('decode')
    f.player('alarm').refuse(refusal)
    f.player('alarm').finish()
    await Promise.resolve()
    expect(error).toHaveBeenCalledWith('Alarm dongu tekrari basarisiz:', refusal)
    expect(f.c.sequence.alarmRinging.value).toBe(true)
  })
})

describe('an alarm that cannot play', () => {
  it('is tried again each second while it rings, the failure written once, until it sounds', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    const alarm = f.player('alarm')
    const refusal = new Error('Internal data stream error.')
    alarm.refuse(refusal)
    await ringAlarm(f)
    expect(alarm.plays).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(999)
    expect(alarm.plays).toHaveLength(1)
    await vi.advanceTimersByTimeAsync(2001)
    expect(alarm.plays).toHaveLength(4)
    expect(alarm.plays.slice(1).map((play) => play.currentTime)).toEqual([0, 0, 0])
    alarm.refuse(null)
    await vi.advanceTimersByTimeAsync(1000)
    expect(alarm.plays).toHaveLength(5)
    // It sounds: nothing more is tried until its end, and then it loops as ever.
    await vi.advanceTimersByTimeAsync(5000)
    expect(alarm.plays).toHaveLength(5)
    alarm.finish()
    expect(alarm.plays).toHaveLength(6)
    expect(error.mock.calls).toEqual([['Alarm baslatma hatasi:', refusal]])
  })

  it.each([
    ['at once', 0],
    ['with a try pending', 1500],
  ])('is tried no more once silenced (%s)', async (_when, after) => {
    silenceConsole()
    const f = createConsole()
    f.player('alarm').refuse(new Error('no output'))
    await ringAlarm(f)
    await vi.advanceTimersByTimeAsync(after)
    const tried = f.player('alarm').plays.length
    f.c.sequence.abortOrSilence()
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.player('alarm').plays).toHaveLength(tried)
    // The next ring writes its failure again.
    const { error } = silenceConsole()
    typeEntry(f, '')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(2000)
    expect(error).toHaveBeenCalledTimes(1)
  })

  it('a chosen sound that cannot play gives way to the default one at once, for this ring only', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    const file = fakeFile('clip.webm', 'data:video/webm;base64,GkXfow==')
    await f.c.settings.loadAlarmFile(file)
    const alarm = f.player('alarm')
    const refusal = new Error('the sound is not one of the console formats')
    alarm.refuse(refusal, file.dataUrl)
    const sources: string[] = []
    const play = alarm.play.bind(alarm)
    alarm.play = () => (sources.push(alarm.src), play())
    typeEntry(f, '1')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(2000)
    expect(sources).toEqual([file.dataUrl, 'alarm'])
    expect(error.mock.calls).toEqual([['Alarm baslatma hatasi:', refusal]])
    alarm.finish()
    expect(sources.at(-1)).toBe('alarm')
    f.c.sequence.abortOrSilence()
    expect(alarm.src).toBe(file.dataUrl)
    expect(f.c.settings.alarmSoundName.value).toBe('clip.webm')
  })
})

describe('custom alarm sound', () => {
  it.each([
    ['at the limit is taken', LARGEST_ALARM_BYTES, 'ALARM LOADED: BIG.WAV'],
    [
      'over the limit is refused when chosen',
      LARGEST_ALARM_BYTES + 1,
      'ALARM LOAD FAILED: BIG.WAV OVER 60 MB',
    ],
  ])('a file %s', async (_what, size, line) => {
    const { warn } = silenceConsole()
    const f = createConsole()
    const read = vi.fn(f.ports.files.readAsDataUrl)
    f.ports.files.readAsDataUrl = read
    await f.c.settings.loadAlarmFile(fakeFile('big.wav', undefined, size))
    expect(messages(f.c).at(-1)).toBe(line)
    const refused = size > LARGEST_ALARM_BYTES
    expect(read).toHaveBeenCalledTimes(refused ? 0 : 1)
    expect(f.c.settings.alarmSoundName.value).toBe(
      refused ? 'Default Alarm (alarm.wav)' : 'big.wav',
    )
    expect(f.player('alarm').src).toBe(refused ? 'alarm' : fakeFile('big.wav').dataUrl)
    expect(warn).toHaveBeenCalledTimes(refused ? 1 : 0)
  })

  it('is stored, named, played and logged', async () => {
    const f = createConsole()
    const file = fakeFile('Klaxon.wav')
    await f.c.settings.loadAlarmFile(file)
    expect(f.storage.values.get('custom_alarm_data')).toBe(file.dataUrl)
    expect(f.storage.values.get('custom_alarm_name')).toBe('Klaxon.wav')
    expect(f.c.settings.alarmSoundName.value).toBe('Klaxon.wav')
    expect(f.player('alarm').src).toBe(file.dataUrl)
    expect(messages(f.c).at(-1)).toBe('ALARM LOADED: KLAXON.WAV')
    expect(f.journal).toEqual([])
  })

  it('a file that cannot be read changes nothing', async () => {
    const f = createConsole()
    f.ports.files.readAsDataUrl = () => Promise.reject(new Error('unreadable'))
    await f.c.settings.loadAlarmFile(fakeFile('x.wav'))
    expect(f.c.settings.alarmSoundName.value).toBe('Default Alarm (alarm.wav)')
    expect(messages(f.c)).toHaveLength(2)
  })

  it.each([
    ['the data write', 'custom_alarm_data'],
    ['the name write', 'custom_alarm_name'],
  ])(
    'falls back to a session-only sound when %s throws, keeping the stored pair',
    async (_which, failingKey) => {
      const { warn } = silenceConsole()
      const f = createConsole({
        storage: { custom_alarm_data: 'data:audio/wav;base64,T0xE', custom_alarm_name: 'old.wav' },
      })
      f.storage.failWrites(failingKey, (value) => value !== 'data:audio/wav;base64,T0xE')
      await f.c.settings.loadAlarmFile(fakeFile('huge.wav'))
      expect(warn).toHaveBeenCalledWith(
        'Storage Quota Exceeded, falling back to Blob URL',
        expect.any(DOMException),
      )
      expect(f.c.settings.alarmSoundName.value).toBe('huge.wav (Session Only)')
      expect(f.player('alarm').src).toMatch(/^blob:/)
      expect(messages(f.c).at(-1)).toBe('ALARM LOADED (SESSION ONLY): HUGE.WAV')
      expect(Object.fromEntries(f.storage.values)).toEqual({
        custom_alarm_data: 'data:audio/wav;base64,T0xE',
        custom_alarm_name: 'old.wav',
      })
    },
  )

  it('with storage that lasts for this run only, is session only as when the storage refuses it', async () => {
    const f = createConsole({ storageLasts: false })
    await f.c.settings.loadAlarmFile(fakeFile('bell.wav'))
    expect(f.c.settings.alarmSoundName.value).toBe('bell.wav (Session Only)')
    expect(f.player('alarm').src).toMatch(/^blob:/)
    expect(messages(f.c).at(-1)).toBe('ALARM LOADED (SESSION ONLY): BELL.WAV')
    expect(f.storage.values.size).toBe(0)
    expect(f.c.settings.settingsKept).toBe(false)
  })

  it('removes both keys when the earlier data cannot be written back', async () => {
    silenceConsole()
    const f = createConsole({
      storage: { custom_alarm_data: 'data:audio/wav;base64,T0xE', custom_alarm_name: 'old.wav' },
    })
    f.storage.failWrites('custom_alarm_name')
    const writes: string[] = []
    const setItem = f.storage.setItem.bind(f.storage)
    f.storage.setItem = (key, value) => {
      writes.push(key)
      if (key === 'custom_alarm_data' && writes.length > 1) throw new Error('quota')
      setItem(key, value)
    }
    await f.c.settings.loadAlarmFile(fakeFile('new.wav'))
    expect(f.storage.values.size).toBe(0)
    expect(f.c.settings.alarmSoundName.value).toBe('new.wav (Session Only)')
  })

  it('with nothing stored before, a failed name write leaves no orphan data', async () => {
    silenceConsole()
    const f = createConsole()
    f.storage.failWrites('custom_alarm_name')
    await f.c.settings.loadAlarmFile(fakeFile('new.wav'))
    expect(f.storage.values.size).toBe(0)
  })

  it('reset removes both keys, returns to the default sound and clears the chooser', async () => {
    const f = createConsole()
    const picker = { open: vi.fn(), clear: vi.fn() }
    f.c.settings.attachFilePicker(picker)
    f.c.settings.chooseAlarmSound()
    expect(picker.open).toHaveBeenCalledOnce()
    expect(f.c.settings.alarmIsDefault.value).toBe(true)
    await f.c.settings.loadAlarmFile(fakeFile('Klaxon.wav'))
    expect(f.c.settings.alarmIsDefault.value).toBe(false)
    f.journal.length = 0
    f.c.settings.resetAlarmSound()
    expect(f.journal).toEqual(['switch_2'])
    expect(f.storage.values.size).toBe(0)
    expect(f.c.settings.alarmSoundName.value).toBe('Default Alarm (alarm.wav)')
    expect(f.player('alarm').src).toBe('alarm')
    expect(messages(f.c).at(-1)).toBe('ALARM RESET TO DEFAULT.')
    expect(picker.clear).toHaveBeenCalledOnce()
    expect(f.c.settings.alarmIsDefault.value).toBe(true)
  })
})
