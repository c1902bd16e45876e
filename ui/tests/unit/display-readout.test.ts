import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { describeDisplay, durationWords } from '../../src/controller/display-readout'
import { createConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('display readout', () => {
  it.each([
    ['00:00:00', '0 seconds'],
    ['00:00:01', '1 second'],
    ['00:01:30', '1 minute, 30 seconds'],
    ['01:00:05', '1 hour, 5 seconds'],
    ['99:99:99', '99 hours, 99 minutes, 99 seconds'],
    ['100:40:39', '100 hours, 40 minutes, 39 seconds'],
  ])('%s reads "%s"', (display, words) => {
    expect(durationWords(display)).toBe(words)
  })

  const idle = {
    displayText: '00:01:30',
    sequenceActive: false,
    sequencePaused: false,
    alarmRinging: false,
    currentMode: 'shutdown',
  } as const
  it.each([
    [idle, '1 minute, 30 seconds set. Shutdown mode. Ready.'],
    [
      { ...idle, sequenceActive: true },
      '1 minute, 30 seconds remaining. Shutdown mode. Counting down.',
    ],
    [
      { ...idle, sequenceActive: true, sequencePaused: true },
      '1 minute, 30 seconds remaining. Shutdown mode. Paused.',
    ],
    [
      {
        ...idle,
        displayText: '00:00:00',
        sequenceActive: true,
        alarmRinging: true,
        currentMode: 'alarm',
      },
      '0 seconds remaining. Alarm mode. Alarm ringing.',
    ],
  ] as const)('states in words: %o', (state, text) => {
    expect(describeDisplay(state)).toBe(text)
  })

  it('follows a running countdown with each tick', async () => {
    const f = createConsole()
    typeEntry(f, '5')
    await vi.advanceTimersByTimeAsync(2000)
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(0)
    expect(f.c.display.displayReadout.value).toBe('5 seconds remaining. Alarm mode. Counting down.')
    const seen: string[] = []
    for (let second = 0; second < 3; second += 1) {
      await vi.advanceTimersByTimeAsync(1000)
      seen.push(f.c.display.displayReadout.value)
    }
    expect(seen.map((text) => text.split('.')[0])).toEqual([
      '4 seconds remaining',
      '3 seconds remaining',
      '2 seconds remaining',
    ])
  })

  it('changes at most once a second, and ends on the last value', async () => {
    const f = createConsole()
    const writes: number[] = []
    const started = Date.now()
    // Digits typed fast: 1, 2, 3 within 300 ms.
    for (const digit of '123') {
      f.c.keypad.pressDigit(digit)
      await vi.advanceTimersByTimeAsync(100)
    }
    let last = f.c.display.displayReadout.value
    for (let ms = 0; ms < 3000; ms += 10) {
      if (f.c.display.displayReadout.value !== last) {
        writes.push(Date.now() - started)
        last = f.c.display.displayReadout.value
      }
      await vi.advanceTimersByTimeAsync(10)
    }
    expect(writes.length).toBeGreaterThanOrEqual(1)
    writes.slice(1).forEach((at, i) => expect(at - (writes[i] ?? 0)).toBeGreaterThanOrEqual(950))
    expect(last).toBe('1 minute, 23 seconds set. Alarm mode. Ready.')
  })

  it('is neither written nor scheduled while the window is hidden', async () => {
    const f = createConsole()
    typeEntry(f, '9')
    await vi.advanceTimersByTimeAsync(1000)
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(0)
    f.presence.set(false, false)
    const hidden = f.c.display.displayReadout.value
    await vi.advanceTimersByTimeAsync(4000)
    expect(f.c.display.displayReadout.value).toBe(hidden)
    // Only the tick timer is left to run while hidden.
    expect(vi.getTimerCount()).toBe(1)
    f.presence.set(true, false)
    await vi.advanceTimersByTimeAsync(0)
    expect(f.c.display.displayReadout.value).toBe('5 seconds remaining. Alarm mode. Counting down.')
  })
})
