import { readonly, ref } from 'vue'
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

/** The window's part of the console's reload record: the layout and always-on-top it kept. */
export interface WindowRecord {
  compact: boolean
  alwaysOnTop: boolean
}

/** Whether a stored record holds a window's part this console can take up. */
export const isWindowRecord = (stored: Record<string, unknown>): boolean =>
  typeof stored.compact === 'boolean' && typeof stored.alwaysOnTop === 'boolean'

/** A layout for the window to follow; TRAY also hides it once it is in place. */
interface LayoutRequest {
  compact: boolean
  hide: boolean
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

  // Layout switches reach the window one at a time, and a switch asked for while another is
  // still under way replaces it: quick presses (TRAY, then Escape) would otherwise interleave
  // their host calls and leave the window sized and placed for the layout the page left.
  let pendingLayout: LayoutRequest | null = null
  let settling: Promise<void> | null = null

  /** Shows the layout at once; resolves when the window has followed the last request. */
  function requestLayout(request: LayoutRequest): Promise<void> {
    compactMode.value = request.compact
    playSwitch()
    pendingLayout = request
    settling ??= settleWindow()
    return settling
  }

  async function settleWindow(): Promise<void> {
    while (pendingLayout) {
      const request = pendingLayout
      pendingLayout = null
      await placeWindow(request, () => pendingLayout !== null)
    }
    settling = null
  }

  async function placeWindow(request: LayoutRequest, superseded: () => boolean): Promise<void> {
    try {
      if (request.compact) {
        await host.setSize(COMPACT_SIZE.width, COMPACT_SIZE.height)
        if (superseded()) return
        const monitor = await host.currentMonitor()
        if (superseded()) return
        if (monitor) {
          const { x, y } = compactPosition(monitor)
          await host.setPosition(x, y)
        }
      } else {
        await host.setSize(FULL_SIZE.width, FULL_SIZE.height)
        if (superseded()) return
        await host.center()
      }
    } catch (error) {
      console.error('Window layout toggle failed:', error)
    }
    if (!request.hide || superseded()) return
    try {
      await host.hide()
    } catch {
      // As for the plain window buttons: the window simply did not follow.
    }
  }

  function setCompactMode(on: boolean): Promise<void> {
    return requestLayout({ compact: on, hide: false })
  }

  async function minimizeToTray(): Promise<void> {
    playSwitch2()
    await requestLayout({ compact: true, hide: true })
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

  /** The layout and always-on-top that the window kept through a reload of its page. */
  function restore(record: WindowRecord): void {
    compactMode.value = record.compact
    alwaysOnTop.value = record.alwaysOnTop
  }

  return {
    compactMode: readonly(compactMode),
    settingsOpen: readonly(settingsOpen),
    alwaysOnTop: readonly(alwaysOnTop),
    setCompactMode,
    minimizeToTray,
    toggleAlwaysOnTop,
    toggleSettings,
    minimizeWindow,
    closeWindow,
    hideWindow,
    startDragging,
    toggleMaximize,
    snapshot: (): WindowRecord => ({
      compact: compactMode.value,
      alwaysOnTop: alwaysOnTop.value,
    }),
    restore,
  }
}
