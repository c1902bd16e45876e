// A click must not leave keyboard focus on the control it pressed: Enter is the console's ENT key,
// and a button that kept focus would be pressed by it as well (Enter after clicking ABORT would
// start and at once abort). Focus given by Tab stays, as it never comes with a mouse release.

/** Drops the focus that a press of the mouse gave to a control. */
export function dropMouseFocus(): void {
  const focused = document.activeElement
  if (focused instanceof HTMLElement && focused !== document.body) focused.blur()
}
