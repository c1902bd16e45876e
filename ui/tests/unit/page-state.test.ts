import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { computed, effectScope, nextTick, ref, shallowRef, watchEffect } from 'vue'
import { BLINK_LEVELS, useBlink } from '../../src/views/blink'
import { holdWhileHidden } from '../../src/views/page-state'
import { createConsole, lateTimers, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('views while the window is hidden', () => {
  it('hold the display still while the controller ticks on, and catch up when shown', async () => {
    const f = createConsole()
    const shown = ref(true)
    const scope = effectScope()
    const view = scope.run(() => holdWhileHidden(f.c, shown))!
    const renders: string[] = []
    scope.run(() => watchEffect(() => renders.push(view.displayText.value), { flush: 'sync' }))
    typeEntry(f, '100')
    f.c.engageStart()
    expect(view.displayText.value).toBe('00:01:00')

    shown.value = false
    renders.length = 0
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.c.displayText.value).toBe('00:00:55')
    expect([view.displayText.value, renders]).toEqual(['00:01:00', []])

    shown.value = true
    expect(view.displayText.value).toBe('00:00:55')
    expect(renders).toEqual(['00:00:55'])
    scope.stop()
  })

  it('pass the views’ writes straight to the controller', () => {
    const source = shallowRef<string | null>(null)
    const doubled = computed(() => 2)
    const shown = ref(false)
    const view = effectScope().run(() =>
      holdWhileHidden({ source, doubled, verb: () => 1 }, shown),
    )!
    view.source.value = 'input'
    expect(source.value).toBe('input')
    expect([view.doubled.value, view.verb()]).toEqual([2, 1])
  })
})

describe('status bulb blink', () => {
  const bulb = () => ref({ style: { opacity: '' } } as unknown as HTMLElement)

  it('steps through four levels every 0.8 s, from full, writing only changes, without drift', async () => {
    const element = bulb()
    const writes: [number, string][] = []
    const started = Date.now()
    const style = element.value!.style
    let opacity = ''
    Object.defineProperty(style, 'opacity', {
      get: () => opacity,
      set: (value: string) => {
        opacity = value
        writes.push([Date.now() - started, value])
      },
    })
    const running = ref(true)
    const scope = effectScope()
    scope.run(() => useBlink(element, () => running.value, lateTimers(7)))
    await nextTick()
    await vi.advanceTimersByTimeAsync(1610)
    expect(writes).toEqual([
      [0, '1'],
      [207, '0.55'],
      [407, '0.1'],
      [607, '0.55'],
      [807, '1'],
      [1007, '0.55'],
      [1207, '0.1'],
      [1407, '0.55'],
      [1607, '1'],
    ])
    expect(BLINK_LEVELS).toEqual([1, 0.55, 0.1, 0.55])

    writes.length = 0
    running.value = false
    await nextTick()
    await vi.advanceTimersByTimeAsync(2000)
    // Back to its own (full) opacity, and no timer left running.
    expect([writes, vi.getTimerCount()]).toEqual([[[1610, '']], 0])

    // Started again, it starts from full.
    writes.length = 0
    running.value = true
    await nextTick()
    await vi.advanceTimersByTimeAsync(210)
    expect(writes).toEqual([
      [3610, '1'],
      [3817, '0.55'],
    ])
    scope.stop()
  })

  it('stops with its scope', async () => {
    const element = bulb()
    const scope = effectScope()
    scope.run(() => useBlink(element, () => true, lateTimers(0)))
    await nextTick()
    expect(vi.getTimerCount()).toBe(1)
    scope.stop()
    expect([vi.getTimerCount(), element.value!.style.opacity]).toEqual([0, ''])
  })
})
