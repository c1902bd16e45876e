import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, settle, silenceConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const MODES = { shutdown: 0, restart: 1, sleep: 2, alarm: 3 } as const

/** A 35 s countdown in the mode, run up to its 30-second warning. */
async function atWarning(mode: keyof typeof MODES, window: { visible: boolean; focused: boolean }) {
  const f = createConsole()
  f.c.modes.setMode(MODES[mode])
  typeEntry(f, '35')
  f.c.sequence.engageStart()
  await settle()
  f.presence.set(window.visible, window.focused)
  await vi.advanceTimersByTimeAsync(5000)
  expect(f.c.sequence.remainingSeconds.value).toBe(30)
  return f
}

const warnings = (f: ReturnType<typeof createConsole>) =>
  f.host.calls.filter(([name]) => name === 'warnPowerAction' || name === 'withdrawPowerWarning')

describe('power warning on the desktop', () => {
  const cases = [
    { mode: 'shutdown', visible: false, focused: false, warned: true },
    { mode: 'restart', visible: true, focused: false, warned: true },
    { mode: 'sleep', visible: false, focused: false, warned: true },
    { mode: 'shutdown', visible: true, focused: true, warned: false },
    { mode: 'alarm', visible: false, focused: false, warned: false },
  ] as const

  it.each(cases)(
    '$mode, visible $visible, focused $focused: warned $warned',
    async ({ mode, visible, focused, warned }) => {
      const f = await atWarning(mode, { visible, focused })
      expect(warnings(f)).toEqual(warned ? [['warnPowerAction', mode, 30]] : [])
    },
  )

  type Step = 'hide' | 'blur' | 'back' | 'pause' | 'resume' | 'close'
  /**
   * A 35 s countdown with the person at the console; each step is taken at its seconds left, then
   * the countdown runs on to its last second.
   */
  async function runSteps(mode: keyof typeof MODES, steps: [number, Step][]) {
    const f = createConsole()
    f.c.modes.setMode(MODES[mode])
    typeEntry(f, '35')
    f.c.sequence.engageStart()
    await settle()
    for (const [at, step] of steps) {
      while (f.c.sequence.remainingSeconds.value > at) await vi.advanceTimersByTimeAsync(1000)
      if (step === 'hide') f.presence.set(false, false)
      else if (step === 'blur') f.presence.set(true, false)
      else if (step === 'back') f.presence.set(true, true)
      else if (step === 'close') f.host.answerWarning('dismissed')
      else f.c.sequence.togglePause()
      await vi.advanceTimersByTimeAsync(0)
    }
    while (f.c.sequence.remainingSeconds.value > 1) await vi.advanceTimersByTimeAsync(1000)
    return f
  }

  const orders: {
    what: string
    mode?: keyof typeof MODES
    steps: [number, Step][]
    want: unknown[]
  }[] = [
    {
      what: 'hidden before 30: at 30',
      steps: [[33, 'hide']],
      want: [['warnPowerAction', 'shutdown', 30]],
    },
    { what: 'TRAY at 28', steps: [[28, 'hide']], want: [['warnPowerAction', 'shutdown', 28]] },
    {
      what: 'focus lost at 25',
      steps: [[25, 'blur']],
      want: [['warnPowerAction', 'shutdown', 25]],
    },
    {
      what: 'hidden at 12, back at 11, hidden again at 8',
      steps: [
        [12, 'hide'],
        [11, 'back'],
        [8, 'hide'],
      ],
      want: [
        ['warnPowerAction', 'shutdown', 12],
        ['withdrawPowerWarning'],
        ['warnPowerAction', 'shutdown', 8],
      ],
    },
    {
      what: 'hidden at 25, shown but not focused at 20: still warned',
      steps: [
        [25, 'hide'],
        [20, 'blur'],
      ],
      want: [['warnPowerAction', 'shutdown', 25]],
    },
    {
      what: 'not focused at 25, hidden at 20, focused at 10',
      steps: [
        [25, 'blur'],
        [20, 'hide'],
        [10, 'back'],
      ],
      want: [['warnPowerAction', 'shutdown', 25], ['withdrawPowerWarning']],
    },
    {
      what: 'closed by the user, in view at 20, not focused at 15: warned again',
      steps: [
        [33, 'hide'],
        [29, 'close'],
        [20, 'back'],
        [15, 'blur'],
      ],
      want: [
        ['warnPowerAction', 'shutdown', 30],
        ['warnPowerAction', 'shutdown', 15],
      ],
    },
    {
      what: 'closed by the user: not shown again each second',
      steps: [
        [33, 'hide'],
        [29, 'close'],
        [5, 'hide'],
      ],
      want: [['warnPowerAction', 'shutdown', 30]],
    },
    {
      what: 'paused at 20 while away, resumed while away',
      steps: [
        [33, 'hide'],
        [20, 'pause'],
        [20, 'resume'],
      ],
      want: [
        ['warnPowerAction', 'shutdown', 30],
        ['withdrawPowerWarning'],
        ['warnPowerAction', 'shutdown', 20],
      ],
    },
    {
      what: 'hidden while paused at 20: at the resume',
      steps: [
        [20, 'pause'],
        [20, 'hide'],
        [20, 'resume'],
      ],
      want: [['warnPowerAction', 'shutdown', 20]],
    },
    { what: 'hidden at 00:00:00, a tick before the action', steps: [[0, 'hide']], want: [] },
    { what: 'alarm mode, hidden at 28', mode: 'alarm', steps: [[28, 'hide']], want: [] },
  ]

  it.each(orders)('whichever comes last: $what', async ({ mode, steps, want }) => {
    const f = await runSteps(mode ?? 'shutdown', steps)
    expect(warnings(f)).toEqual(want)
  })

  it('a late warning brings no double beep of its own: that marks the 30 s point', async () => {
    const f = await runSteps('shutdown', [[28, 'hide']])
    // The schedule's own: two at 30, one each from 10 down to 1.
    expect(f.journal.filter((sound) => sound === 'beep')).toHaveLength(2 + 10)
  })

  it('Abort on the desktop aborts as ABORT does; the power action never comes', async () => {
    const f = await atWarning('shutdown', { visible: false, focused: false })
    f.journal.length = 0
    f.host.answerWarning('abort')
    await vi.advanceTimersByTimeAsync(0)
    expect(messages(f.c).at(-1)).toBe('OPERATION ABORTED.')
    expect(f.journal).toEqual(['switch_2'])
    expect(f.c.sequence.sequenceActive.value).toBe(false)
    await vi.advanceTimersByTimeAsync(40_000)
    expect(f.host.calls.map(([name]) => name)).not.toContain('executeAction')
    // The desktop took its notification away itself: nothing to withdraw.
    expect(warnings(f)).toEqual([['warnPowerAction', 'shutdown', 30]])
  })

  it('a dismissed warning leaves the countdown running to its action', async () => {
    const f = await atWarning('shutdown', { visible: false, focused: false })
    f.host.answerWarning('dismissed')
    await vi.advanceTimersByTimeAsync(31_000)
    expect(f.host.calls.at(-1)).toEqual(['executeAction', 'shutdown'])
    expect(messages(f.c)).not.toContain('OPERATION ABORTED.')
  })

  const withdrawals = [
    { what: 'pause', act: (f: ReturnType<typeof createConsole>) => f.c.sequence.togglePause() },
    { what: 'abort', act: (f: ReturnType<typeof createConsole>) => f.c.sequence.abortOrSilence() },
    {
      what: 'window shown and focused',
      act: (f: ReturnType<typeof createConsole>) => f.presence.set(true, true),
    },
  ]

  it.each(withdrawals)(
    'is withdrawn on $what, and a late Abort then does nothing',
    async ({ act }) => {
      const f = await atWarning('shutdown', { visible: false, focused: false })
      act(f)
      await vi.advanceTimersByTimeAsync(0)
      expect(warnings(f)).toEqual([['warnPowerAction', 'shutdown', 30], ['withdrawPowerWarning']])
      const logged = messages(f.c)
      f.host.answerWarning('abort')
      await vi.advanceTimersByTimeAsync(0)
      expect(messages(f.c)).toEqual(logged)
    },
  )

  it('is withdrawn when the action runs', async () => {
    const f = await atWarning('restart', { visible: false, focused: false })
    await vi.advanceTimersByTimeAsync(31_000)
    expect(warnings(f).at(-1)).toEqual(['withdrawPowerWarning'])
    expect(f.host.calls.filter(([name]) => name === 'executeAction')).toEqual([
      ['executeAction', 'restart'],
    ])
  })

  it('a notification service that comes back gets the warning within a second', async () => {
    const { warn } = silenceConsole()
    const f = createConsole({ away: true })
    f.host.fail('warnPowerAction', 'org.freedesktop.DBus.Error.ServiceUnknown')
    f.c.modes.setMode(MODES.shutdown)
    typeEntry(f, '31')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(4500)
    const refused = warnings(f).length
    expect(refused).toBeGreaterThanOrEqual(3)
    f.host.recover('warnPowerAction')
    await vi.advanceTimersByTimeAsync(1000)
    expect(warnings(f)).toHaveLength(refused + 1)
    // Shown now: not asked again, and its Abort aborts.
    await vi.advanceTimersByTimeAsync(3000)
    expect(warnings(f)).toHaveLength(refused + 1)
    f.host.answerWarning('abort')
    await vi.advanceTimersByTimeAsync(0)
    expect(messages(f.c).at(-1)).toBe('OPERATION ABORTED.')
    expect(warn).toHaveBeenCalledTimes(1)
  })

  it('with no notification service: one console line, and the countdown goes on', async () => {
    const { warn, error } = silenceConsole()
    const f = createConsole()
    f.host.fail('warnPowerAction', 'org.freedesktop.DBus.Error.ServiceUnknown')
    f.c.modes.setMode(MODES.shutdown)
    typeEntry(f, '31')
    f.c.sequence.engageStart()
    f.presence.set(false, false)
    await vi.advanceTimersByTimeAsync(32_000)
    expect(warn.mock.calls).toEqual([
      ['Power warning failed:', 'org.freedesktop.DBus.Error.ServiceUnknown'],
    ])
    expect(error).not.toHaveBeenCalled()
    expect(f.host.calls.at(-1)).toEqual(['executeAction', 'shutdown'])
  })
})
