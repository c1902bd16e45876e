// Keyboard activation for the elements that act as buttons without being <button>s (the knob and
// the mode bulb units): Enter acts on press and Space on release, as on a native button.

export interface ButtonKeyHandlers {
  keydown: (event: KeyboardEvent) => void
  keyup: (event: KeyboardEvent) => void
}

export function buttonKeys(action: () => void): ButtonKeyHandlers {
  return {
    keydown(event) {
      if (event.key === 'Enter' && !event.repeat) action()
      // Space would otherwise scroll; the console maps no action to it.
      else if (event.key === ' ') event.preventDefault()
    },
    keyup(event) {
      if (event.key === ' ') action()
    },
  }
}
