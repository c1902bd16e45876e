import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { computed, effectScope, ref, shallowRef, watchEffect } from 'vue'
import { holdWhileHidden } from '../../src/controller/while-hidden'
import { createConsole, typeEntry } from './fakes'

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('views while the window is hidden', () => {
  it('hold the display still while the controller ticks on, and catch up when shown', async () => {
    const f = createConsole()
    const shown = ref(true)
    const scope = effectScope()
    const view = scope.run(() => holdWhileHidden(f.c, shown))!
    const renders: string[] = []
    scope.run(() =>
      watchEffect(() => renders.push(view.display.displayText.value), { flush: 'sync' }),
    )
    typeEntry(f, '100')
    f.c.sequence.engageStart()
    expect(view.display.displayText.value).toBe('00:01:00')

    shown.value = false
    renders.length = 0
    await vi.advanceTimersByTimeAsync(5000)
    expect(f.c.display.displayText.value).toBe('00:00:55')
    expect([view.display.displayText.value, renders]).toEqual(['00:01:00', []])

    shown.value = true
    expect(view.display.displayText.value).toBe('00:00:55')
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
