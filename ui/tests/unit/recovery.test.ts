import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, createFakeStorage, messages, silenceConsole, typeEntry } from './fakes'
import { CONSOLE_RECORD_KEY } from '../../src/controller/recovery'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

/** A page of the window, then the same window's page loaded again after `downMs` without one. */
function armedThenReloaded(
  setUp: (f: ReturnType<typeof createConsole>) => Promise<void> | void,
  downMs: number,
) {
  const session = createFakeStorage()
  const first = createConsole({ session })
  return Promise.resolve(setUp(first)).then(async () => {
    first.scope.stop() // the engine ended: the page's timers are gone with it
    await vi.advanceTimersByTimeAsync(downMs)
    return { first, second: createConsole({ session }), session }
  })
}

describe('recovery after the page is loaded again', () => {
  it('a running power countdown acts at the planned moment, as if nothing had happened', async () => {
    const { first, second } = await armedThenReloaded(async (f) => {
      f.c.setMode(0)
      typeEntry(f, '10')
      f.c.engageStart()
      await vi.advanceTimersByTimeAsync(3400) // 00:00:07 shown, 400 ms into the second
    }, 1300) // back at 4.7 s
    expect(second.c.currentMode.value).toBe('shutdown')
    expect(second.c.displayText.value).toBe('00:00:06')
    expect(messages(second.c).slice(-2)).toEqual([
      'SEQUENCE RECOVERED: 00:00:06',
      'ARMED FOR: SHUTDOWN',
    ])
    // Started at 0, ten seconds: zero at 10 s, the action one tick later, at 11 s.
    await vi.advanceTimersByTimeAsync(11000 - 4700 - 1)
    expect(second.host.calls).toEqual([])
    await vi.advanceTimersByTimeAsync(1)
    expect(second.host.calls).toEqual([['executeAction', 'shutdown']])
    expect(first.host.calls).toEqual([])
    expect(second.c.entryBuffer.value).toBe('10')
  })

  it('a countdown whose zero passed while the page was gone acts at once', async () => {
    const { second } = await armedThenReloaded((f) => {
      f.c.setMode(1)
      typeEntry(f, '2')
      f.c.engageStart()
    }, 5000)
    await vi.advanceTimersByTimeAsync(0)
    expect(second.host.calls).toEqual([['executeAction', 'restart']])
  })

  it('an alarm that was ringing rings again', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      typeEntry(f, '1')
      f.c.engageStart()
      await vi.advanceTimersByTimeAsync(2000)
      expect(f.c.alarmRinging.value).toBe(true)
    }, 500)
    await vi.advanceTimersByTimeAsync(0)
    expect(second.c.alarmRinging.value).toBe(true)
    expect(messages(second.c).at(-1)).toBe('ALARM TRIGGERED!')
  })

  it('a paused countdown stays paused with the seconds it had, however long the page was gone', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      f.c.setMode(2)
      typeEntry(f, '45')
      f.c.engageStart()
      await vi.advanceTimersByTimeAsync(5000)
      f.c.togglePause()
    }, 60000)
    expect(second.c.sequencePaused.value).toBe(true)
    expect(second.c.displayText.value).toBe('00:00:40')
    await vi.advanceTimersByTimeAsync(5000)
    expect(second.c.displayText.value).toBe('00:00:40')
    second.c.togglePause()
    await vi.advanceTimersByTimeAsync(1000)
    expect(second.c.displayText.value).toBe('00:00:39')
  })

  it('the layout and the idle console come back without asking the window for anything', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      typeEntry(f, '130')
      f.c.cycleMode()
      await f.c.minimizeToTray()
    }, 100)
    expect(second.c.compactMode.value).toBe(true)
    expect(second.c.currentMode.value).toBe('shutdown')
    expect(second.c.displayText.value).toBe('00:01:30')
    expect(second.c.sequenceActive.value).toBe(false)
    expect(second.host.calls).toEqual([])
  })

  it('an aborted or completed sequence is not taken up again', async () => {
    const { second } = await armedThenReloaded(async (f) => {
      f.c.setMode(0)
      typeEntry(f, '1')
      f.c.engageStart()
      await vi.advanceTimersByTimeAsync(2000) // completed: the host was asked once
      typeEntry(f, '5')
      f.c.engageStart()
      f.c.abortOrSilence()
    }, 10000)
    expect(second.c.sequenceActive.value).toBe(false)
    await vi.advanceTimersByTimeAsync(20000)
    expect(second.host.calls).toEqual([])
  })

  it('a new window (a fresh start) has no record, and a damaged record is ignored', async () => {
    expect(createConsole().c.sequenceActive.value).toBe(false)
    silenceConsole()
    for (const text of [
      '{',
      'null',
      JSON.stringify({
        mode: 'hibernate',
        entry: '',
        compact: false,
        alwaysOnTop: false,
        sequence: null,
      }),
      JSON.stringify({
        mode: 'shutdown',
        entry: '1',
        compact: false,
        alwaysOnTop: false,
        sequence: { paused: true, remainingSeconds: -3 },
      }),
    ]) {
      const session = createFakeStorage({ [CONSOLE_RECORD_KEY]: text })
      const f = createConsole({ session })
      expect(f.c.sequenceActive.value).toBe(false)
      await vi.advanceTimersByTimeAsync(5000)
      expect(f.host.calls).toEqual([])
    }
  })
})
