// The status bulb's light as App provides it: drawn by the host while it can, by the page
// otherwise.
import { onMounted, shallowRef } from 'vue'
import type { BulbLight } from '../ports/bulb-light'
import { drawBulbGlow } from './bulb-picture'
import { hasHost } from './host'
import { hostBulbLight, type LightCircumstances } from './host/bulb-light'

/**
 * The page's own light: the glow's bitmap drawn once beside the bulb's face, which the style sheet
 * shows while the bulb is lit and blinks with it in four steps, so the page runs no timer for it.
 */
export const pageBulbLight: BulbLight<HTMLElement> = {
  follow(face) {
    onMounted(() => {
      const glow = face()?.querySelector('canvas')
      if (glow) drawBulbGlow(glow, window.devicePixelRatio)
    })
    return { drawnByHost: () => false }
  },
}

/** The host's light while the host draws it; the page's from the first call the host refuses. */
export function fallingBackToPage(
  host: (refused: () => void) => BulbLight<HTMLElement>,
  page: BulbLight<HTMLElement> = pageBulbLight,
): BulbLight<HTMLElement> {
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
export function createBulbLight(when: LightCircumstances): BulbLight<HTMLElement> {
  if (!hasHost()) return pageBulbLight
  return fallingBackToPage((refused) => hostBulbLight(when, refused))
}
