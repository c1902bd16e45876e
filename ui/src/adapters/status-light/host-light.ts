// The status bulb's light drawn by the host in a layer over the page, which it blinks itself, so
// that the blink costs the web engine no update: the page calls when the blink starts and when it
// ends, and again when the window's size may have moved the bulb.
import { computed, onScopeDispose, shallowRef, watch, type Ref } from 'vue'
import { STATUS_LIGHT_BLINK, type StatusLight } from '../../ports/status-light'
import { statusLightPicture } from './picture'
import { invoke, type Invoke } from '../host/bridge'

/** What decides, beside the bulb being lit, whether the host may draw its light. */
export interface LightCircumstances {
  /** The window is on screen. */
  shown: Readonly<Ref<boolean>>
  /** The desktop asks for reduced motion: the bulb is lit steadily, by the page. */
  reducedMotion: Readonly<Ref<boolean>>
  /** The settings dialog lies over the display, where the host's light would lie over it. */
  settingsOpen: Readonly<Ref<boolean>>
}

/**
 * The host's light, for a bulb that blinks. `refused` is told when the host refuses a call; the
 * host then shows no light.
 */
export function hostStatusLight(
  when: LightCircumstances,
  refused: () => void,
  call: Invoke = invoke,
): StatusLight<HTMLElement> {
  return {
    follow(face, lit) {
      const drawn = shallowRef(false)
      const blinking = computed(
        () =>
          lit() &&
          face() !== null &&
          when.shown.value &&
          !when.reducedMotion.value &&
          !when.settingsOpen.value,
      )
      const send = (args: Record<string, unknown>) =>
        call('status_light', args).catch(() => {
          drawn.value = false
          window.removeEventListener('resize', show)
          refused()
        })

      // The host starts the blink afresh at each call.
      function show(): void {
        const element = face()
        if (!element) return
        drawn.value = true
        void send({
          show: true,
          ...statusLightPicture(element),
          // The bridge takes no arrays: the levels go as one list.
          blinkLevels: STATUS_LIGHT_BLINK.levels.join(','),
          blinkStep: STATUS_LIGHT_BLINK.stepMs,
        })
      }
      function hide(): void {
        window.removeEventListener('resize', show)
        if (!drawn.value) return
        drawn.value = false
        void send({ show: false })
      }

      watch(
        blinking,
        (on) => {
          if (!on) return hide()
          window.addEventListener('resize', show)
          show()
        },
        { flush: 'post' },
      )
      onScopeDispose(hide)
      return { drawnByHost: () => drawn.value }
    },
  }
}
