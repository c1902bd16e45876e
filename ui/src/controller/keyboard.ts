import { onScopeDispose, readonly, ref, type Ref } from 'vue'
import type { KeyEventTarget, KeyInput } from '../ports/console-ports'

/** The keypad label lit from the keyboard: a digit, "CLR" or "ENT". */
export type PressedKey = string | null

interface KeyboardDeps {
  keys: KeyEventTarget
  settingsOpen: Readonly<Ref<boolean>>
  compactMode: Readonly<Ref<boolean>>
  pressDigit: (digit: string) => void
  clearEntry: () => void
  pressEnter: () => void
  cycleMode: () => void
  togglePause: () => void
  abortOrSilence: () => void
  toggleSettings: () => void
  setCompactMode: (on: boolean) => unknown
}

/**
 * The key map; a held key acts once, and the matching keypad key is lit while held. Follows the
 * keys from now until the scope it was made in ends.
 */
export function useKeyboard(deps: KeyboardDeps) {
  const pressedKey = ref<PressedKey>(null)

  function onKeyDown(event: KeyInput): void {
    if (event.repeat) return
    const key = event.key
    const lower = key.toLowerCase()
    if (key.length === 1 && key >= '0' && key <= '9') {
      pressedKey.value = key
      deps.pressDigit(key)
    } else if (key === 'Backspace' || key === 'Delete' || lower === 'c') {
      pressedKey.value = 'CLR'
      deps.clearEntry()
    } else if (key === 'Enter') {
      // A focused control is pressed by Enter itself; ENT as well would start a countdown behind it.
      if (event.onFocusedControl) return
      pressedKey.value = 'ENT'
      deps.pressEnter()
    } else if (lower === 'm') {
      deps.cycleMode()
    } else if (lower === 'p') {
      deps.togglePause()
    } else if (lower === 'q') {
      deps.abortOrSilence()
    } else if (key === 'Escape') {
      if (deps.settingsOpen.value) deps.toggleSettings()
      else if (deps.compactMode.value) void deps.setCompactMode(false)
    }
  }

  function onKeyUp(): void {
    pressedKey.value = null
  }

  deps.keys.addEventListener('keydown', onKeyDown)
  deps.keys.addEventListener('keyup', onKeyUp)
  onScopeDispose(() => {
    deps.keys.removeEventListener('keydown', onKeyDown)
    deps.keys.removeEventListener('keyup', onKeyUp)
  })

  return { pressedKey: readonly(pressedKey) }
}
