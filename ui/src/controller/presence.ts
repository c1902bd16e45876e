import { onScopeDispose, readonly, ref } from 'vue'
import type { WindowPresence } from '../ports/console-ports'

/**
 * Whether the console's window is on screen and holds the keyboard focus, as plain state that
 * follows the window until the scope it was made in ends.
 */
export function useWindowPresence(presence: WindowPresence) {
  const windowVisible = ref(presence.visible())
  const windowFocused = ref(presence.focused())

  onScopeDispose(
    presence.watch(() => {
      windowVisible.value = presence.visible()
      windowFocused.value = presence.focused()
    }),
  )

  return { windowVisible: readonly(windowVisible), windowFocused: readonly(windowFocused) }
}
