import {
  computed,
  isRef,
  onScopeDispose,
  readonly,
  shallowRef,
  watchEffect,
  type InjectionKey,
  type Ref,
  type WritableComputedRef,
} from 'vue'

/** A media query as a ref that follows its change event until the scope ends. */
function followed(read: () => boolean, target: EventTarget, event: string): Readonly<Ref<boolean>> {
  const value = shallowRef(read())
  const update = () => (value.value = read())
  target.addEventListener(event, update)
  onScopeDispose(() => target.removeEventListener(event, update))
  return readonly(value)
}

/** The desktop's "reduce motion" preference. */
export function useReducedMotion(win: Window = window): Readonly<Ref<boolean>> {
  const query = win.matchMedia('(prefers-reduced-motion: reduce)')
  return followed(() => query.matches, query, 'change')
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

/**
 * The controller for the views: every state value of it held still while the page is not shown,
 * so a countdown running behind a hidden window re-renders nothing; the controller itself keeps
 * ticking. Operations are the controller's own.
 */
export function holdWhileHidden<T extends object>(controller: T, shown: Readonly<Ref<boolean>>): T {
  const view: Record<string, unknown> = {}
  for (const [name, value] of Object.entries(controller)) {
    view[name] = isRef(value) ? heldWhileHidden(value as Ref<unknown>, shown) : value
  }
  return view as T
}

/** What App knows of the page's circumstances, for the views that animate. */
export interface PageState {
  shown: Readonly<Ref<boolean>>
  reducedMotion: Readonly<Ref<boolean>>
}

export const pageStateKey: InjectionKey<PageState> = Symbol('PageState')
