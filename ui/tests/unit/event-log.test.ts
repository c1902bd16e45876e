import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useEventLog } from '../../src/controller/event-log'
import { createConsole } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('event log', () => {
  it('starts with the two untimestamped lines', () => {
    expect(createConsole().c.log.eventLog.value).toEqual([
      'SYSTEM INITIALIZED...',
      'READY FOR INPUT.',
    ])
  })

  it('keeps the last five lines, oldest first', () => {
    const log = useEventLog({ now: () => new Date() })
    for (let i = 0; i < 3; i++) log.logEvent(`LINE ${i}.`)
    log.logEvent('LINE 3.')
    expect(log.eventLog.value).toHaveLength(5)
    expect(log.eventLog.value[0]).toBe('READY FOR INPUT.')
    log.logEvent('LINE 4.')
    expect(log.eventLog.value.map((l) => l.slice(11))).toEqual([
      'LINE 0.',
      'LINE 1.',
      'LINE 2.',
      'LINE 3.',
      'LINE 4.',
    ])
  })

  it.each([
    [new Date(2025, 0, 1, 0, 0, 5), '[00:00:05] BUFFER CLEARED.'],
    [new Date(2025, 0, 1, 9, 5, 3), '[09:05:03] BUFFER CLEARED.'],
    [new Date(2025, 0, 1, 23, 59, 59), '[23:59:59] BUFFER CLEARED.'],
    [new Date(2025, 0, 1, 12, 30, 0), '[12:30:00] BUFFER CLEARED.'],
  ])('stamps local 24-hour time: %s', (time, line) => {
    vi.setSystemTime(time)
    const { c } = createConsole()
    c.keypad.clearEntry()
    expect(c.log.eventLog.value.at(-1)).toBe(line)
  })

  it('a start writes two lines at once', () => {
    const f = createConsole()
    f.c.keypad.pressDigit('5')
    f.c.keypad.pressEnter()
    expect(f.c.log.eventLog.value.slice(-2).map((l) => l.slice(11))).toEqual([
      'COUNTDOWN COMMENCED: 00:00:05',
      'ARMED FOR: ALARM',
    ])
  })
})
