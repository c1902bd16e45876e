import { watch, type Ref } from 'vue'
import { SESSION_ALARM_MOST_CHARS } from './alarm'
import type { SequenceTakenUp } from './countdown'
import { ENTRY_DIGITS } from './entry'
import { modeList, type ModeId } from './modes'
import type { Clock, SessionStore } from '../ports/console-ports'
import type { StoredAlarm } from './stored-settings'
import { sequenceAfter, TICK_MS } from './tick-timer'

/** Where the console keeps its record in the window's session store. */
export const CONSOLE_RECORD_KEY = 'console_record'
/** Where a session-only alarm sound is kept beside it, written only when that sound changes. */
export const SESSION_ALARM_KEY = 'session_alarm'
/** No entry reads as more than 99:99:99. */
const MOST_SECONDS = 99 * 3600 + 99 * 60 + 99
/**
 * The longest a reload of the page plausibly takes. A longer gap since the record was written
 * (the machine slept, the clock was set forward) or a negative one (set back) counts as no time:
 * the countdown counts its own seconds, which do not run while the machine sleeps.
 */
export const RELOAD_MOST_MS = 60_000

type SequenceRecord =
  | { paused: true; remainingSeconds: number }
  | { paused: false; remainingSeconds: number; nextTickInMs: number; writtenAt: number }

/**
 * The console as it stands, for a page loaded again in the same window after its engine ended.
 * A running sequence keeps the seconds left as ticked, how far its next tick was, and the wall
 * clock when that was written; a paused one keeps the seconds it has left.
 */
export interface ConsoleRecord {
  mode: ModeId
  entry: string
  compact: boolean
  alwaysOnTop: boolean
  beeps: boolean
  uiSounds: boolean
  loopAlarm: boolean
  sequence: SequenceRecord | null
}

type Flag = Readonly<Ref<boolean>>

/** The owners of what the record holds: each shows its state and takes its part of a record up. */
interface RecoveryDeps {
  session: SessionStore
  clock: Clock
  modes: { currentMode: Readonly<Ref<ModeId>>; restore(record: ConsoleRecord): void }
  entry: { entryBuffer: Readonly<Ref<string>>; restore(record: ConsoleRecord): void }
  windowModes: { compactMode: Flag; alwaysOnTop: Flag; restore(record: ConsoleRecord): void }
  cues: { beepsEnabled: Flag; uiSoundsEnabled: Flag; restore(record: ConsoleRecord): void }
  alarm: {
    loopAlarm: Flag
    sessionAlarm: Readonly<Ref<StoredAlarm | null>>
    restore(record: ConsoleRecord, sessionAlarm: StoredAlarm | null): void
  }
  countdown: {
    sequenceActive: Flag
    sequencePaused: Flag
    remainingSeconds: Readonly<Ref<number>>
    nextTickInMs(): number
    restore(sequence: SequenceTakenUp): void
  }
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

function isRecord(value: unknown): value is ConsoleRecord {
  if (typeof value !== 'object' || value === null) return false
  const r = value as Record<string, unknown>
  return (
    modeList.includes(r.mode as ModeId) &&
    typeof r.entry === 'string' &&
    new RegExp(`^[0-9]{0,${ENTRY_DIGITS}}$`).test(r.entry) &&
    [r.compact, r.alwaysOnTop, r.beeps, r.uiSounds, r.loopAlarm].every(
      (flag) => typeof flag === 'boolean',
    ) &&
    isSequence(r.sequence)
  )
}

function isStoredAlarm(value: unknown): value is StoredAlarm {
  if (typeof value !== 'object' || value === null) return false
  const alarm = value as Record<string, unknown>
  return (
    typeof alarm.name === 'string' &&
    typeof alarm.data === 'string' &&
    alarm.data.startsWith('data:') &&
    alarm.data.length <= SESSION_ALARM_MOST_CHARS
  )
}

/**
 * Takes up the record of this window's page before, if there is one, and from then on keeps the
 * console's record in the window's session store as it changes. The store lasts only as long as
 * the window, so a new start of the program finds nothing and never resumes an old sequence (a
 * planned shutdown cannot come back days later).
 */
export function useRecovery(deps: RecoveryDeps) {
  const { session, clock, modes, entry, windowModes, cues, alarm, countdown } = deps

  function sequenceRecord(): SequenceRecord | null {
    const seconds = countdown.remainingSeconds.value
    if (!countdown.sequenceActive.value) return null
    if (countdown.sequencePaused.value) return { paused: true, remainingSeconds: seconds }
    return {
      paused: false,
      remainingSeconds: seconds,
      nextTickInMs: countdown.nextTickInMs(),
      writtenAt: clock.now().getTime(),
    }
  }

  function record(): ConsoleRecord {
    return {
      mode: modes.currentMode.value,
      entry: entry.entryBuffer.value,
      compact: windowModes.compactMode.value,
      alwaysOnTop: windowModes.alwaysOnTop.value,
      beeps: cues.beepsEnabled.value,
      uiSounds: cues.uiSoundsEnabled.value,
      loopAlarm: alarm.loopAlarm.value,
      sequence: sequenceRecord(),
    }
  }

  function keep(): void {
    try {
      session.setItem(CONSOLE_RECORD_KEY, JSON.stringify(record()))
    } catch (error) {
      console.error('Console record not kept:', error)
    }
  }

  function keepSessionAlarm(sound: StoredAlarm | null): void {
    try {
      if (sound === null) session.removeItem(SESSION_ALARM_KEY)
      else session.setItem(SESSION_ALARM_KEY, JSON.stringify(sound))
    } catch (error) {
      // Full: the sound lasts until this page ends, as a session-only sound does anyway.
      session.removeItem(SESSION_ALARM_KEY)
      console.warn('Session-only alarm not kept across a reload:', error)
    }
  }

  function read(key: string): unknown {
    try {
      const text = session.getItem(key)
      return text === null ? null : JSON.parse(text)
    } catch (error) {
      console.error('Console record unreadable:', error)
      return null
    }
  }

  /** Where the sequence of the record stands now, or null when it had none. */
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

  function takeUp(): void {
    const found = read(CONSOLE_RECORD_KEY)
    if (found === null) return
    if (!isRecord(found)) {
      console.error('Console record ignored:', found)
      return
    }
    // The window kept its layout and always-on-top through the reload; the page follows it.
    modes.restore(found)
    entry.restore(found)
    windowModes.restore(found)
    cues.restore(found)
    const sound = read(SESSION_ALARM_KEY)
    alarm.restore(found, isStoredAlarm(sound) ? sound : null)
    const sequence = sequenceNow(found.sequence)
    if (sequence) countdown.restore(sequence)
  }

  // A page loaded again after its engine ended goes on where the last one stood.
  takeUp()
  // From now on every change that matters is written at once, before anything can end the page;
  // a running sequence at each tick, with the wall-clock moment of writing.
  watch(
    [
      countdown.sequenceActive,
      countdown.sequencePaused,
      countdown.remainingSeconds,
      modes.currentMode,
      entry.entryBuffer,
      windowModes.compactMode,
      windowModes.alwaysOnTop,
      cues.beepsEnabled,
      cues.uiSoundsEnabled,
      alarm.loopAlarm,
    ],
    keep,
    { flush: 'sync' },
  )
  watch(alarm.sessionAlarm, keepSessionAlarm, { flush: 'sync' })
  keep()
}
