import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { createConsole, messages, recordLog } from './fakes'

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
    f.c.onKeyDown(down(key))
    expect(f.c.pressedKey.value).toBe(lit)
    expect(f.journal).toEqual(cues)
    if (effect.startsWith('buffer ')) expect(f.c.entryBuffer.value).toBe(effect.slice(7))
    else if (effect === 'idle') expect(messages(f.c)).toHaveLength(2)
    else expect(messages(f.c).at(-1)).toBe(effect)
  })

  it('leaves Enter to a focused control; the other keys act as ever', () => {
    const f = createConsole()
    const onControl = (key: string) => ({ key, repeat: false, onFocusedControl: true })
    f.c.onKeyDown(onControl('4'))
    f.c.onKeyDown(onControl('Enter'))
    expect([f.c.sequenceActive.value, f.c.pressedKey.value]).toEqual([false, '4'])
    f.c.onKeyDown(onControl('m'))
    f.c.onKeyDown(down('Enter'))
    expect(messages(f.c).slice(-3)).toEqual([
      'MODE CHANGED: SHUTDOWN',
      'COUNTDOWN COMMENCED: 00:00:04',
      'ARMED FOR: SHUTDOWN',
    ])
    f.c.onKeyDown(onControl('q'))
    expect(messages(f.c).at(-1)).toBe('OPERATION ABORTED.')
  })

  it('a held key acts once and stays lit until released', () => {
    const f = createConsole()
    f.c.onKeyDown(down('5'))
    for (let i = 0; i < 10; i++) f.c.onKeyDown(down('5', true))
    expect(f.c.entryBuffer.value).toBe('5')
    expect(f.c.pressedKey.value).toBe('5')
    f.c.onKeyUp()
    expect(f.c.pressedKey.value).toBeNull()
  })

  it('releasing any key clears the highlight', () => {
    const f = createConsole()
    f.c.onKeyDown(down('7'))
    f.c.onKeyDown(down('8'))
    expect(f.c.pressedKey.value).toBe('8')
    f.c.onKeyUp()
    expect(f.c.pressedKey.value).toBeNull()
    expect(f.c.entryBuffer.value).toBe('78')
  })

  it('Escape closes the settings dialog first, then leaves the compact widget', async () => {
    const f = createConsole()
    await f.c.setCompactMode(true)
    f.c.toggleSettings()
    f.host.calls.length = 0
    f.c.onKeyDown(down('Escape'))
    expect([f.c.settingsOpen.value, f.c.compactMode.value]).toEqual([false, true])
    expect(f.host.calls).toEqual([])
    f.c.onKeyDown(down('Escape'))
    await vi.advanceTimersByTimeAsync(0)
    expect(f.c.compactMode.value).toBe(false)
    expect(f.host.calls).toEqual([['setSize', 640, 780], ['center']])
  })

  it('Enter while running only clicks; P then halts', () => {
    const f = createConsole()
    f.c.onKeyDown(down('3'))
    f.c.onKeyDown(down('Enter'))
    const log = recordLog(f.c)
    f.c.onKeyDown(down('Enter'))
    expect(log).toEqual([])
    f.c.onKeyDown(down('p'))
    expect(log).toEqual(['SEQUENCE HALTED.'])
    f.c.onKeyDown(down('q'))
    expect(log).toEqual(['SEQUENCE HALTED.', 'OPERATION ABORTED.'])
  })

  it('is attached to its target at mount and detached at teardown with the tick timer', () => {
    const f = createConsole()
    const listeners = new Map<string, (event: { key: string; repeat: boolean }) => void>()
    const target = {
      addEventListener: vi.fn((type: string, l: (e: { key: string; repeat: boolean }) => void) =>
        listeners.set(type, l),
      ),
      removeEventListener: vi.fn((type: string) => listeners.delete(type)),
    }
    f.c.mountConsole(target)
    listeners.get('keydown')?.(down('9'))
    listeners.get('keydown')?.(down('Enter'))
    expect(f.c.tickTimer.value).not.toBeNull()
    f.c.unmountConsole()
    expect(listeners.size).toBe(0)
    expect(f.c.tickTimer.value).toBeNull()
    expect(vi.getTimerCount()).toBe(0)
  })
})
