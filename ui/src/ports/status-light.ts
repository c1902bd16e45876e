/**
 * The light of the display's status bulb. The host draws it over the page where it can, so that
 * the blink costs the web engine no update; the page draws it itself where the host cannot.
 */
export interface StatusLight<Face> {
  /**
   * Lights the bulb whose face `face()` answers while `lit()` holds, for as long as the view that
   * asks lives. `drawnByHost()` is true while the host draws the light, when the page draws none
   * of it.
   */
  follow(face: () => Face | null, lit: () => boolean): { drawnByHost(): boolean }
}

/**
 * The light's blink, its one definition: each level in turn, from 0 (dark) to 1 (the lit bulb as
 * it is), `stepMs` each. The host is sent it with each show of its light; the style sheet's
 * `alarm-blink` on the page's own bulb shows the same (tests/unit/status-light-blink.test.ts holds
 * the two together).
 */
export const STATUS_LIGHT_BLINK = { levels: [1, 0.55, 0.1, 0.55], stepMs: 200 } as const
