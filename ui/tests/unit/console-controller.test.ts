import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { useConsoleController } from '../../src/controller'
import { createConsole } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('teardown with the owning effect scope', () => {
  it('stops the tick and lets the keys and the window go; the alarm player is left alone', async () => {
    const f = createConsole()
    f.keys.press({ key: '9', repeat: false })
    f.keys.press({ key: 'Enter', repeat: false })
    expect([f.keys.attached(), vi.getTimerCount()]).toEqual([2, 1])
    f.scope.stop()
    expect([f.keys.attached(), vi.getTimerCount()]).toEqual([0, 0])
    f.presence.set(false, false)
    await vi.advanceTimersByTimeAsync(20_000)
    expect([f.c.sequence.remainingSeconds.value, f.c.window.windowVisible.value]).toEqual([9, true])
    expect(f.player('alarm').pauses).toBe(0)
  })

  it('leaves no watcher or timer behind, also of those made after the window was shown again', async () => {
    const f = createConsole()
    f.presence.set(false, false)
    await vi.advanceTimersByTimeAsync(0)
    f.presence.set(true, true)
    await vi.advanceTimersByTimeAsync(500)
    f.c.keypad.pressDigit('5') // the readout waits for its second to pass before it writes
    await vi.advanceTimersByTimeAsync(0)
    const said = f.c.display.displayReadout.value
    f.scope.stop()
    expect(vi.getTimerCount()).toBe(0)
    f.c.keypad.pressDigit('7')
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.c.display.displayReadout.value).toBe(said)
  })

  it('is required: made outside one, nothing could ever stop its tick', () => {
    const { ports } = createConsole()
    expect(() => useConsoleController(ports)).toThrow(/effect scope/)
  })
})
