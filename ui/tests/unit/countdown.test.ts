import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, recordLog, settle, silenceConsole, typeEntry } from './fakes'
import type { ConsoleController } from '../../src/controller'
import { PERMISSION_FRESH_MS } from '../../src/controller/power-permission'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const stateOf = (c: ConsoleController) =>
  c.sequence.alarmRinging.value
    ? 'Ringing'
    : c.sequence.sequencePaused.value
      ? 'Paused'
      : c.sequence.sequenceActive.value
        ? 'Running'
        : 'Idle'

function powerMode(f: ReturnType<typeof createConsole>, index = 0) {
  f.c.modes.setMode(index)
  f.journal.length = 0
}

describe('countdown', () => {
  it('one second in shutdown mode: zero shown for a tick, then the host is asked', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '1')
    f.c.sequence.engageStart()
    expect(f.c.display.displayText.value).toBe('00:00:01')
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.display.displayText.value).toBe('00:00:00')
    expect(f.journal).toEqual(['switch_2'])
    expect(f.host.calls).toEqual([])
    await vi.advanceTimersByTimeAsync(1000)
    expect(messages(f.c).at(-1)).toBe('TIMER ELAPSED. EXECUTING...')
    expect(f.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(f.c.display.displayText.value).toBe('00:00:01')
    expect(stateOf(f.c)).toBe('Idle')
    expect(vi.getTimerCount()).toBe(0)
  })

  it('warns a 35 s power sequence at 30 and 10..1 and acts 36 s after the start', async () => {
    const f = createConsole()
    powerMode(f, 1)
    typeEntry(f, '35')
    f.c.sequence.engageStart()
    f.journal.length = 0
    const beeps: [number, number, string][] = []
    const flashes: [number, string][] = []
    for (let elapsed = 100; elapsed <= 35_000; elapsed += 100) {
      await vi.advanceTimersByTimeAsync(100)
      for (const sound of f.journal.splice(0))
        beeps.push([elapsed, f.c.sequence.remainingSeconds.value, sound])
      const flash = f.c.display.flashDouble.value
        ? 'double'
        : f.c.display.flashSingle.value
          ? 'single'
          : ''
      if (flash && elapsed % 1000 === 0) flashes.push([f.c.sequence.remainingSeconds.value, flash])
    }
    expect(beeps).toEqual([
      [5000, 30, 'beep'],
      [5200, 30, 'beep'],
      ...[10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map((left) => [35_000 - left * 1000, left, 'beep']),
    ])
    expect(flashes).toEqual([
      [30, 'double'],
      ...[10, 9, 8, 7, 6, 5, 4, 3, 2, 1].map((left) => [left, 'single']),
    ])
    expect(f.host.calls).toEqual([])
    await vi.advanceTimersByTimeAsync(999)
    expect(f.host.calls).toEqual([])
    await vi.advanceTimersByTimeAsync(1)
    expect(f.host.calls).toEqual([['executeAction', 'restart']])
  })

  it.each([
    // The planned moment, 34 s in.
    ['across the 30-second mark', '33', ['beep', 'beep'], 34_000],
    // The moment passed while held still: at once when the page runs again, 6 s in.
    ['across 00:00:00', '3', [], 6000],
  ])('a page held still %s keeps the moment the start planned', async (_, entry, beeps, actsAt) => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, entry)
    const started = Date.now()
    const actedAt: number[] = []
    const act = f.host.host.executeAction
    f.host.host.executeAction = (action) => {
      actedAt.push(Date.now() - started)
      return act(action)
    }
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(1000)
    f.journal.length = 0
    // Held still for 4 s: the clock goes on while no timer runs; the due tick fires at 6 s.
    vi.setSystemTime(Date.now() + 4000)
    await vi.advanceTimersByTimeAsync(1300)
    expect(f.journal).toEqual(beeps)
    await vi.advanceTimersByTimeAsync(40_000)
    expect(actedAt).toEqual([actsAt])
  })

  it('double-beeps at 30 s: beep now and again 200 ms later, even after an abort', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '31')
    f.c.sequence.engageStart()
    f.journal.length = 0
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.journal).toEqual(['beep'])
    f.c.sequence.abortOrSilence()
    await vi.advanceTimersByTimeAsync(199)
    expect(f.journal).toEqual(['beep', 'switch_2'])
    await vi.advanceTimersByTimeAsync(1)
    expect(f.journal).toEqual(['beep', 'switch_2', 'beep'])
  })

  it.each([
    ['30', 10],
    ['10', 9],
  ])('a start at %s s flashes at once but beeps only from a decrement', async (entry, beeps) => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, entry)
    f.c.sequence.engageStart()
    await settle()
    f.journal.length = 0
    const atStart = entry === '30' ? f.c.display.flashDouble.value : f.c.display.flashSingle.value
    expect(atStart).toBe(true)
    await vi.advanceTimersByTimeAsync(Number(entry) * 1000 + 500)
    expect(f.journal.filter((s) => s === 'beep')).toHaveLength(beeps)
  })

  it('with beeps off the display still flashes, silently', async () => {
    const f = createConsole()
    powerMode(f)
    f.c.settings.toggleBeeps()
    typeEntry(f, '31')
    f.c.sequence.engageStart()
    f.journal.length = 0
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.display.flashDouble.value).toBe(true)
    await vi.advanceTimersByTimeAsync(21_000)
    expect(f.c.display.flashSingle.value).toBe(true)
    await vi.advanceTimersByTimeAsync(10_000)
    expect(f.journal).toEqual([])
  })

  it('in alarm mode: no tick beeps, no double flash, rings 36 s after the start until silenced', async () => {
    const f = createConsole()
    typeEntry(f, '35')
    f.c.sequence.engageStart()
    f.journal.length = 0
    const log = recordLog(f.c)
    let doubleSeen = false
    for (let s = 0; s < 35; s++) {
      await vi.advanceTimersByTimeAsync(1000)
      doubleSeen ||= f.c.display.flashDouble.value
      expect(f.c.display.flashSingle.value).toBe(false)
    }
    expect(doubleSeen).toBe(false)
    expect(f.journal).toEqual([])
    await vi.advanceTimersByTimeAsync(1000)
    expect(stateOf(f.c)).toBe('Ringing')
    expect(f.journal).toEqual(['alarm'])
    expect(f.player('alarm').plays).toEqual([{ currentTime: 0.5, volume: 1 }])
    expect(log).toEqual(['ALARM TRIGGERED!'])
    expect([f.c.display.displayText.value, f.c.display.flashSingle.value]).toEqual([
      '00:00:00',
      true,
    ])
    // The timer keeps firing while ringing, and nothing more happens.
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.journal).toEqual(['alarm'])
    expect(vi.getTimerCount()).toBe(1)
    f.c.sequence.abortOrSilence()
    expect(log).toEqual(['ALARM TRIGGERED!', 'ALARM SILENCED.'])
    expect(stateOf(f.c)).toBe('Idle')
    expect(f.player('alarm').pauses).toBe(1)
    expect(f.player('alarm').currentTime).toBe(0)
    expect([f.c.display.flashSingle.value, vi.getTimerCount()]).toEqual([false, 0])
  })

  it('while ringing, ENT, ENGAGE START and P only sound', async () => {
    const f = createConsole()
    typeEntry(f, '1')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(2000)
    expect(stateOf(f.c)).toBe('Ringing')
    const log = [...f.c.log.eventLog.value]
    f.journal.length = 0
    f.c.keypad.pressEnter()
    f.c.sequence.engageStart()
    f.c.sequence.togglePause()
    expect(f.journal).toEqual(['click', 'switch_2', 'switch_2'])
    expect(f.c.log.eventLog.value).toEqual(log)
    expect(stateOf(f.c)).toBe('Ringing')
  })

  it('a refused alarm still rings (flashing) and can be silenced', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    const refusal = new DOMException('denied', 'NotAllowedError')
    f.player('alarm').refuse(refusal)
    typeEntry(f, '1')
    f.c.keypad.pressEnter()
    await vi.advanceTimersByTimeAsync(2000)
    expect(error).toHaveBeenCalledWith('Alarm baslatma hatasi:', refusal)
    expect([stateOf(f.c), f.c.display.flashSingle.value]).toEqual(['Ringing', true])
    f.c.sequence.abortOrSilence()
    expect(messages(f.c).at(-1)).toBe('ALARM SILENCED.')
  })

  it('pause discards the part second; resume ticks a full second later', async () => {
    const f = createConsole()
    typeEntry(f, '8')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(3000)
    expect(f.c.display.displayText.value).toBe('00:00:05')
    await vi.advanceTimersByTimeAsync(600)
    f.c.sequence.togglePause()
    expect(stateOf(f.c)).toBe('Paused')
    expect(vi.getTimerCount()).toBe(0)
    expect(messages(f.c).at(-1)).toBe('SEQUENCE HALTED.')
    await vi.advanceTimersByTimeAsync(10_000)
    expect(f.c.display.displayText.value).toBe('00:00:05')
    f.c.sequence.togglePause()
    expect(messages(f.c).at(-1)).toBe('SEQUENCE RESUMED.')
    await vi.advanceTimersByTimeAsync(999)
    expect(f.c.sequence.remainingSeconds.value).toBe(5)
    await vi.advanceTimersByTimeAsync(1)
    expect(f.c.sequence.remainingSeconds.value).toBe(4)
  })

  it('a paused power sequence does not flash, and ENT or ENGAGE START resume it', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '7')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(2000)
    expect(f.c.display.flashSingle.value).toBe(true)
    f.c.sequence.togglePause()
    expect(f.c.display.flashSingle.value).toBe(false)
    f.c.keypad.pressEnter()
    expect([stateOf(f.c), messages(f.c).at(-1)]).toEqual(['Running', 'SEQUENCE RESUMED.'])
    f.c.sequence.togglePause()
    f.c.sequence.engageStart()
    expect([stateOf(f.c), messages(f.c).at(-1)]).toEqual(['Running', 'SEQUENCE RESUMED.'])
  })

  it('pausing between zero and expiry delays expiry to a tick after the resume', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '2')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(2500)
    expect(f.c.display.displayText.value).toBe('00:00:00')
    f.c.sequence.togglePause()
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.host.calls).toEqual([])
    f.c.sequence.togglePause()
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.host.calls).toEqual([['executeAction', 'shutdown']])
  })

  it.each([
    ['Idle', 0, []],
    ['Running', 1, ['OPERATION ABORTED.']],
    ['Paused', 2, ['OPERATION ABORTED.']],
  ])('abort in %s', async (_state, steps, lines) => {
    const f = createConsole()
    typeEntry(f, '45')
    if (steps >= 1) f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(3000)
    if (steps >= 2) f.c.sequence.togglePause()
    const log = recordLog(f.c)
    f.journal.length = 0
    f.c.sequence.abortOrSilence()
    expect(log).toEqual(lines)
    expect(f.journal).toEqual(['switch_2'])
    expect(stateOf(f.c)).toBe('Idle')
    expect([f.c.sequence.remainingSeconds.value, vi.getTimerCount()]).toEqual([0, 0])
    expect([f.c.display.flashDouble.value, f.c.display.flashSingle.value]).toEqual([false, false])
    expect(f.c.display.displayText.value).toBe('00:00:45')
  })

  it('refuses an empty or zero entry silently, but with the cue', () => {
    const f = createConsole()
    f.c.sequence.engageStart()
    typeEntry(f, '000')
    f.c.keypad.pressEnter()
    expect(f.journal).toEqual(['click'])
    expect(messages(f.c)).toEqual(['SYSTEM INITIALIZED...', 'READY FOR INPUT.'])
    expect(stateOf(f.c)).toBe('Idle')
  })

  it('a second start is ignored and one timer runs', async () => {
    const f = createConsole()
    typeEntry(f, '20')
    f.c.sequence.engageStart()
    const log = recordLog(f.c)
    f.c.sequence.engageStart()
    f.c.keypad.pressEnter()
    expect(log).toEqual([])
    expect(vi.getTimerCount()).toBe(1)
    await vi.advanceTimersByTimeAsync(3000)
    expect(f.c.sequence.remainingSeconds.value).toBe(17)
  })

  it('logs the start lines and leaves the buffer for the next run', async () => {
    const f = createConsole()
    powerMode(f, 2)
    typeEntry(f, '2')
    const log = recordLog(f.c)
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(3000)
    expect(log).toEqual([
      'COUNTDOWN COMMENCED: 00:00:02',
      'ARMED FOR: SLEEP',
      'TIMER ELAPSED. EXECUTING...',
    ])
    expect(f.c.keypad.entryBuffer.value).toBe('2')
    expect(f.host.calls).toEqual([['executeAction', 'sleep']])
  })

  it('a rejected power action logs its failure after the console went idle', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    powerMode(f)
    f.host.fail('executeAction', 'Failed to execute command: No such file or directory')
    typeEntry(f, '1')
    f.c.sequence.engageStart()
    await settle()
    const log = recordLog(f.c)
    await vi.advanceTimersByTimeAsync(2000)
    expect(log).toEqual(['TIMER ELAPSED. EXECUTING...', 'ERROR: ACTION FAILED.'])
    expect(error).toHaveBeenCalledWith(
      'Action failed:',
      'Failed to execute command: No such file or directory',
    )
    expect(stateOf(f.c)).toBe('Idle')
    expect(f.c.display.displayText.value).toBe('00:00:01')
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.host.calls).toHaveLength(1)
  })

  it.each([
    [
      'refused after 15 s',
      15_000,
      'reject',
      ['AWAITING AUTHORIZATION...', 'ERROR: ACTION FAILED.'],
    ],
    ['authorised after 15 s', 15_000, 'resolve', ['AWAITING AUTHORIZATION...']],
    ['refused after 9 s', 9_000, 'reject', ['ERROR: ACTION FAILED.']],
  ] as const)(
    'a power command %s: the wait is logged once past 10 s, and its end is still heard',
    async (_, endsAfterMs, end, lines) => {
      silenceConsole()
      const f = createConsole()
      powerMode(f)
      let endCommand: (ok: boolean) => void = () => {}
      f.host.host.executeAction = (action) => {
        f.host.calls.push(['executeAction', action])
        return new Promise((resolve, reject) => {
          endCommand = (ok) => (ok ? resolve('Shutting down') : reject('Access denied'))
        })
      }
      typeEntry(f, '1')
      f.c.sequence.engageStart()
      await settle()
      await vi.advanceTimersByTimeAsync(2000)
      const log = recordLog(f.c)
      await vi.advanceTimersByTimeAsync(endsAfterMs)
      endCommand(end === 'resolve')
      await vi.advanceTimersByTimeAsync(30_000)
      expect(log).toEqual(lines)
      expect(f.host.calls).toEqual([['executeAction', 'shutdown']])
    },
  )

  it('plays each cue before testing its guard', () => {
    const f = createConsole()
    f.c.sequence.togglePause()
    f.c.sequence.abortOrSilence()
    f.c.sequence.engageStart()
    f.c.keypad.pressEnter()
    expect(f.journal).toEqual(['switch_2', 'switch_2', 'switch_2', 'click'])
    expect(messages(f.c)).toHaveLength(2)
  })

  it('starts the largest entry as 100:40:39', () => {
    const f = createConsole()
    typeEntry(f, '999999')
    f.c.sequence.engageStart()
    expect(f.c.sequence.remainingSeconds.value).toBe(362439)
    expect(f.c.display.displayText.value).toBe('100:40:39')
  })
})

