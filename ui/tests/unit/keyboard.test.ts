import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, recordLog, settle } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

const down = (key: string, repeat = false) => ({ key, repeat })

describe('key map', () => {
  it.each([
    ['7', '7', ['click'], 'buffer 7'],
    ['0', '0', ['click'], 'buffer 0'],
    ['Backspace', 'CLR', ['click'], 'BUFFER CLEARED.'],
    ['Delete', 'CLR', ['click'], 'BUFFER CLEARED.'],
    ['c', 'CLR', ['click'], 'BUFFER CLEARED.'],
    ['C', 'CLR', ['click'], 'BUFFER CLEARED.'],
    ['Enter', 'ENT', ['click'], 'idle'],
    ['m', null, ['switch'], 'MODE CHANGED: SHUTDOWN'],
    ['M', null, ['switch'], 'MODE CHANGED: SHUTDOWN'],
    ['p', null, ['switch_2'], 'idle'],
    ['P', null, ['switch_2'], 'idle'],
    ['q', null, ['switch_2'], 'idle'],
    ['Q', null, ['switch_2'], 'idle'],
    ['Escape', null, [], 'idle'],
    ['!', null, [], 'idle'],
    ['F5', null, [], 'idle'],
    ['x', null, [], 'idle'],
  ])('%s lights %j and sounds %j', (key, lit, cues, effect) => {
    const f = createConsole()
    f.keys.press(down(key))
    expect(f.c.keypad.pressedKey.value).toBe(lit)
    expect(f.journal).toEqual(cues)
    if (effect.startsWith('buffer ')) expect(f.c.keypad.entryBuffer.value).toBe(effect.slice(7))
    else if (effect === 'idle') expect(messages(f.c)).toHaveLength(2)
    else expect(messages(f.c).at(-1)).toBe(effect)
  })

  it('leaves Enter to a focused control; the other keys act as ever', async () => {
    const f = createConsole()
    const onControl = (key: string) => ({ key, repeat: false, onFocusedControl: true })
    f.keys.press(onControl('4'))
    f.keys.press(onControl('Enter'))
    expect([f.c.sequence.sequenceActive.value, f.c.keypad.pressedKey.value]).toEqual([false, '4'])
    f.keys.press(onControl('m'))
    f.keys.press(down('Enter'))
    await settle()
    expect(messages(f.c).slice(-3)).toEqual([
      'MODE CHANGED: SHUTDOWN',
      'COUNTDOWN COMMENCED: 00:00:04',
      'ARMED FOR: SHUTDOWN',
    ])
    f.keys.press(onControl('q'))
    expect(messages(f.c).at(-1)).toBe('OPERATION ABORTED.')
  })

  it('a held key acts once and stays lit until released', () => {
    const f = createConsole()
    f.keys.press(down('5'))
    for (let i = 0; i < 10; i++) f.keys.press(down('5', true))
    expect(f.c.keypad.entryBuffer.value).toBe('5')
    expect(f.c.keypad.pressedKey.value).toBe('5')
    f.keys.release()
    expect(f.c.keypad.pressedKey.value).toBeNull()
  })

  it('releasing any key clears the highlight', () => {
    const f = createConsole()
    f.keys.press(down('7'))
    f.keys.press(down('8'))
    expect(f.c.keypad.pressedKey.value).toBe('8')
    f.keys.release()
    expect(f.c.keypad.pressedKey.value).toBeNull()
    expect(f.c.keypad.entryBuffer.value).toBe('78')
  })

  it('Escape closes the settings dialog first, then leaves the compact widget', async () => {
    const f = createConsole()
    await f.c.window.setCompactMode(true)
    f.c.window.toggleSettings()
    f.host.calls.length = 0
    f.keys.press(down('Escape'))
    expect([f.c.window.settingsOpen.value, f.c.window.compactMode.value]).toEqual([false, true])
    expect(f.host.calls).toEqual([])
    f.keys.press(down('Escape'))
    await vi.advanceTimersByTimeAsync(0)
    expect(f.c.window.compactMode.value).toBe(false)
    expect(f.host.calls).toEqual([['setSize', 640, 780], ['center']])
  })

  it('Enter while running only clicks; P then halts', () => {
    const f = createConsole()
    f.keys.press(down('3'))
    f.keys.press(down('Enter'))
    const log = recordLog(f.c)
    f.keys.press(down('Enter'))
    expect(log).toEqual([])
    f.keys.press(down('p'))
    expect(log).toEqual(['SEQUENCE HALTED.'])
    f.keys.press(down('q'))
    expect(log).toEqual(['SEQUENCE HALTED.', 'OPERATION ABORTED.'])
  })
})
