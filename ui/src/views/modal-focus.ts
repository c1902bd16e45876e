// Focus handling of a modal dialog: focus moves into it when it opens, Tab and Shift+Tab cycle
// through its controls only, and when it closes focus goes back to the control that had it.
// The console's own hotkeys still reach the page's window behind it: the dialog itself (not one
// of its controls) takes the focus on open, so Enter and the digits keep their console meaning.

const CONTROLS = 'button:not([disabled]), input:not([disabled]), [tabindex]:not([tabindex="-1"])'

/** The dialog's controls that Tab can reach, in document order. */
function tabStops(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(CONTROLS)].filter(
    (control) => control.getClientRects().length > 0,
  )
}

/** Takes the focus into the dialog until the returned release is called. */
export function holdFocusIn(dialog: HTMLElement): () => void {
  const focused = document.activeElement
  // A mouse press leaves no focus behind (mouse-focus.ts): then there is nothing to return to.
  const opener = focused instanceof HTMLElement && focused !== document.body ? focused : null

  function keepTabInside(event: KeyboardEvent): void {
    if (event.key !== 'Tab') return
    const stops = tabStops(dialog)
    const first = stops[0]
    const last = stops.at(-1)
    if (!first || !last) return
    const active = document.activeElement
    const inside = active instanceof Node && dialog.contains(active) && active !== dialog
    if (event.shiftKey && (!inside || active === first)) {
      event.preventDefault()
      last.focus()
    } else if (!event.shiftKey && (!inside || active === last)) {
      event.preventDefault()
      first.focus()
    }
  }

  document.addEventListener('keydown', keepTabInside)
  dialog.focus()
  return () => {
    document.removeEventListener('keydown', keepTabInside)
    if (opener?.isConnected) opener.focus()
  }
}
