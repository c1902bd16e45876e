import { readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import postcss, { type AtRule, type Declaration } from 'postcss'
import { describe, expect, it } from 'vitest'
import { STATUS_LIGHT_BLINK } from '../../src/ports/status-light'

// The page's own bulb blinks by its style sheet; the host's light by STATUS_LIGHT_BLINK, which
// the page sends it. The sheet's animation, played step by step, must show the same levels.

const styles = fileURLToPath(new URL('../../src/styles/', import.meta.url))
const sheet = (name: string) => postcss.parse(readFileSync(`${styles}${name}`, 'utf8'))

interface Keyframe {
  at: number
  opacity: number
}

/** The lit bulb's animation: its keyframes' name, duration in ms and steps per fade. */
function litBulbAnimation(): { name: string; durationMs: number; steps: number } {
  let animation: Declaration | undefined
  // The rule at the top level: a reduced motion asks for none.
  sheet('lamps.css').walkRules('.bulb-v11.red.active', (rule) => {
    if (rule.parent?.type === 'root') rule.walkDecls('animation', (decl) => void (animation = decl))
  })
  const match = /^([\w-]+) ([\d.]+)s steps\((\d+), jump-end\) infinite$/.exec(animation!.value)
  expect(match, animation?.value).not.toBeNull()
  return { name: match![1]!, durationMs: Number(match![2]) * 1000, steps: Number(match![3]) }
}

function keyframes(name: string): Keyframe[] {
  let found: AtRule | undefined
  sheet('animations.css').walkAtRules('keyframes', (rule) => {
    if (rule.params === name) found = rule
  })
  const frames: Keyframe[] = []
  found!.walkRules((rule) => {
    const opacity = Number((rule.nodes.find((node) => 'prop' in node) as Declaration).value)
    for (const selector of rule.selectors)
      frames.push({
        at: selector === 'from' ? 0 : selector === 'to' ? 1 : parseFloat(selector) / 100,
        opacity,
      })
  })
  return frames.sort((a, b) => a.at - b.at)
}

/** The opacity the animation shows at `progress` (0 to 1 of its duration), as a browser steps it:
 * each fade between keyframes in `steps` jumps, the first at its start. */
function shownAt(frames: Keyframe[], steps: number, progress: number): number {
  const next = frames.findIndex((frame) => frame.at > progress)
  const from = frames[next - 1]!
  const to = frames[next]!
  const stepped = Math.floor(((progress - from.at) / (to.at - from.at)) * steps) / steps
  return from.opacity + (to.opacity - from.opacity) * stepped
}

describe("the page's blink and the host's", () => {
  it('show the same levels, each for the same step', () => {
    const { name, durationMs, steps } = litBulbAnimation()
    const { levels, stepMs } = STATUS_LIGHT_BLINK
    expect(durationMs).toBe(levels.length * stepMs)
    const frames = keyframes(name)
    // Read in the middle of each step, away from the jumps.
    const shown = levels.map((_, index) => shownAt(frames, steps, (index + 0.5) / levels.length))
    expect(shown.map((level) => Number(level.toFixed(6)))).toEqual(levels)
  })
})
