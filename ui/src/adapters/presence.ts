import type { WindowPresence } from '../ports/console-ports'

// The engine already knows: a hidden or minimised window makes the document hidden, and the
// window's focus and blur follow the keyboard focus of the native window. No host call needed.
export const pagePresence: WindowPresence = {
  visible: () => document.visibilityState === 'visible',
  focused: () => document.hasFocus(),
  watch(onChange) {
    document.addEventListener('visibilitychange', onChange)
    window.addEventListener('focus', onChange)
    window.addEventListener('blur', onChange)
    return () => {
      document.removeEventListener('visibilitychange', onChange)
      window.removeEventListener('focus', onChange)
      window.removeEventListener('blur', onChange)
    }
  },
}
