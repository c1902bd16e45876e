// The status bulb's light drawn by the host in a layer over the page, so that the bulb's blink
// costs the web engine no update. The host runs the blink's timer too: the page sends one call
// when the blink starts and one when it ends.
import { hasHost, invoke, type Invoke } from './bridge'

/** The lit bulb's picture and where the host draws it, in CSS pixels of the page's viewport. */
export interface BulbPicture {
  /** PNG data URL of the bulb at full level, in device pixels. */
  image: string
  /** Device pixels per CSS pixel of `image`. */
  scale: number
  left: number
  top: number
  /** The rectangle the light may be drawn in: the box that clips the bulb's halo in the page. */
  clipLeft: number
  clipTop: number
  clipWidth: number
  clipHeight: number
}

export interface BulbLight {
  /** Gives the picture and its place, and blinks it through `levels` (0 to 1), from the first
   * one now, a step every `stepMs`, until hidden or told again. */
  blink(picture: BulbPicture, levels: readonly number[], stepMs: number): Promise<void>
  /** Takes the light away. */
  hide(): Promise<void>
}

/** The host's bulb light, or null in a plain browser, where the page draws its bulb itself. */
export function hostBulbLight(call: Invoke = invoke): BulbLight | null {
  if (!hasHost()) return null
  // The host reads one flat object of scalars; it replies null or rejects with its error text.
  const send = async (args: Record<string, string | number | null>) => {
    await call('status_bulb', args)
  }
  return {
    blink: (picture, levels, stepMs) => send({ blink: levels.join(' '), stepMs, ...picture }),
    hide: () => send({ level: null }),
  }
}
