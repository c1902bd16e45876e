// The status bulb's light as App provides it: drawn by the host while it can, by the page
// otherwise.
import { onMounted, shallowRef } from 'vue'
import type { StatusLight } from '../../ports/status-light'
import { drawHalo } from './picture'
import { hasHost } from '../host'
import { hostStatusLight, type LightCircumstances } from './host-light'

/**
 * The page's own light: the glow's bitmap drawn once beside the bulb's face, which the style sheet
 * shows while the bulb is lit and blinks with it in four steps, so the page runs no timer for it.
 */
export const pageStatusLight: StatusLight<HTMLElement> = {
  follow(face) {
    onMounted(() => {
      const glow = face()?.querySelector('canvas')
      if (glow) drawHalo(glow, window.devicePixelRatio)
    })
    return { drawnByHost: () => false }
  },
}

/** The host's light while the host draws it; the page's from the first call the host refuses. */
export function fallingBackToPage(
  host: (refused: () => void) => StatusLight<HTMLElement>,
  page: StatusLight<HTMLElement> = pageStatusLight,
): StatusLight<HTMLElement> {
  const refused = shallowRef(false)
  const byHost = host(() => (refused.value = true))
  return {
    follow(face, lit) {
      page.follow(face, lit)
      return byHost.follow(face, () => lit() && !refused.value)
    },
  }
}

/** The bulb light of this page: the host's where there is a host, the page's in a plain browser. */
export function createStatusLight(when: LightCircumstances): StatusLight<HTMLElement> {
  if (!hasHost()) return pageStatusLight
  return fallingBackToPage((refused) => hostStatusLight(when, refused))
}
