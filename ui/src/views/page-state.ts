import { onScopeDispose, readonly, shallowRef, type Ref } from 'vue'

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
