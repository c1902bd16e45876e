import { watch, type Ref } from 'vue'
import type { ModeId } from './modes'
import type { HostPort } from '../ports/console-ports'

/** What the host answers when the user chose the warning's "Abort" action. */
export const WARNING_ABORT_CHOICE = 'abort'

interface PowerWarningDeps {
  /** The 30-second warning of a power-mode countdown is showing (its double flash). */
  flashDouble: Readonly<Ref<boolean>>
  /** The sequence is running: neither idle, paused nor ringing. */
  counting: Readonly<Ref<boolean>>
  currentMode: Readonly<Ref<ModeId>>
  remainingSeconds: Readonly<Ref<number>>
  windowVisible: Readonly<Ref<boolean>>
  windowFocused: Readonly<Ref<boolean>>
  host: HostPort
  abortOrSilence: () => void
}

/**
 * A desktop notification at the 30-second warning of a shutdown, restart or sleep, for a person
 * who is not looking at the console. Its "Abort" works as the ABORT button; it is withdrawn as
 * soon as the sequence stops counting or the window is shown or focused.
 */
export function usePowerWarning(deps: PowerWarningDeps) {
  const { counting, windowVisible, windowFocused, host } = deps
  // The warning on the desktop now; each call's answer acts only while its warning is current.
  let shown: object | null = null

  function warnIfAway(): void {
    if (windowVisible.value && windowFocused.value) return
    const warning = {}
    shown = warning
    host.warnPowerAction(deps.currentMode.value, deps.remainingSeconds.value).then(
      (choice) => {
        if (shown !== warning) return
        shown = null
        if (choice === WARNING_ABORT_CHOICE) deps.abortOrSilence()
      },
      (error: unknown) => {
        if (shown === warning) shown = null
        console.warn('Power warning failed:', error)
      },
    )
  }

  function withdraw(): void {
    if (shown === null) return
    shown = null
    host.withdrawPowerWarning().catch((error: unknown) => {
      console.warn('Power warning failed:', error)
    })
  }

  // flashDouble holds only in the power modes, so alarm mode never warns.
  watch(deps.flashDouble, (warning) => {
    if (warning) warnIfAway()
  })
  watch(counting, (running) => {
    if (!running) withdraw()
  })
  watch([windowVisible, windowFocused], ([visible, focused], [wasVisible, wasFocused]) => {
    if ((visible && !wasVisible) || (focused && !wasFocused)) withdraw()
  })
}
