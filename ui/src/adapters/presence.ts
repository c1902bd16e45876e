import type { WindowPresence } from '../ports/console-ports'

/**
 * Waits for the first sign of a person at the window. The engine turns the pointer entering the
 * window into a pointer move, so a window shown under a still pointer is not a sign: the pointer
 * must move on the screen. The focus a new window gets from the desktop at start is not one
 * either, only focus that comes back after a blur (a person returning to the console).
 */
export function whenAttended(onSign: () => void, target: EventTarget = window): () => void {
  let lastPointer: { x: number; y: number } | null = null
  let blurred = false
  const listening = new AbortController()
  const options = { capture: true, passive: true, signal: listening.signal }
  const sign = () => {
    listening.abort()
    onSign()
  }
  target.addEventListener(
    'pointermove',
    (event) => {
      const { screenX: x, screenY: y } = event as PointerEvent
      const at = { x, y }
      if (lastPointer && (lastPointer.x !== at.x || lastPointer.y !== at.y)) sign()
      else lastPointer = at
    },
    options,
  )
  target.addEventListener('pointerdown', sign, options)
  target.addEventListener('keydown', sign, options)
  // The window's own focus and blur, not those of the controls inside it.
  target.addEventListener('blur', (event) => (blurred ||= event.target === target), options)
  target.addEventListener('focus', (event) => blurred && event.target === target && sign(), options)
  return () => listening.abort()
}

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
  whenAttended: (onSign) => whenAttended(onSign),
}
