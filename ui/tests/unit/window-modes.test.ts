import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { compactPosition } from '../../src/controller/window-modes'
import { createConsole, messages, silenceConsole, typeEntry, type HostCall } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => {
  vi.useRealTimers()
  vi.restoreAllMocks()
})

const monitor = (x: number, y: number, width: number, height: number, scaleFactor: number) => ({
  position: { x, y },
  size: { width, height },
  scaleFactor,
})

describe('compact placement', () => {
  it.each([
    [monitor(0, 0, 1920, 1080, 1), { x: 1580, y: 860 }],
    [monitor(0, 0, 1920, 1080, 1.5), { x: 940, y: 500 }],
    // Monitors away from the desktop origin: the widget stays on the window's own monitor.
    [monitor(1920, 0, 2560, 1440, 1), { x: 4140, y: 1220 }],
    [monitor(-1280, 0, 1280, 1024, 1), { x: -340, y: 804 }],
    [monitor(3840, 720, 3840, 2160, 2), { x: 3500, y: 1220 }],
  ])('on %j goes to %j', (m, place) => {
    expect(compactPosition(m)).toEqual(place)
  })
})

describe('window modes', () => {
  it('compact: switch first, then size, monitor, position, in that order', async () => {
    const f = createConsole({ monitor: monitor(1920, 0, 1920, 1080, 1.5) })
    const pending = f.c.window.setCompactMode(true)
    expect(f.c.window.compactMode.value).toBe(true)
    expect(f.journal).toEqual(['switch'])
    await pending
    expect(f.host.calls).toEqual([
      ['setSize', 320, 160],
      ['currentMonitor'],
      ['setPosition', 1280 + 940, 500],
    ])
    expect(messages(f.c)).toHaveLength(2)
  })

  it('compact with no monitor keeps the position', async () => {
    const f = createConsole({ monitor: null })
    await f.c.window.setCompactMode(true)
    expect(f.host.calls).toEqual([['setSize', 320, 160], ['currentMonitor']])
  })

  it('full: size, then centre', async () => {
    const f = createConsole()
    await f.c.window.setCompactMode(false)
    expect(f.host.calls).toEqual([['setSize', 640, 780], ['center']])
  })

  it.each([
    ['setSize', true, [['setSize', 320, 160]]],
    ['currentMonitor', true, [['setSize', 320, 160], ['currentMonitor']]],
    ['center', false, [['setSize', 640, 780], ['center']]],
  ] as const)(
    'a failing %s skips the rest and keeps the layout switched',
    async (failing, on, calls) => {
      const { error } = silenceConsole()
      const f = createConsole({ monitor: monitor(0, 0, 1920, 1080, 1) })
      f.host.fail(failing, 'no window')
      await f.c.window.setCompactMode(on)
      expect(f.host.calls).toEqual(calls)
      expect(error).toHaveBeenCalledWith('Window layout toggle failed:', 'no window')
      expect(f.c.window.compactMode.value).toBe(on)
    },
  )

  it('tray: two cues, compact placement, then hide; a failing hide is not reported', async () => {
    const { error } = silenceConsole()
    const f = createConsole({ monitor: monitor(0, 0, 1920, 1080, 1) })
    f.host.fail('hide', 'gone')
    await f.c.window.minimizeToTray()
    await vi.advanceTimersByTimeAsync(0)
    expect(f.journal).toEqual(['switch_2', 'switch'])
    expect(f.host.calls).toEqual([
      ['setSize', 320, 160],
      ['currentMonitor'],
      ['setPosition', 1580, 860],
      ['hide'],
    ])
    expect(error).not.toHaveBeenCalled()
    expect(messages(f.c)).toHaveLength(2)
  })

  it('a countdown keeps running while the window is hidden', async () => {
    const f = createConsole()
    f.c.modes.setMode(0)
    typeEntry(f, '3')
    f.c.sequence.engageStart()
    await f.c.window.minimizeToTray()
    await vi.advanceTimersByTimeAsync(4000)
    expect(f.host.calls.at(-1)).toEqual(['executeAction', 'shutdown'])
  })

  it('always on top: new value shown at once, logged when the host applied it', async () => {
    const f = createConsole()
    const pending = f.c.window.toggleAlwaysOnTop()
    expect(f.c.window.alwaysOnTop.value).toBe(true)
    await pending
    expect(f.host.calls).toEqual([['setAlwaysOnTop', true]])
    expect(messages(f.c).at(-1)).toBe('ALWAYS ON TOP: ENABLED')
    await f.c.window.toggleAlwaysOnTop()
    expect(messages(f.c).at(-1)).toBe('ALWAYS ON TOP: DISABLED')
    expect(f.journal).toEqual([])
  })

  it('two quick presses each log the value current when their own call returns', async () => {
    const f = createConsole()
    await Promise.all([f.c.window.toggleAlwaysOnTop(), f.c.window.toggleAlwaysOnTop()])
    expect(f.host.calls).toEqual([
      ['setAlwaysOnTop', true],
      ['setAlwaysOnTop', false],
    ])
    expect(messages(f.c).slice(-2)).toEqual(['ALWAYS ON TOP: DISABLED', 'ALWAYS ON TOP: DISABLED'])
  })

  it('a failing always on top keeps the new value and logs nothing', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    f.host.fail('setAlwaysOnTop', 'denied')
    await f.c.window.toggleAlwaysOnTop()
    expect(f.c.window.alwaysOnTop.value).toBe(true)
    expect(messages(f.c)).toHaveLength(2)
    expect(error).toHaveBeenCalledWith('Set always on top failed:', 'denied')
  })

  it('settings dialog toggles with the switch_2 cue and logs nothing', () => {
    const f = createConsole()
    f.c.window.toggleSettings()
    expect(f.c.window.settingsOpen.value).toBe(true)
    f.c.window.toggleSettings()
    expect(f.c.window.settingsOpen.value).toBe(false)
    expect(f.journal).toEqual(['switch_2', 'switch_2'])
    expect(messages(f.c)).toHaveLength(2)
  })

  it('MIN, EXIT and hide only ask the host, silently, ignoring failures', async () => {
    const { error } = silenceConsole()
    const f = createConsole()
    f.host.fail('close', 'refused')
    f.c.window.minimizeWindow()
    f.c.window.closeWindow()
    f.c.window.hideWindow()
    await vi.advanceTimersByTimeAsync(0)
    expect(f.host.calls).toEqual([['minimize'], ['close'], ['hide']])
    expect(f.journal).toEqual([])
    expect(error).not.toHaveBeenCalled()
  })
})

