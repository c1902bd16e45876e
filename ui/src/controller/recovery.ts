import { watch, type Ref } from 'vue'
import { isAlarmRecord, isSessionAlarm, type AlarmRecord } from './alarm'
import { isCountdownRecord, type CountdownRecord } from './countdown-record'
import { isCuesRecord, type CuesRecord } from './cues'
import { isEntryRecord, type EntryRecord } from './entry'
import { isModesRecord, type ModesRecord } from './modes'
import type { SessionStore } from '../ports/console-ports'
import type { StoredAlarm } from './stored-settings'
import { isWindowRecord, type WindowRecord } from './window-modes'

/** Where the console keeps its record in the window's session store. */
export const CONSOLE_RECORD_KEY = 'console_record'
/** Where a session-only alarm sound is kept beside it, written only when that sound changes. */
export const SESSION_ALARM_KEY = 'session_alarm'

/**
 * The console as it stands, for a page loaded again in the same window after its engine ended:
 * one object of the owners' parts side by side, each part written and read by its owner.
 */
type ConsoleRecord = ModesRecord &
  EntryRecord &
  WindowRecord &
  CuesRecord &
  AlarmRecord &
  CountdownRecord

/** One owner's part of the record: what it writes of itself, and how it takes that up again. */
interface RecordPart<T> {
  snapshot(): T
  restore(part: T): void
}

/** The owners of what the record holds. */
interface RecoveryDeps {
  session: SessionStore
  modes: RecordPart<ModesRecord>
  entry: RecordPart<EntryRecord>
  windowModes: RecordPart<WindowRecord>
  cues: RecordPart<CuesRecord>
  alarm: {
    sessionAlarm: Readonly<Ref<StoredAlarm | null>>
    snapshot(): AlarmRecord
    restore(part: AlarmRecord, sessionAlarm: StoredAlarm | null): void
  }
  countdown: RecordPart<CountdownRecord>
}

const partsValid = [
  isModesRecord,
  isEntryRecord,
  isWindowRecord,
  isCuesRecord,
  isAlarmRecord,
  isCountdownRecord,
]

function isRecord(value: unknown): value is ConsoleRecord {
  if (typeof value !== 'object' || value === null) return false
  const stored = value as Record<string, unknown>
  return partsValid.every((valid) => valid(stored))
}

/**
 * Takes up the record of this window's page before, if there is one, and from then on keeps the
 * console's record in the window's session store as it changes. The store lasts only as long as
 * the window, so a new start of the program finds nothing and never resumes an old sequence (a
 * planned shutdown cannot come back days later).
 */
export function useRecovery(deps: RecoveryDeps) {
  const { session, modes, entry, windowModes, cues, alarm, countdown } = deps

  function record(): ConsoleRecord {
    return {
      ...modes.snapshot(),
      ...entry.snapshot(),
      ...windowModes.snapshot(),
      ...cues.snapshot(),
      ...alarm.snapshot(),
      ...countdown.snapshot(),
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
    alarm.restore(found, isSessionAlarm(sound) ? sound : null)
    countdown.restore(found)
  }

  // A page loaded again after its engine ended goes on where the last one stood.
  takeUp()
  // From now on every change that matters is written at once, before anything can end the page;
  // a running sequence at each tick, with the wall-clock moment of writing.
  watch(
    [
      modes.snapshot,
      entry.snapshot,
      windowModes.snapshot,
      cues.snapshot,
      alarm.snapshot,
      countdown.snapshot,
    ],
    keep,
    { flush: 'sync' },
  )
  watch(alarm.sessionAlarm, keepSessionAlarm, { flush: 'sync' })
  keep()
}
