/** Longest wait for the first frame: a page started hidden draws none, and its sounds must load. */
export const FIRST_FRAME_WAIT_MS = 1000

/** Settles once the page has drawn its first frame (or after FIRST_FRAME_WAIT_MS at most). */
export function afterFirstFrame(win: Window = window): Promise<void> {
  return new Promise((resolve) => {
    // The frame's callbacks run before it is drawn; a task after them runs once it is.
    win.requestAnimationFrame(() => win.setTimeout(resolve, 0))
    win.setTimeout(resolve, FIRST_FRAME_WAIT_MS)
  })
}
