import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import {
  createConsole,
  createFakeStorage,
  fakeFile,
  messages,
  settle,
  silenceConsole,
  typeEntry,
} from './fakes'
import { CONSOLE_RECORD_KEY, SESSION_ALARM_KEY } from '../../src/controller/recovery'
import { DEFAULT_ALARM_NAME, SESSION_ALARM_MOST_CHARS } from '../../src/controller/alarm'

/** An idle console's record with every setting as at start-up. */
const settledRecord = {
  mode: 'alarm',
  entry: '',
  compact: false,
  alwaysOnTop: false,
  beeps: true,
  uiSounds: true,
  loopAlarm: true,
  sequence: null,
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

/** A page of the window, then the same window's page loaded again after `downMs` without one. */
function armedThenReloaded(
  setUp: (f: ReturnType<typeof createConsole>) => Promise<void> | void,
  downMs: number,
  options: { wallStepMs?: number; away?: boolean; storageLasts?: boolean } = {},
) {
  const session = createFakeStorage()
  const { away, storageLasts } = options
  const first = createConsole({ session, away, storageLasts })
  return Promise.resolve(setUp(first)).then(async () => {
    first.scope.stop() // the engine ended: the page's timers are gone with it
    // The wall clock stepped (set by hand, or the machine slept) while no page ran.
    if (options.wallStepMs) vi.setSystemTime(Date.now() + options.wallStepMs)
    await vi.advanceTimersByTimeAsync(downMs)
    return { first, second: createConsole({ session, away, storageLasts }), session }
  })
}

const HOUR_MS = 3600_000

describe('recovery after the page is loaded again', () => {
  it('a running power countdown acts at the planned moment, as if nothing had happened', async () => {
    const { first, second } = await armedThenReloaded(async (f) => {
      f.c.modes.setMode(0)
      typeEntry(f, '10')
      f.c.sequence.engageStart()
      await vi.advanceTimersByTimeAsync(3400) // 00:00:07 shown, 400 ms into the second
      void f.c.window.toggleAlwaysOnTop() // the record written mid-second, its next tick 600 ms away
    }, 1300) // back at 4.7 s
    expect(second.c.modes.currentMode.value).toBe('shutdown')
    expect(second.c.display.displayText.value).toBe('00:00:06')
    expect(messages(second.c).slice(-2)).toEqual([
      'SEQUENCE RECOVERED: 00:00:06',
      'ARMED FOR: SHUTDOWN',
    ])
    // Started at 0, ten seconds: zero at 10 s, the action one tick later, at 11 s.
    await vi.advanceTimersByTimeAsync(11000 - 4700 - 1)
    expect(second.host.calls).toEqual([])
    await vi.advanceTimersByTimeAsync(1)
    expect(second.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(first.host.calls).toEqual([['setAlwaysOnTop', true]])
    expect(second.c.keypad.entryBuffer.value).toBe('10')
  })

  it('a countdown whose zero passed while the page was gone acts at once', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      f.c.modes.setMode(1)
      typeEntry(f, '2')
      f.c.sequence.engageStart()
      await settle()
    }, 5000)
    await vi.advanceTimersByTimeAsync(0)
    expect(second.host.calls).toEqual([['executeAction', 'restart']])
  })

  it('an alarm that was ringing rings again', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      typeEntry(f, '1')
      f.c.sequence.engageStart()
      await vi.advanceTimersByTimeAsync(2000)
      expect(f.c.sequence.alarmRinging.value).toBe(true)
    }, 500)
    await vi.advanceTimersByTimeAsync(0)
    expect(second.c.sequence.alarmRinging.value).toBe(true)
    expect(messages(second.c).at(-1)).toBe('ALARM TRIGGERED!')
  })

  it('a paused countdown stays paused with the seconds it had, however long the page was gone', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      f.c.modes.setMode(2)
      typeEntry(f, '45')
      f.c.sequence.engageStart()
      await vi.advanceTimersByTimeAsync(5000)
      f.c.sequence.togglePause()
    }, 60000)
    expect(second.c.sequence.sequencePaused.value).toBe(true)
    expect(second.c.display.displayText.value).toBe('00:00:40')
    await vi.advanceTimersByTimeAsync(5000)
    expect(second.c.display.displayText.value).toBe('00:00:40')
    second.c.sequence.togglePause()
    await vi.advanceTimersByTimeAsync(1000)
    expect(second.c.display.displayText.value).toBe('00:00:39')
  })

  it('the layout and the idle console come back without asking the window for anything', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      typeEntry(f, '130')
      f.c.modes.cycleMode()
      await f.c.window.minimizeToTray()
    }, 100)
    expect(second.c.window.compactMode.value).toBe(true)
    expect(second.c.modes.currentMode.value).toBe('shutdown')
    expect(second.c.display.displayText.value).toBe('00:01:30')
    expect(second.c.sequence.sequenceActive.value).toBe(false)
    expect(second.host.calls).toEqual([])
  })

  it('an aborted or completed sequence is not taken up again', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      f.c.modes.setMode(0)
      typeEntry(f, '1')
      f.c.sequence.engageStart()
      await vi.advanceTimersByTimeAsync(2000) // completed: the host was asked once
      typeEntry(f, '5')
      f.c.sequence.engageStart()
      f.c.sequence.abortOrSilence()
    }, 10000)
    expect(second.c.sequence.sequenceActive.value).toBe(false)
    await vi.advanceTimersByTimeAsync(20000)
    expect(second.host.calls).toEqual([])
  })

  // Two hours to a shutdown, 10.4 s counted, then 1.3 s without a page: 7189 s left, the next
  // tick 300 ms after the take-up. The tick counts no time the machine slept; neither may the
  // take-up, nor a step of the wall clock.
  const disagreements = [
    { what: 'nothing odd', sleepMs: 0, wallStepMs: 0, shown: '01:59:49', nextTickMs: 300 },
    {
      what: 'a 1 h suspend while counting',
      sleepMs: HOUR_MS,
      wallStepMs: 0,
      shown: '01:59:49',
      nextTickMs: 300,
    },
    // Beyond a minute, the time since the last tick's record counts as none: 1.7 s late.
    {
      what: 'the clock set 1 h forward',
      sleepMs: 0,
      wallStepMs: HOUR_MS,
      shown: '01:59:50',
      nextTickMs: 1000,
    },
    {
      what: 'the clock set 1 h back',
      sleepMs: 0,
      wallStepMs: -HOUR_MS,
      shown: '01:59:50',
      nextTickMs: 1000,
    },
  ]

  it.each(disagreements)(
    'counts the seconds as ticked, whatever the wall clock says: $what',
    async ({ sleepMs, wallStepMs, shown, nextTickMs }) => {
      const { second } = await armedThenReloaded(
        async (f) => {
          f.c.modes.setMode(0)
          typeEntry(f, '20000')
          f.c.sequence.engageStart()
          await vi.advanceTimersByTimeAsync(5000)
          // Both clocks jump, as on waking: the tick takes the gap as one late tick.
          if (sleepMs) vi.setSystemTime(Date.now() + sleepMs)
          await vi.advanceTimersByTimeAsync(5400)
          expect(f.c.display.displayText.value).toBe('01:59:50')
        },
        1300,
        { wallStepMs },
      )
      expect(second.c.display.displayText.value).toBe(shown)
      await vi.advanceTimersByTimeAsync(nextTickMs - 1)
      expect(second.c.display.displayText.value).toBe(shown)
      await vi.advanceTimersByTimeAsync(1)
      expect(second.c.display.displayText.value).not.toBe(shown)
      // The action comes when the display has counted down, not an hour early.
      await vi.advanceTimersByTimeAsync(3600_000)
      expect(second.host.calls).toEqual([])
    },
  )

  it('a power countdown taken up plans the same moment again, and hears the Abort', async () => {
    const { first, second } = await armedThenReloaded(
      async (f) => {
        f.c.modes.setMode(0)
        typeEntry(f, '35')
        f.c.sequence.engageStart()
        await vi.advanceTimersByTimeAsync(7500)
      },
      1000,
      { away: true },
    )
    const moment = (f: typeof first) => f.host.plans.at(-1)
    await vi.advanceTimersByTimeAsync(0)
    expect(moment(second)).toEqual(moment(first))
    expect(moment(second)).toMatchObject({ mode: 'shutdown' })
    second.host.answerPlan('abort')
    await vi.advanceTimersByTimeAsync(40_000)
    expect(second.c.sequence.sequenceActive.value).toBe(false)
    expect(second.host.calls.map(([name]) => name)).not.toContain('executeAction')
  })

  it('a double beep missed while the page was gone sounds at the take-up; one heard does not', async () => {
    const beepsAfterReload = async (countedMs: number) => {
      const { second } = await armedThenReloaded(async (f) => {
        f.c.modes.setMode(0)
        typeEntry(f, '35')
        f.c.sequence.engageStart()
        await vi.advanceTimersByTimeAsync(countedMs)
      }, 2000)
      await vi.advanceTimersByTimeAsync(500)
      return second.journal.filter((sound) => sound === 'beep').length
    }
    expect(await beepsAfterReload(4500)).toBe(2) // 31 s recorded, 28 s taken up
    expect(await beepsAfterReload(5500)).toBe(0) // 30 s recorded: its page beeped
  })

  it('keeps the session settings: beeps, interface sounds, loop, and a session-only sound', async () => {
    const { second } = await armedThenReloaded(
      async (f) => {
        f.c.settings.toggleBeeps()
        f.c.settings.toggleUiSounds()
        f.c.settings.toggleLoopAlarm()
        await f.c.settings.loadAlarmFile(fakeFile('bell.wav'))
      },
      500,
      { storageLasts: false },
    )
    expect(second.c.settings.beepsEnabled.value).toBe(false)
    expect(second.c.settings.uiSoundsEnabled.value).toBe(false)
    expect(second.c.settings.loopAlarm.value).toBe(false)
    expect(second.c.settings.alarmSoundName.value).toBe('bell.wav (Session Only)')
    expect(second.player('alarm').src).toBe(fakeFile('bell.wav').dataUrl)
  })

  it('a session-only sound too large to keep, refused by the store, or reset, is not brought back', async () => {
    const { warn } = silenceConsole()
    const huge = fakeFile(
      'huge.wav',
      'data:audio/wav;base64,' + 'A'.repeat(SESSION_ALARM_MOST_CHARS),
    )
    const cases = [
      (f: ReturnType<typeof createConsole>) => f.c.settings.loadAlarmFile(huge),
      async (f: ReturnType<typeof createConsole>) => {
        await f.c.settings.loadAlarmFile(fakeFile('bell.wav'))
        f.c.settings.resetAlarmSound()
      },
      async (f: ReturnType<typeof createConsole>) => {
        ;(f.ports.session as ReturnType<typeof createFakeStorage>).failWrites(SESSION_ALARM_KEY)
        await f.c.settings.loadAlarmFile(fakeFile('bell.wav'))
        expect(warn).toHaveBeenCalledWith(
          'Session-only alarm not kept across a reload:',
          expect.any(DOMException),
        )
      },
    ]
    for (const setUp of cases) {
      const { second } = await armedThenReloaded(setUp, 500, { storageLasts: false })
      expect(second.c.settings.alarmSoundName.value).toBe(DEFAULT_ALARM_NAME)
      expect(second.player('alarm').src).toBe('alarm')
    }
  })

  it('a new window (a fresh start) has no record, and a damaged record is ignored', async () => {
    expect(createConsole().c.sequence.sequenceActive.value).toBe(false)
    silenceConsole()
    for (const text of [
      '{',
      'null',
      JSON.stringify({ ...settledRecord, mode: 'hibernate' }),
      ...[
        { paused: true, remainingSeconds: -3 },
        { paused: false, remainingSeconds: 1e12, nextTickInMs: 0, writtenAt: Date.now() },
        { paused: false, remainingSeconds: 2.5, nextTickInMs: 0, writtenAt: Date.now() },
        { paused: false, remainingSeconds: 20, nextTickInMs: null, writtenAt: Date.now() },
        { paused: false, remainingSeconds: 20, nextTickInMs: 0, writtenAt: 'yesterday' },
      ].map((sequence) =>
        JSON.stringify({ ...settledRecord, mode: 'shutdown', entry: '1', sequence }),
      ),
    ]) {
      const session = createFakeStorage({ [CONSOLE_RECORD_KEY]: text })
      const f = createConsole({ session })
      expect(f.c.sequence.sequenceActive.value).toBe(false)
      await vi.advanceTimersByTimeAsync(5000)
      expect(f.host.calls).toEqual([])
    }
  })
})

