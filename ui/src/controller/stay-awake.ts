import { onScopeDispose, watch, type Ref } from 'vue'
import type { HostPort } from '../ports/console-ports'

interface StayAwakeDeps {
  /** The sequence is running or its alarm rings: neither idle nor paused. */
  sequenceRunning: Readonly<Ref<boolean>>
  host: HostPort
}

/**
 * Keeps the machine from suspending for idleness while a sequence runs, in any mode: a shutdown
 * armed for after a long download must not find the machine asleep at its moment. Let go on a
 * pause, an abort, the end of the sequence and when the console's scope stops.
 */
export function useStayAwake({ sequenceRunning, host }: StayAwakeDeps) {
  let holding = false

  function hold(awake: boolean): void {
    if (awake === holding) return
    holding = awake
    host.stayAwake(awake).catch((error: unknown) => {
      console.warn('Stay awake failed:', error)
    })
  }

  watch(sequenceRunning, hold, { immediate: true })
  onScopeDispose(() => hold(false))
}
