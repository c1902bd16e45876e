import { ref } from 'vue'
import type { HostPort, MonitorInfo } from '../ports/console-ports'

export const FULL_SIZE = { width: 640, height: 780 } as const
export const COMPACT_SIZE = { width: 320, height: 160 } as const
/** The compact widget's distance from its monitor's right and bottom edges. */
export const COMPACT_MARGIN = { right: 20, bottom: 60 } as const

/**
 * Top-left corner of the compact widget in logical pixels: bottom-right of the monitor that holds
 * the window, measured from that monitor's own logical position so it lands on the same monitor.
 */
export function compactPosition(monitor: MonitorInfo): { x: number; y: number } {
  const scale = monitor.scaleFactor
  const left = monitor.position.x / scale
  const top = monitor.position.y / scale
  const width = monitor.size.width / scale
  const height = monitor.size.height / scale
  return {
    x: left + width - COMPACT_SIZE.width - COMPACT_MARGIN.right,
    y: top + height - COMPACT_SIZE.height - COMPACT_MARGIN.bottom,
  }
}

interface WindowDeps {
  host: HostPort
  logEvent: (message: string) => void
  playSwitch: () => void
  playSwitch2: () => void
}

// The plain window buttons (MIN, EXIT, the widget's hide) neither report nor handle a failure.
const ignoreFailure = (call: () => Promise<unknown>): void => {
  try {
    call().catch(() => undefined)
  } catch {
    // Nothing to do: the window simply did not follow.
  }
}

/** The two layouts, the settings dialog, always on top, and the plain window buttons. */
export function useWindowModes({ host, logEvent, playSwitch, playSwitch2 }: WindowDeps) {
  const compactMode = ref(false)
  const settingsOpen = ref(false)
  const alwaysOnTop = ref(false)

  async function setCompactMode(on: boolean): Promise<void> {
    compactMode.value = on
    playSwitch()
    try {
      if (on) {
        await host.setSize(COMPACT_SIZE.width, COMPACT_SIZE.height)
        const monitor = await host.currentMonitor()
        if (monitor) {
          const { x, y } = compactPosition(monitor)
          await host.setPosition(x, y)
        }
      } else {
        await host.setSize(FULL_SIZE.width, FULL_SIZE.height)
        await host.center()
      }
    } catch (error) {
      console.error('Window layout toggle failed:', error)
    }
  }

  async function minimizeToTray(): Promise<void> {
    playSwitch2()
    await setCompactMode(true)
    ignoreFailure(() => host.hide())
  }

  async function toggleAlwaysOnTop(): Promise<void> {
    alwaysOnTop.value = !alwaysOnTop.value
    try {
      await host.setAlwaysOnTop(alwaysOnTop.value)
      logEvent(`ALWAYS ON TOP: ${alwaysOnTop.value ? 'ENABLED' : 'DISABLED'}`)
    } catch (error) {
      console.error('Set always on top failed:', error)
    }
  }

  function toggleSettings(): void {
    playSwitch2()
    settingsOpen.value = !settingsOpen.value
  }

  const minimizeWindow = (): void => ignoreFailure(() => host.minimize())
  const closeWindow = (): void => ignoreFailure(() => host.close())
  const hideWindow = (): void => ignoreFailure(() => host.hide())
  const startDragging = (): void => ignoreFailure(() => host.startDragging())
  const toggleMaximize = (): void => ignoreFailure(() => host.toggleMaximize())

  return {
    compactMode,
    settingsOpen,
    alwaysOnTop,
    setCompactMode,
    minimizeToTray,
    toggleAlwaysOnTop,
    toggleSettings,
    minimizeWindow,
    closeWindow,
    hideWindow,
    startDragging,
    toggleMaximize,
  }
}