describe('asking the system before arming a power action', () => {
  // The knob reaching the mode asked; the answer is in when START is pressed.
  it.each([
    ['yes', ['COUNTDOWN COMMENCED: 00:00:05', 'ARMED FOR: RESTART'], 'Running'],
    [
      'challenge',
      [
        'COUNTDOWN COMMENCED: 00:00:05',
        'ARMED FOR: RESTART',
        'NOTICE: RESTART NEEDS AUTHORIZATION.',
      ],
      'Running',
    ],
    ['no', ['DENIED: RESTART NOT PERMITTED HERE.'], 'Idle'],
    ['na', ['DENIED: RESTART NOT PERMITTED HERE.'], 'Idle'],
    // No logind to ask: armed as always.
    ['unknown', ['COUNTDOWN COMMENCED: 00:00:05', 'ARMED FOR: RESTART'], 'Running'],
  ])('known at START, the system says %s', async (answer, lines, state) => {
    const f = createConsole()
    f.host.state.permission = answer
    powerMode(f, 1)
    await settle()
    typeEntry(f, '5')
    const log = recordLog(f.c)
    f.c.sequence.engageStart()
    expect(stateOf(f.c)).toBe(state)
    await settle()
    expect(f.host.asked).toEqual(['restart'])
    expect(log).toEqual(lines)
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.display.displayText.value).toBe(state === 'Running' ? '00:00:04' : '00:00:05')
    await vi.advanceTimersByTimeAsync(6000)
    expect(f.host.calls).toEqual(state === 'Running' ? [['executeAction', 'restart']] : [])
  })

  // START as the knob comes to the mode, before the answer: armed at once from the press, and the
  // answer acts on the sequence when it comes.
  it.each([
    ['yes', [], 'Running'],
    ['challenge', ['NOTICE: SHUTDOWN NEEDS AUTHORIZATION.'], 'Running'],
    ['no', ['DENIED: SHUTDOWN NOT PERMITTED HERE.'], 'Idle'],
  ])('answered 1.5 s after START, the system says %s', async (answer, lines, state) => {
    const f = createConsole({ hostReplyMs: 1500 })
    f.host.state.permission = answer
    powerMode(f)
    typeEntry(f, '5')
    const log = recordLog(f.c)
    f.c.sequence.engageStart()
    expect(stateOf(f.c)).toBe('Running')
    await vi.advanceTimersByTimeAsync(1499)
    expect(f.c.display.displayText.value).toBe('00:00:04')
    await vi.advanceTimersByTimeAsync(1)
    expect(log).toEqual(['COUNTDOWN COMMENCED: 00:00:05', 'ARMED FOR: SHUTDOWN', ...lines])
    expect(f.host.asked).toEqual(['shutdown'])
    expect(stateOf(f.c)).toBe(state)
    await vi.advanceTimersByTimeAsync(10_000)
    expect(f.host.calls).toEqual(state === 'Running' ? [['executeAction', 'shutdown']] : [])
    expect(f.host.awakeHolds).toEqual(['hold', 'release'])
  })

  it('presses while the answer is on its way act at once and in order', async () => {
    const f = createConsole({ hostReplyMs: 1500 })
    powerMode(f)
    typeEntry(f, '3')
    const actedAt: number[] = []
    const act = f.host.host.executeAction
    const pressedAt = Date.now()
    f.host.host.executeAction = (action) => {
      actedAt.push(Date.now() - pressedAt)
      return act(action)
    }
    // START, the knob turned, a preset and START again: the first START armed, the rest find the
    // console armed.
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(300)
    f.c.modes.cycleMode()
    f.c.keypad.loadPreset(15)
    f.c.sequence.engageStart()
    // P and P again, 1 s apart, still before the answer: paused for that second.
    await vi.advanceTimersByTimeAsync(300)
    f.c.sequence.togglePause()
    expect(stateOf(f.c)).toBe('Paused')
    await vi.advanceTimersByTimeAsync(1000)
    f.c.sequence.togglePause()
    await vi.advanceTimersByTimeAsync(10_000)
    expect(messages(f.c).filter((line) => line.startsWith('ARMED FOR'))).toEqual([
      'ARMED FOR: SHUTDOWN',
    ])
    expect(f.c.modes.currentMode.value).toBe('shutdown')
    expect(f.c.keypad.entryBuffer.value).toBe('3')
    // Three seconds and the acting tick from the press, plus the second paused and the part of a
    // second elapsed at P, which a pause drops as always.
    expect(actedAt).toHaveLength(1)
    expect(actedAt[0]).toBe(4000 + 1000 + 600)
  })

  it('an abort before the answer: a refusal that comes after it says nothing', async () => {
    const f = createConsole({ hostReplyMs: 1500 })
    f.host.state.permission = 'no'
    powerMode(f)
    typeEntry(f, '5')
    f.c.sequence.engageStart()
    f.c.sequence.abortOrSilence()
    const log = recordLog(f.c)
    await vi.advanceTimersByTimeAsync(10_000)
    expect(log).toEqual([])
    expect(f.host.calls).toEqual([])
  })

  it('an answer after the 30 s mark still gives the double beep', async () => {
    const f = createConsole({ hostReplyMs: 4000, away: true })
    powerMode(f)
    typeEntry(f, '32')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(1999)
    expect(f.journal).toEqual(['switch_2'])
    await vi.advanceTimersByTimeAsync(1)
    expect(f.c.sequence.remainingSeconds.value).toBe(30)
    await vi.advanceTimersByTimeAsync(2500)
    expect(f.journal).toEqual(['switch_2', 'beep', 'beep'])
  })

  it('a stale answer is asked again at START, which arms at once', async () => {
    const f = createConsole({ hostReplyMs: 300 })
    f.host.state.permission = 'no'
    powerMode(f)
    await vi.advanceTimersByTimeAsync(300 + PERMISSION_FRESH_MS)
    typeEntry(f, '5')
    f.c.sequence.engageStart()
    expect(stateOf(f.c)).toBe('Running')
    await vi.advanceTimersByTimeAsync(300)
    expect(f.host.asked).toEqual(['shutdown', 'shutdown'])
    expect(messages(f.c).at(-1)).toBe('DENIED: SHUTDOWN NOT PERMITTED HERE.')
    expect(stateOf(f.c)).toBe('Idle')
    // Fresh again: the next START is refused at once, and asks nothing.
    f.c.sequence.engageStart()
    expect(stateOf(f.c)).toBe('Idle')
    expect(f.host.asked).toHaveLength(2)
  })

  it('a question that fails arms as always; alarm mode and a resume ask nothing', async () => {
    const { warn } = silenceConsole()
    const f = createConsole()
    f.host.fail('powerPermission', 'unknown command `power_permission`')
    powerMode(f)
    typeEntry(f, '9')
    f.c.sequence.engageStart()
    await settle()
    expect(stateOf(f.c)).toBe('Running')
    expect(warn.mock.calls).toEqual([
      ['Power permission check failed:', 'unknown command `power_permission`'],
    ])
    f.c.sequence.togglePause()
    f.c.sequence.togglePause()
    f.c.sequence.abortOrSilence()
    f.c.modes.setMode(3)
    f.c.sequence.engageStart()
    expect(stateOf(f.c)).toBe('Running')
    expect(f.host.asked).toEqual(['shutdown'])
  })
})

