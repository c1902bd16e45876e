import { watch, type Ref } from 'vue'
import type { ModeId } from './modes'
import type { HostPort, Timers } from '../ports/console-ports'

/** How long the system's word on a power action is taken as still holding. */
export const PERMISSION_FRESH_MS = 60_000

interface PowerPermissionDeps {
  currentMode: Readonly<Ref<ModeId>>
  host: HostPort
  timers: Timers
}

/** What the system said of a power action, as far as the console knows it now. */
export interface PowerPermission {
  /** The system's word on the action, if asked within PERMISSION_FRESH_MS; undefined otherwise. */
  fresh(mode: ModeId): string | undefined
  /** The system's word on the action, asked now unless a question about it is already out. */
  ask(mode: ModeId): Promise<string>
}

/**
 * The system's word on each power action (logind's CanPowerOff, CanReboot, CanSuspend through the
 * host), asked as soon as the knob reaches a power mode, so that it is known by the time START is
 * pressed: a start then acts at once on it and no press waits for an answer. A failed question
 * counts as "unknown". A word older than PERMISSION_FRESH_MS is asked for again.
 */
export function usePowerPermission({ currentMode, host, timers }: PowerPermissionDeps) {
  const known = new Map<ModeId, { answer: string; at: number }>()
  const asking = new Map<ModeId, Promise<string>>()

  function ask(mode: ModeId): Promise<string> {
    const out = asking.get(mode)
    if (out) return out
    const question = host
      .powerPermission(mode)
      .catch((error: unknown) => {
        console.warn('Power permission check failed:', error)
        return 'unknown'
      })
      .then((answer) => {
        asking.delete(mode)
        known.set(mode, { answer, at: timers.now() })
        return answer
      })
    asking.set(mode, question)
    return question
  }

  function fresh(mode: ModeId): string | undefined {
    const word = known.get(mode)
    return word && timers.now() - word.at < PERMISSION_FRESH_MS ? word.answer : undefined
  }

  watch(
    currentMode,
    (mode) => {
      if (mode !== 'alarm' && fresh(mode) === undefined) void ask(mode)
    },
    // At the turn itself, not after the turn's other effects.
    { immediate: true, flush: 'sync' },
  )

  const permission: PowerPermission = { fresh, ask }
  return permission
}
