import { readonly, ref } from 'vue'
import type { WindowPresence } from '../ports/console-ports'

/** Whether the console's window is on screen and holds the keyboard focus, as plain state. */
export function useWindowPresence(presence: WindowPresence) {
  const windowVisible = ref(presence.visible())
  const windowFocused = ref(presence.focused())
  let stopWatching: (() => void) | null = null

  function readPresence(): void {
    windowVisible.value = presence.visible()
    windowFocused.value = presence.focused()
  }

  function watchPresence(): void {
    unwatchPresence()
    readPresence()
    stopWatching = presence.watch(readPresence)
  }

  function unwatchPresence(): void {
    stopWatching?.()
    stopWatching = null
  }

  return {
    windowVisible: readonly(windowVisible),
    windowFocused: readonly(windowFocused),
    watchPresence,
    unwatchPresence,
  }
}