/** The window a host leaves after applying the calls in order, on a 1920 × 1080 monitor at 0, 0. */
function windowAfter(calls: readonly HostCall[]) {
  const window = { width: 640, height: 780, x: 640, y: 150, shown: true }
  for (const [name, a, b] of calls) {
    if (name === 'setSize') Object.assign(window, { width: a, height: b })
    else if (name === 'setPosition') Object.assign(window, { x: a, y: b })
    else if (name === 'center')
      Object.assign(window, { x: (1920 - window.width) / 2, y: (1080 - window.height) / 2 })
    else if (name === 'hide') window.shown = false
  }
  return window
}

describe('layout switches while the host is slow', () => {
  const full = { width: 640, height: 780, x: 640, y: 150, shown: true }
  const tray = { width: 320, height: 160, x: 1580, y: 860, shown: false }
  type Press = 'TRAY' | 'Escape' | 'restore'
  const press = ({ c, keys }: ReturnType<typeof createConsole>, button: Press) => {
    if (button === 'TRAY') void c.window.minimizeToTray()
    else if (button === 'Escape') keys.press({ key: 'Escape', repeat: false })
    else void c.window.setCompactMode(false)
  }

  it.each([
    [['TRAY', 'Escape'], false, full],
    [['TRAY', 'restore'], false, full],
    [['TRAY', 'Escape', 'TRAY'], true, tray],
    [['TRAY', 'Escape', 'TRAY', 'Escape'], false, full],
  ] as [Press[], boolean, typeof full][])(
    '%j ends with the window in the layout the page shows',
    async (presses, compact, window) => {
      const f = createConsole({ monitor: monitor(0, 0, 1920, 1080, 1), hostReplyMs: 120 })
      for (const button of presses) {
        press(f, button)
        // Each press comes while the host still works on the calls of the one before.
        await vi.advanceTimersByTimeAsync(50)
      }
      await vi.advanceTimersByTimeAsync(5000)
      expect(f.c.window.compactMode.value).toBe(compact)
      expect(windowAfter(f.host.calls)).toEqual(window)
    },
  )

  it('a switch that arrives mid-way skips the rest of the one before', async () => {
    const f = createConsole({ monitor: monitor(0, 0, 1920, 1080, 1), hostReplyMs: 120 })
    void f.c.window.minimizeToTray()
    await vi.advanceTimersByTimeAsync(50)
    press(f, 'Escape')
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.host.calls).toEqual([['setSize', 320, 160], ['setSize', 640, 780], ['center']])
  })
})
