import { describe, expect, it, vi } from 'vitest'
import { whenAttended } from '../../src/adapters/presence'

const pointerMove = (x: number, y: number) =>
  Object.assign(new Event('pointermove'), { screenX: x, screenY: y })

describe('the first sign of a person at the window', () => {
  it.each([
    ['a pointer that moves on the screen', [pointerMove(5, 5), pointerMove(6, 5)], 1],
    [
      'the pointer still under a window shown beneath it',
      [pointerMove(5, 5), pointerMove(5, 5)],
      0,
    ],
    ['a pointer press', [new Event('pointerdown')], 1],
    ['a key press', [new Event('keydown')], 1],
    ['the focus a new window is given', [new Event('focus')], 0],
    ['the focus coming back after a blur', [new Event('blur'), new Event('focus')], 1],
  ])('%s', (_, events, signs) => {
    const window = new EventTarget()
    const onSign = vi.fn()
    whenAttended(onSign, window)
    for (const event of events) window.dispatchEvent(event)
    expect(onSign).toHaveBeenCalledTimes(signs)
    // Only the first sign counts.
    window.dispatchEvent(new Event('keydown'))
    window.dispatchEvent(new Event('pointerdown'))
    expect(onSign).toHaveBeenCalledTimes(1)
  })

  it('stops watching when told to', () => {
    const window = new EventTarget()
    const onSign = vi.fn()
    whenAttended(onSign, window)()
    window.dispatchEvent(new Event('keydown'))
    expect(onSign).not.toHaveBeenCalled()
  })
})
