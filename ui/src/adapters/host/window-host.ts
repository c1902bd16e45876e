import type { HostPort, MonitorInfo } from '../../ports/console-ports'
import { invoke as defaultInvoke, type Invoke } from './bridge'

const isNumber = (value: unknown): value is number =>
  typeof value === 'number' && Number.isFinite(value)

/** The host's monitor record, or null when the reply is none or not a monitor. */
export function toMonitorInfo(reply: unknown): MonitorInfo | null {
  if (typeof reply !== 'object' || reply === null) return null
  const { position, size, scaleFactor } = reply as Partial<Record<keyof MonitorInfo, unknown>>
  const p = position as { x?: unknown; y?: unknown } | null | undefined
  const s = size as { width?: unknown; height?: unknown } | null | undefined
  if (!p || !s || !isNumber(p.x) || !isNumber(p.y) || !isNumber(s.width) || !isNumber(s.height))
    return null
  if (!isNumber(scaleFactor) || scaleFactor <= 0) return null
  return { position: { x: p.x, y: p.y }, size: { width: s.width, height: s.height }, scaleFactor }
}

/** The host port of the controller: the power command and the page's own window operations. */
export function createHostPort(invoke: Invoke = defaultInvoke): HostPort {
  const call = async (cmd: string, args?: Record<string, unknown>): Promise<void> => {
    await invoke(cmd, args)
  }
  return {
    executeAction: async (action) => String(await invoke('execute_action', { action })),
    powerPermission: async (action) => String(await invoke('power_permission', { action })),
    planCountdown: async (plan) =>
      String(
        await invoke(
          'countdown_plan',
          plan === null ? { mode: 'none' } : { mode: plan.mode, at: plan.at, ...plan.alarm },
        ),
      ),
    stayAwake: (awake) => call('stay_awake', { awake }),
    setSize: (width, height) => call('window.set_size', { width, height }),
    currentMonitor: async () => toMonitorInfo(await invoke('window.current_monitor', {})),
    setPosition: (x, y) => call('window.set_position', { x, y }),
    center: () => call('window.center'),
    show: () => call('window.show'),
    hide: () => call('window.hide'),
    minimize: () => call('window.minimize'),
    close: () => call('window.close'),
    setAlwaysOnTop: (value) => call('window.set_always_on_top', { value }),
    startDragging: () => call('window.start_dragging'),
    toggleMaximize: () => call('window.toggle_maximize'),
  }
}