describe("the host's plan of the moment", () => {
  it('follows arm, pause, resume and abort with the moment the last tick falls', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '35')
    const armedAt = Date.now()
    f.c.sequence.engageStart()
    await settle()
    // 35 ticks to 00:00:00, one more to act.
    expect(f.host.plans).toEqual([{ mode: 'shutdown', at: armedAt + 36_000 }])
    await vi.advanceTimersByTimeAsync(5000)
    f.c.sequence.togglePause()
    expect(f.host.plans.at(-1)).toBeNull()
    await vi.advanceTimersByTimeAsync(10_000)
    const resumedAt = Date.now()
    f.c.sequence.togglePause()
    expect(f.host.plans.at(-1)).toEqual({ mode: 'shutdown', at: resumedAt + 31_000 })
    f.c.sequence.abortOrSilence()
    expect(f.host.plans.at(-1)).toBeNull()
    expect(f.host.plans).toHaveLength(4)
  })

  it("the warning's Abort, answered by the host, aborts as ABORT does", async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '40')
    f.c.sequence.engageStart()
    await settle()
    const log = recordLog(f.c)
    f.host.answerPlan('abort')
    await settle()
    expect(f.c.sequence.sequenceActive.value).toBe(false)
    expect(log).toEqual(['OPERATION ABORTED.'])
    expect(f.journal.at(-1)).toBe('switch_2')
  })

  it('ends with the power request, which the host joins; no withdrawal follows it', async () => {
    const f = createConsole()
    powerMode(f)
    typeEntry(f, '2')
    f.c.sequence.engageStart()
    await vi.advanceTimersByTimeAsync(3000)
    expect(f.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(f.host.plans).toHaveLength(1)
  })
})
