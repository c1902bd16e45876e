import { afterEach, describe, expect, it, vi } from 'vitest'
import { createHostPort, invoke, toMonitorInfo } from '../../src/adapters/host'

afterEach(() => {
  vi.unstubAllGlobals()
  vi.restoreAllMocks()
})

function installHost(reply: (message: { cmd: string; args: unknown }) => Promise<unknown>) {
  const postMessage = vi.fn(reply)
  vi.stubGlobal('window', { webkit: { messageHandlers: { countdeck: { postMessage } } } })
  return postMessage
}

describe('host bridge', () => {
  it('posts { cmd, args } and resolves with the reply', async () => {
    const post = installHost(async () => 'Shutting down')
    await expect(invoke('execute_action', { action: 'shutdown' })).resolves.toBe('Shutting down')
    expect(post).toHaveBeenCalledWith({ cmd: 'execute_action', args: { action: 'shutdown' } })
  })

  it("rejects with the host's error text", async () => {
    installHost(async () => {
      throw new Error('Failed to execute command: Permission denied (os error 13)')
    })
    await expect(invoke('execute_action', { action: 'restart' })).rejects.toBe(
      'Failed to execute command: Permission denied (os error 13)',
    )
  })

  it('without a host, logs each call and resolves', async () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined)
    await expect(invoke('window.hide')).resolves.toBeNull()
    await expect(invoke('execute_action', { action: 'sleep' })).resolves.toMatch(/sleep/)
    expect(info).toHaveBeenCalledTimes(2)
  })

  it('maps every window operation to its command and arguments', async () => {
    const calls: unknown[] = []
    const port = createHostPort(async (cmd, args) => {
      calls.push([cmd, args])
      return cmd === 'execute_action' ? 'Restarting' : null
    })
    expect(await port.executeAction('restart')).toBe('Restarting')
    await port.setSize(320, 160)
    expect(await port.currentMonitor()).toBeNull()
    await port.setPosition(940, 500)
    await port.center()
    await port.show()
    await port.hide()
    await port.minimize()
    await port.close()
    await port.setAlwaysOnTop(true)
    await port.startDragging()
    await port.toggleMaximize()
    expect(calls).toEqual([
      ['execute_action', { action: 'restart' }],
      ['window.set_size', { width: 320, height: 160 }],
      ['window.current_monitor', {}],
      ['window.set_position', { x: 940, y: 500 }],
      ['window.center', undefined],
      ['window.show', undefined],
      ['window.hide', undefined],
      ['window.minimize', undefined],
      ['window.close', undefined],
      ['window.set_always_on_top', { value: true }],
      ['window.start_dragging', undefined],
      ['window.toggle_maximize', undefined],
    ])
  })

  it.each([
    [
      { position: { x: -1920, y: 0 }, size: { width: 1920, height: 1080 }, scaleFactor: 1.25 },
      true,
    ],
    [null, false],
    [{ position: { x: 0, y: 0 }, size: { width: 10 }, scaleFactor: 1 }, false],
    [{ position: { x: 0, y: 0 }, size: { width: 10, height: 10 }, scaleFactor: 0 }, false],
    ['monitor', false],
  ])('reads the monitor reply %j', (reply, valid) => {
    expect(toMonitorInfo(reply)).toEqual(valid ? reply : null)
  })
})
