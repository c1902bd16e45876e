import type { Ref } from 'vue'
import type { Clock } from '../ports/console-ports'
import type { SequenceTakenUp } from './countdown'
import { sequenceAfter, TICK_MS } from './tick-timer'

/** No entry reads as more than 99:99:99. */
const MOST_SECONDS = 99 * 3600 + 99 * 60 + 99
/**
 * The longest a reload of the page plausibly takes. A longer gap since the record was written
 * (the machine slept, the clock was set forward) or a negative one (set back) counts as no time:
 * the countdown counts its own seconds, which do not run while the machine sleeps.
 */
export const RELOAD_MOST_MS = 60_000

/**
 * A running sequence keeps the seconds left as ticked, how far its next tick was, and the wall
 * clock when that was written; a paused one keeps the seconds it has left.
 */
export type SequenceRecord =
  | { paused: true; remainingSeconds: number }
  | { paused: false; remainingSeconds: number; nextTickInMs: number; writtenAt: number }

/** The countdown's part of the console's reload record: its sequence, or null when none is armed. */
export interface CountdownRecord {
  sequence: SequenceRecord | null
}

const isSeconds = (value: unknown): value is number =>
  Number.isInteger(value) && (value as number) >= 0 && (value as number) <= MOST_SECONDS

function isSequence(value: unknown): value is SequenceRecord | null {
  if (value === null) return true
  if (typeof value !== 'object' || value === undefined) return false
  const sequence = value as Record<string, unknown>
  if (!isSeconds(sequence.remainingSeconds)) return false
  if (sequence.paused === true) return true
  return (
    sequence.paused === false &&
    Number.isFinite(sequence.nextTickInMs) &&
    Number.isFinite(sequence.writtenAt)
  )
}

/** Whether a stored record holds a sequence the countdown can take up. */
export const isCountdownRecord = (stored: Record<string, unknown>): boolean =>
  isSequence(stored.sequence)

/** What of the countdown its record reads, and how it takes a sequence up. */
interface RecordedCountdown {
  sequenceActive: Readonly<Ref<boolean>>
  sequencePaused: Readonly<Ref<boolean>>
  remainingSeconds: Readonly<Ref<number>>
  nextTickInMs(): number
  restore(sequence: SequenceTakenUp): void
}

/**
 * The countdown's record, written with the wall clock so that the page loaded next can tell how
 * long it was gone, and taken up where the sequence stands by then.
 */
export function countdownRecord(countdown: RecordedCountdown, clock: Clock) {
  function snapshot(): CountdownRecord {
    const seconds = countdown.remainingSeconds.value
    if (!countdown.sequenceActive.value) return { sequence: null }
    if (countdown.sequencePaused.value)
      return { sequence: { paused: true, remainingSeconds: seconds } }
    return {
      sequence: {
        paused: false,
        remainingSeconds: seconds,
        nextTickInMs: countdown.nextTickInMs(),
        writtenAt: clock.now().getTime(),
      },
    }
  }

  /** Where the recorded sequence stands now, or null when it had none. */
  function sequenceNow(sequence: SequenceRecord | null): SequenceTakenUp | null {
    if (!sequence) return null
    const before = sequence.remainingSeconds
    if (sequence.paused) {
      return { seconds: before, paused: true, nextTickInMs: TICK_MS, shownBefore: before }
    }
    const since = clock.now().getTime() - sequence.writtenAt
    const elapsed = since >= 0 && since <= RELOAD_MOST_MS ? since : 0
    const nextTick = Math.min(TICK_MS, Math.max(0, sequence.nextTickInMs))
    const now = sequenceAfter(before, nextTick, elapsed)
    return {
      seconds: now.seconds,
      paused: false,
      nextTickInMs: now.nextTickInMs,
      shownBefore: before,
    }
  }

  function restore(record: CountdownRecord): void {
    const sequence = sequenceNow(record.sequence)
    if (sequence) countdown.restore(sequence)
  }

  return { snapshot, restore }
}
