import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { formatEntry, formatSeconds, parseEntry } from '../../src/controller/entry'
import { createConsole, messages, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('entry formats', () => {
  it.each([
    ['', 0, '00:00:00', '00:00:00'],
    ['000000', 0, '00:00:00', '00:00:00'],
    ['1', 1, '00:00:01', '00:00:01'],
    ['12', 12, '00:00:12', '00:00:12'],
    ['123', 83, '00:01:23', '00:01:23'],
    ['005', 5, '00:00:05', '00:00:05'],
    ['000099', 99, '00:00:99', '00:01:39'],
    ['009999', 6039, '00:99:99', '01:40:39'],
    ['001500', 900, '00:15:00', '00:15:00'],
    ['010000', 3600, '01:00:00', '01:00:00'],
    ['235959', 86399, '23:59:59', '23:59:59'],
    ['999999', 362439, '99:99:99', '100:40:39'],
  ])('buffer %j is %i s, typed %s, counting %s', (buffer, seconds, typed, counting) => {
    expect(parseEntry(buffer)).toBe(seconds)
    expect(formatEntry(buffer)).toBe(typed)
    expect(formatSeconds(seconds)).toBe(counting)
  })
})

describe('entry buffer', () => {
  it('appends digits up to six; a seventh is ignored but still clicks', () => {
    const f = createConsole()
    const shown: string[] = []
    for (const d of '1234567') {
      f.c.keypad.pressDigit(d)
      shown.push(f.c.display.displayText.value)
    }
    expect(shown).toEqual([
      '00:00:01',
      '00:00:12',
      '00:01:23',
      '00:12:34',
      '01:23:45',
      '12:34:56',
      '12:34:56',
    ])
    expect(f.journal).toEqual(Array(7).fill('click'))
    expect(messages(f.c)).toEqual(['SYSTEM INITIALIZED...', 'READY FOR INPUT.'])
  })

  it('keeps leading zeros and starts from them', () => {
    const f = createConsole()
    typeEntry(f, '005')
    expect(f.c.keypad.entryBuffer.value).toBe('005')
    f.c.keypad.pressEnter()
    expect(f.c.sequence.remainingSeconds.value).toBe(5)
  })

  it('clears with a log line, also when already empty', () => {
    const f = createConsole()
    f.c.keypad.clearEntry()
    typeEntry(f, '42')
    f.c.keypad.clearEntry()
    expect(f.c.keypad.entryBuffer.value).toBe('')
    expect(messages(f.c).slice(-2)).toEqual(['BUFFER CLEARED.', 'BUFFER CLEARED.'])
    expect(f.journal).toEqual(['click'])
  })

  it.each([
    [15, '001500', '00:15:00'],
    [30, '003000', '00:30:00'],
    [60, '010000', '01:00:00'],
  ])('preset %i MIN loads %s without starting', (minutes, buffer, display) => {
    const f = createConsole()
    typeEntry(f, '7')
    f.c.keypad.loadPreset(minutes)
    expect(f.c.keypad.entryBuffer.value).toBe(buffer)
    expect(f.c.display.displayText.value).toBe(display)
    expect(f.c.sequence.sequenceActive.value).toBe(false)
    expect(messages(f.c).at(-1)).toBe(`PRESET LOADED: ${minutes} MIN`)
    expect(f.journal).toEqual(['switch_2'])
  })

  it('a 60 MIN preset starts a one-hour countdown', () => {
    const f = createConsole()
    f.c.keypad.loadPreset(60)
    f.c.sequence.engageStart()
    expect(messages(f.c).slice(-2)).toEqual(['COUNTDOWN COMMENCED: 01:00:00', 'ARMED FOR: ALARM'])
  })

  it('refuses digits, clear and presets while a sequence is armed, with their cues only', () => {
    const f = createConsole()
    typeEntry(f, '45')
    f.c.keypad.pressEnter()
    const before = [...f.c.log.eventLog.value]
    f.journal.length = 0
    f.c.keypad.pressDigit('9')
    f.c.keypad.clearEntry()
    f.c.keypad.loadPreset(30)
    expect(f.c.keypad.entryBuffer.value).toBe('45')
    expect(f.c.display.displayText.value).toBe('00:00:45')
    expect(f.c.log.eventLog.value).toEqual(before)
    expect(f.journal).toEqual(['click', 'click', 'switch_2'])
  })

  it('shows the normalised countdown once a buffer with a field above 59 starts', () => {
    const f = createConsole()
    typeEntry(f, '009999')
    expect(f.c.display.displayText.value).toBe('00:99:99')
    f.c.sequence.engageStart()
    expect(f.c.display.displayText.value).toBe('01:40:39')
    expect(messages(f.c).at(-2)).toBe('COUNTDOWN COMMENCED: 01:40:39')
  })
})
