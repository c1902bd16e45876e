import { computed, isRef, shallowRef, watchEffect, type Ref, type WritableComputedRef } from 'vue'

/*
 * What the console saves while its window is not on screen. A countdown often runs for hours
 * behind a hidden window (TRAY), and every change of the page costs the engine an update:
 *
 * - the views see the controller through holdWhileHidden(): they render nothing while hidden and
 *   catch up at once when shown, while the controller itself keeps ticking;
 * - the display's readout for screen readers (display-readout.ts) reads the display only through
 *   whileShown(): hidden, nothing is computed, written or scheduled for it;
 * - what the page must not save is its tick: the host turns the engine's throttling of a hidden
 *   page's timers off (src/platform/gtk/page_view.cpp), so the countdown still ticks every second.
 */

/** What whileShown() answers while the window is not on screen. */
export const HIDDEN = Symbol('hidden')

/**
 * `source` while the window is shown, HIDDEN while it is not. Hidden, it reads `shown` alone, so a
 * watcher of it neither runs nor computes `source` when `source` changes.
 */
export function whileShown<T>(
  source: () => T,
  shown: Readonly<Ref<boolean>>,
): () => T | typeof HIDDEN {
  return () => (shown.value ? source() : HIDDEN)
}

/**
 * One value as the views see it: it follows `source` while the page is shown and holds still while
 * it is not, catching up when the page is shown again. Writes go straight to `source`.
 */
function heldWhileHidden<T>(source: Ref<T>, shown: Readonly<Ref<boolean>>): WritableComputedRef<T> {
  const held = shallowRef(source.value)
  // While hidden this reads `shown` alone, so a change of `source` costs nothing at all.
  watchEffect(
    () => {
      if (shown.value) held.value = source.value
    },
    { flush: 'sync' },
  )
  return computed({
    get: () => held.value,
    set: (value) => {
      source.value = value
    },
  })
}

const isGroup = (value: unknown): value is object =>
  typeof value === 'object' && value !== null && !isRef(value)

/**
 * The controller for the views: every state value of it, in each of its groups, held still while
 * the page is not shown, so a countdown running behind a hidden window re-renders nothing; the
 * controller itself keeps ticking. Operations are the controller's own.
 */
export function holdWhileHidden<T extends object>(controller: T, shown: Readonly<Ref<boolean>>): T {
  const view: Record<string, unknown> = {}
  for (const [name, value] of Object.entries(controller)) {
    if (isRef(value)) view[name] = heldWhileHidden(value as Ref<unknown>, shown)
    else if (isGroup(value)) view[name] = holdWhileHidden(value, shown)
    else view[name] = value
  }
  return view as T
}
