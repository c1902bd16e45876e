/**
 * The light of the display's status bulb. The host draws it over the page where it can, so that
 * the blink costs the web engine no update; the page draws it itself where the host cannot.
 */
export interface BulbLight<Face> {
  /**
   * Lights the bulb whose face `face()` answers while `lit()` holds, for as long as the view that
   * asks lives. `drawnByHost()` is true while the host draws the light, when the page draws none
   * of it.
   */
  follow(face: () => Face | null, lit: () => boolean): { drawnByHost(): boolean }
}
