// A click must not leave keyboard focus on the control it pressed: Enter goes to a focused control
// instead of the console's ENT key, and after clicking ABORT a mouse user expects Enter to start.
// Focus given by Tab stays, as it never comes with a mouse release.

/** Drops the focus that a press of the mouse gave to a control. */
export function dropMouseFocus(): void {
  const focused = document.activeElement
  if (focused instanceof HTMLElement && focused !== document.body) focused.blur()
}
