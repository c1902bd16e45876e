import { onScopeDispose, watch, type Ref } from 'vue'
import { SHARED_TASK_MS } from '../adapters/time'
import type { Timers } from '../ports/console-ports'

/**
 * The status bulb's fade, from full to 10 % and back every 0.8 s, drawn in four levels. Each
 * level change costs the engine one update, so the bulb changes five times a second instead of
 * at the display's frame rate. The host's light blinks through the same levels.
 */
export const BLINK_LEVELS = [1, 0.55, 0.1, 0.55] as const
export const BLINK_CYCLE_MS = 800
/** How long each level shows. */
export const BLINK_STEP_MS = BLINK_CYCLE_MS / BLINK_LEVELS.length

/**
 * Blinks `element` while `running` holds: its opacity steps through the levels from full on a
 * schedule that does not drift. When it stops, the element's own opacity is back.
 */
export function useBlink(
  element: Readonly<Ref<HTMLElement | null>>,
  running: () => boolean,
  timers: Timers,
): void {
  let handle: unknown = null
  let started = 0
  let shown: number | null = null

  // Written only when the level changes: an unchanged level costs no update.
  function show(level: number | null): void {
    if (level === shown) return
    shown = level
    if (element.value) element.value.style.opacity = level === null ? '' : String(level)
  }

  // A late timer skips to the level due now instead of catching up in a burst; one that runs a
  // little early, sharing a task with the display's tick, shows the level it was scheduled for.
  function next(): void {
    const step = Math.floor((timers.now() - started + SHARED_TASK_MS) / BLINK_STEP_MS)
    show(BLINK_LEVELS[step % BLINK_LEVELS.length] ?? 1)
    handle = timers.setTimeout(
      next,
      Math.max(0, started + (step + 1) * BLINK_STEP_MS - timers.now()),
    )
  }

  function stop(): void {
    if (handle === null) return
    timers.clearTimeout(handle)
    handle = null
    show(null)
  }

  watch(
    running,
    (on) => {
      if (!on) return stop()
      if (handle !== null) return
      started = timers.now()
      next()
    },
    { immediate: true, flush: 'post' },
  )
  onScopeDispose(stop)
}
