import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, silenceConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const MODES = { shutdown: 0, restart: 1, sleep: 2, alarm: 3 } as const

/** A 35 s countdown in the mode, run up to its 30-second warning. */
async function atWarning(mode: keyof typeof MODES, window: { visible: boolean; focused: boolean }) {
  const f = createConsole()
  f.c.setMode(MODES[mode])
  typeEntry(f, '35')
  f.c.engageStart()
  f.presence.set(window.visible, window.focused)
  await vi.advanceTimersByTimeAsync(5000)
  expect(f.c.remainingSeconds.value).toBe(30)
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

  it('Abort on the desktop aborts as ABORT does; the power action never comes', async () => {
    const f = await atWarning('shutdown', { visible: false, focused: false })
    f.journal.length = 0
    f.host.answerWarning('abort')
    await vi.advanceTimersByTimeAsync(0)
    expect(messages(f.c).at(-1)).toBe('OPERATION ABORTED.')
    expect(f.journal).toEqual(['switch_2'])
    expect(f.c.sequenceActive.value).toBe(false)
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
    { what: 'pause', act: (f: ReturnType<typeof createConsole>) => f.c.togglePause() },
    { what: 'abort', act: (f: ReturnType<typeof createConsole>) => f.c.abortOrSilence() },
    {
      what: 'window shown',
      act: (f: ReturnType<typeof createConsole>) => f.presence.set(true, false),
    },
    {
      what: 'window focused',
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

  it('with no notification service: one console line, and the countdown goes on', async () => {
    const { warn, error } = silenceConsole()
    const f = createConsole()
    f.host.fail('warnPowerAction', 'org.freedesktop.DBus.Error.ServiceUnknown')
    f.c.setMode(MODES.shutdown)
    typeEntry(f, '31')
    f.c.engageStart()
    f.presence.set(false, false)
    await vi.advanceTimersByTimeAsync(32_000)
    expect(warn.mock.calls).toEqual([
      ['Power warning failed:', 'org.freedesktop.DBus.Error.ServiceUnknown'],
    ])
    expect(error).not.toHaveBeenCalled()
    expect(f.host.calls.at(-1)).toEqual(['executeAction', 'shutdown'])
  })
})
