import type { InjectionKey, Ref } from 'vue'

/**
 * The light of the display's status bulb. The host draws it over the page where it can, so that
 * the blink costs the web engine no update; the page draws it itself where the host cannot.
 */
export interface BulbLight {
  /**
   * Lights the bulb whose face is `face` while `lit()` holds, for as long as the calling effect
   * scope lives. The answer is true while the host draws the light, when the page draws none of
   * it.
   */
  follow(face: Readonly<Ref<HTMLElement | null>>, lit: () => boolean): Readonly<Ref<boolean>>
}

export const bulbLightKey: InjectionKey<BulbLight> = Symbol('BulbLight')
