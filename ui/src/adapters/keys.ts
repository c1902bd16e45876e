import type { KeyEventTarget, KeyInput } from '../ports/console-ports'

// What the page's own controls are: elements that act on Enter themselves when they have focus.
const CONTROLS = [
  'button',
  'input',
  'select',
  'textarea',
  'a[href]',
  '[role="button"]',
  '[role="switch"]',
  '[role="checkbox"]',
  '[contenteditable="true"]',
].join(',')

const isControl = (target: EventTarget | null): boolean =>
  target instanceof Element && target.matches(CONTROLS)

type KeyListener = (event: KeyInput) => void

/**
 * The window's key events as the console reads them. A key pressed while a control has keyboard
 * focus is marked, so the console leaves Enter to that control.
 */
export function createPageKeys(target: Window = window): KeyEventTarget {
  const forwarders: { type: string; listener: KeyListener; forward: (event: Event) => void }[] = []
  return {
    addEventListener(type, listener) {
      const forward = (event: Event) => {
        const { key, repeat, target: receiver } = event as KeyboardEvent
        listener({ key, repeat, onFocusedControl: isControl(receiver) })
      }
      forwarders.push({ type, listener, forward })
      target.addEventListener(type, forward)
    },
    removeEventListener(type, listener) {
      const index = forwarders.findIndex((f) => f.type === type && f.listener === listener)
      if (index < 0) return
      target.removeEventListener(type, forwarders[index]!.forward)
      forwarders.splice(index, 1)
    },
  }
}
