import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('mode knob', () => {
  type Step = ['cycle'] | ['set', number]
  const cycle: Step = ['cycle']
  const turn = (f: ReturnType<typeof createConsole>, step: Step) =>
    step[0] === 'cycle' ? f.c.modes.cycleMode() : f.c.modes.setMode(step[1])
  // Each row first turns the knob to its starting angle and mode, then takes one step.
  it.each<[Step[], number, number, Step, number, string]>([
    [[], 180, 3, cycle, 315, 'MODE CHANGED: SHUTDOWN'],
    [[cycle], 315, 0, cycle, 360, 'MODE CHANGED: RESTART'],
    [[cycle, cycle], 360, 1, cycle, 405, 'MODE CHANGED: SLEEP'],
    [[cycle, cycle, cycle], 405, 2, cycle, 540, 'MODE CHANGED: ALARM'],
    [[], 180, 3, ['set', 1], 0, 'MODE SET: RESTART'],
    [[['set', 1]], 0, 1, ['set', 3], -180, 'MODE SET: ALARM'],
    [[], 180, 3, ['set', 2], 45, 'MODE SET: SLEEP'],
    [[], 180, 3, ['set', 3], 180, 'MODE SET: ALARM'],
  ])(
    'after %j at %i (mode %i), %j turns to %i and logs %s',
    (before, from, mode, step, to, line) => {
      const f = createConsole()
      before.forEach((earlier) => turn(f, earlier))
      expect([f.c.modes.knobAngle.value, f.c.modes.modeIndex.value]).toEqual([from, mode])
      f.journal.length = 0
      turn(f, step)
      expect(f.c.modes.knobAngle.value).toBe(to)
      expect(messages(f.c).at(-1)).toBe(line)
      expect(f.journal).toEqual(['switch'])
    },
  )

  it('starts in alarm mode and comes back to it after four cycles, a full turn on', () => {
    const f = createConsole()
    expect([
      f.c.modes.currentMode.value,
      f.c.modes.isAlarmMode.value,
      f.c.modes.knobAngle.value,
    ]).toEqual(['alarm', true, 180])
    const modes: string[] = []
    for (let i = 0; i < 4; i++) {
      f.c.modes.cycleMode()
      modes.push(f.c.modes.currentMode.value)
    }
    expect(modes).toEqual(['shutdown', 'restart', 'sleep', 'alarm'])
    expect(f.c.modes.knobAngle.value).toBe(540)
    expect(messages(f.c).slice(1)).toEqual([
      'MODE CHANGED: SHUTDOWN',
      'MODE CHANGED: RESTART',
      'MODE CHANGED: SLEEP',
      'MODE CHANGED: ALARM',
    ])
  })

  it('turns by at most half a turn, however far the angle has run', () => {
    const f = createConsole()
    let previous = f.c.modes.knobAngle.value
    for (let i = 0; i < 400; i++) {
      if (i % 3 === 0) f.c.modes.setMode((i * 7) % 4)
      else f.c.modes.cycleMode()
      const turn = f.c.modes.knobAngle.value - previous
      expect(turn).toBeGreaterThanOrEqual(-180)
      expect(turn).toBeLessThanOrEqual(179)
      const marker = f.c.modes.modeIndex.value === 3 ? 180 : (f.c.modes.modeIndex.value - 1) * 45
      expect((((f.c.modes.knobAngle.value - marker) % 360) + 360) % 360).toBe(0)
      previous = f.c.modes.knobAngle.value
    }
    expect(Math.abs(f.c.modes.knobAngle.value)).toBeGreaterThan(3600)
  })

  it('is locked while a sequence is armed: the cue plays, nothing else', () => {
    const f = createConsole()
    typeEntry(f, '10')
    f.c.sequence.engageStart()
    const log = [...f.c.log.eventLog.value]
    f.journal.length = 0
    f.c.modes.cycleMode()
    f.c.modes.setMode(0)
    expect([f.c.modes.modeIndex.value, f.c.modes.knobAngle.value]).toEqual([3, 180])
    expect(f.c.log.eventLog.value).toEqual(log)
    expect(f.journal).toEqual(['switch', 'switch'])
  })
})
