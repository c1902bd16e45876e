import { computed, watch, type Ref } from 'vue'
import type { ModeId } from './modes'
import type { HostPort } from '../ports/console-ports'

/** What the host answers when the user chose the warning's "Abort" action. */
export const WARNING_ABORT_CHOICE = 'abort'
/** A power action this close (in seconds) is worth a warning on the desktop. */
export const WARN_WITHIN = 30

interface PowerWarningDeps {
  /** The sequence is running: neither idle, paused nor ringing. */
  counting: Readonly<Ref<boolean>>
  isAlarmMode: Readonly<Ref<boolean>>
  currentMode: Readonly<Ref<ModeId>>
  remainingSeconds: Readonly<Ref<number>>
  windowVisible: Readonly<Ref<boolean>>
  windowFocused: Readonly<Ref<boolean>>
  host: HostPort
  abortOrSilence: () => void
}

/**
 * A desktop notification before a shutdown, restart or sleep, for a person who is not looking at
 * the console. It comes as soon as both hold: the action is 30 seconds or less away, and the
 * console is hidden, minimised or not focused; whichever comes last (the display passing 30,
 * TRAY, a blur, a sequence taken up after a reload) brings it. Its "Abort" works as the ABORT
 * button; it is withdrawn as soon as the sequence stops counting or the window is shown or focused.
 */
export function usePowerWarning(deps: PowerWarningDeps) {
  const { counting, remainingSeconds, windowVisible, windowFocused, host } = deps
  // The warning on the desktop now; each call's answer acts only while its warning is current.
  let shown: object | null = null

  // At 00:00:00 the action is a tick away: too late for a new warning to help.
  const due = computed(
    () =>
      counting.value &&
      !deps.isAlarmMode.value &&
      remainingSeconds.value >= 1 &&
      remainingSeconds.value <= WARN_WITHIN &&
      !(windowVisible.value && windowFocused.value),
  )

  function warn(): void {
    const warning = {}
    shown = warning
    host.warnPowerAction(deps.currentMode.value, remainingSeconds.value).then(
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

  // Only the moment it becomes due: a warning the user closed does not come back each second.
  watch(due, (isDue) => {
    if (isDue) warn()
  })
  watch(counting, (running) => {
    if (!running) withdraw()
  })
  watch([windowVisible, windowFocused], ([visible, focused], [wasVisible, wasFocused]) => {
    if ((visible && !wasVisible) || (focused && !wasFocused)) withdraw()
  })
}
