import { describe, expect, it } from 'vitest'
import { glowReach, parseGlow } from '../../src/views/digit-glow'

describe('the digits glow as the sheet writes it', () => {
  it.each([
    [
      // As the engine gives the custom property back: colours written out, line breaks kept.
      '\n    0 0 25px rgba(255, 94, 0, 0.7),\n    0 0 50px rgba(255, 94, 0, 0.2)',
      [
        { x: 0, y: 0, blur: 25, color: 'rgba(255, 94, 0, 0.7)' },
        { x: 0, y: 0, blur: 50, color: 'rgba(255, 94, 0, 0.2)' },
      ],
    ],
    ['#ff5e00 -2px 1.5px', [{ x: -2, y: 1.5, blur: 0, color: '#ff5e00' }]],
    ['1px 0 .5px rgb(1 2 3 / 50%)', [{ x: 1, y: 0, blur: 0.5, color: 'rgb(1 2 3 / 50%)' }]],
  ])('reads %j', (list, layers) => {
    expect(parseGlow(list)).toEqual(layers)
  })

  it.each(['', '0 0 25px', '25px rgba(255, 94, 0, 0.7)', '0 0 1px 2px 3px red', '0 0 red blue'])(
    'refuses %j rather than drawing no glow',
    (list) => {
      expect(() => parseGlow(list)).toThrow()
    },
  )

  it('reaches three sigmas of the widest layer past the glyphs, offsets added', () => {
    const layer = { x: 0, y: 0, color: 'red' }
    expect(
      glowReach([
        { ...layer, blur: 25 },
        { ...layer, blur: 50 },
      ]),
    ).toBe(76)
    expect(glowReach([{ ...layer, x: -4, blur: 3 }])).toBe(10)
  })
})