describe('values read back from the record', () => {
  it('a record as the page before wrote it is taken up by each part, and written back the same', () => {
    // Word for word what a page of this window leaves: a paused shutdown, every setting changed.
    const written =
      '{"mode":"shutdown","entry":"1500","compact":true,"alwaysOnTop":true,"beeps":false,' +
      '"uiSounds":false,"loopAlarm":false,"sequence":{"paused":true,"remainingSeconds":754}}'
    const session = createFakeStorage({ [CONSOLE_RECORD_KEY]: written })
    const { c } = createConsole({ session })
    expect({
      mode: c.modes.currentMode.value,
      entry: c.keypad.entryBuffer.value,
      compact: c.window.compactMode.value,
      onTop: c.window.alwaysOnTop.value,
      beeps: c.settings.beepsEnabled.value,
      uiSounds: c.settings.uiSoundsEnabled.value,
      loop: c.settings.loopAlarm.value,
      paused: c.sequence.sequencePaused.value,
      display: c.display.displayText.value,
    }).toEqual({
      mode: 'shutdown',
      entry: '1500',
      compact: true,
      onTop: true,
      beeps: false,
      uiSounds: false,
      loop: false,
      paused: true,
      display: '00:12:34',
    })
    expect(session.getItem(CONSOLE_RECORD_KEY)).toBe(written)
  })

  it('a next tick further than a second away is brought to a second', async () => {
    const sequence = {
      paused: false,
      remainingSeconds: 5,
      nextTickInMs: 1e15,
      writtenAt: Date.now(),
    }
    const session = createFakeStorage({
      [CONSOLE_RECORD_KEY]: JSON.stringify({ ...settledRecord, mode: 'shutdown', sequence }),
    })
    const f = createConsole({ session })
    expect(f.c.display.displayText.value).toBe('00:00:05')
    await vi.advanceTimersByTimeAsync(1000)
    expect(f.c.display.displayText.value).toBe('00:00:04')
  })
})
