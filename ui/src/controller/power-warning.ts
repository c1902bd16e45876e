import { computed, onScopeDispose, ref, watch, type Ref } from 'vue'
import type { ModeId } from './modes'
import type { HostPort, TimerHandle, Timers } from '../ports/console-ports'

/** What the host answers when the user chose the warning's "Abort" action. */
export const WARNING_ABORT_CHOICE = 'abort'
/** A power action this close (in seconds) is worth a warning on the desktop. */
export const WARN_WITHIN = 30
/** A warning the desktop could not take is asked for again this often while it is wanted. */
export const WARNING_RETRY_MS = 1000

interface PowerWarningDeps {
  /** The sequence is running: neither idle, paused nor ringing. */
  sequenceRunning: Readonly<Ref<boolean>>
  isAlarmMode: Readonly<Ref<boolean>>
  currentMode: Readonly<Ref<ModeId>>
  remainingSeconds: Readonly<Ref<number>>
  windowVisible: Readonly<Ref<boolean>>
  windowFocused: Readonly<Ref<boolean>>
  host: HostPort
  timers: Timers
  abortOrSilence: () => void
}

/**
 * A desktop notification before a shutdown, restart or sleep, for a person who is not looking at
 * the console. The rule is a state, whatever order the events come in: while a power-mode
 * countdown runs with 1 to 30 s left and the console is hidden, minimised or not focused, a
 * warning is on the desktop; while the console is shown and focused, or the sequence is not
 * counting, none is. Its "Abort" works as the ABORT button. A warning the person closed stays
 * closed until they have had the console in view again. One the desktop could not take (its
 * notification service gone, or restarting) is asked for again each second while it is wanted.
 */
export function usePowerWarning(deps: PowerWarningDeps) {
  const { sequenceRunning, remainingSeconds, windowVisible, windowFocused, host, timers } = deps
  // The warning on the desktop now; each call's answer acts only while its warning is current.
  let shown: object | null = null
  let retry: TimerHandle | null = null
  // One line on the developer console for a run of failures, not one a second.
  let failureTold = false
  const closedByPerson = ref(false)
  const inView = computed(() => windowVisible.value && windowFocused.value)

  // At 00:00:00 the action is a tick away: too late for a new warning to help.
  const wanted = computed(
    () =>
      sequenceRunning.value &&
      !deps.isAlarmMode.value &&
      remainingSeconds.value >= 1 &&
      remainingSeconds.value <= WARN_WITHIN &&
      !inView.value &&
      !closedByPerson.value,
  )

  function warn(): void {
    const warning = {}
    shown = warning
    host.warnPowerAction(deps.currentMode.value, remainingSeconds.value).then(
      (choice) => {
        if (shown !== warning) return
        shown = null
        failureTold = false
        // Gone from the desktop while still wanted: the person closed it, or chose Abort.
        closedByPerson.value = true
        if (choice === WARNING_ABORT_CHOICE) deps.abortOrSilence()
      },
      (error: unknown) => {
        if (!failureTold) console.warn('Power warning failed:', error)
        failureTold = true
        if (shown !== warning) return
        shown = null
        retry = timers.setTimeout(() => {
          retry = null
          if (wanted.value && shown === null) warn()
        }, WARNING_RETRY_MS)
      },
    )
  }

  function cancelRetry(): void {
    if (retry === null) return
    timers.clearTimeout(retry)
    retry = null
  }

  function withdraw(): void {
    if (shown === null) return
    shown = null
    host.withdrawPowerWarning().catch((error: unknown) => {
      console.warn('Power warning failed:', error)
    })
  }

  watch(wanted, (isWanted) => {
    cancelRetry()
    if (isWanted) warn()
    else withdraw()
  })
  // The console seen again, or a sequence no longer counting, ends what a closed warning said.
  watch([inView, sequenceRunning], ([seen, running]) => {
    if (seen || !running) closedByPerson.value = false
  })
  onScopeDispose(cancelRetry)
}
