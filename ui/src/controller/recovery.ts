import { watch, type Ref } from 'vue'
import { ENTRY_DIGITS } from './entry'
import { knobDelta, modeList, type ModeId } from './modes'
import type { Clock, SessionStore } from '../ports/console-ports'
import { TICK_MS } from './tick-timer'

/** Where the console keeps its record in the window's session store. */
export const CONSOLE_RECORD_KEY = 'console_record'
/** No entry reads as more than 99:99:99. */
const MOST_SECONDS = 99 * 3600 + 99 * 60 + 99

/**
 * The console as it stands, for a page loaded again in the same window after its engine ended.
 * A running sequence keeps the wall-clock moment its display reaches 00:00:00, so the time spent
 * without a page counts; a paused one keeps the seconds it has left.
 */
export interface ConsoleRecord {
  mode: ModeId
  entry: string
  compact: boolean
  alwaysOnTop: boolean
  sequence: { paused: true; remainingSeconds: number } | { paused: false; endsAt: number } | null
}

interface RecoveryDeps {
  session: SessionStore
  clock: Clock
  modeIndex: Ref<number>
  knobAngle: Ref<number>
  currentMode: Readonly<Ref<ModeId>>
  entryBuffer: Ref<string>
  compactMode: Ref<boolean>
  alwaysOnTop: Ref<boolean>
  sequenceActive: Readonly<Ref<boolean>>
  sequencePaused: Readonly<Ref<boolean>>
  remainingSeconds: Readonly<Ref<number>>
  takeUpSequence: (seconds: number, paused: boolean, nextTickInMs: number) => void
}

function isRecord(value: unknown): value is ConsoleRecord {
  if (typeof value !== 'object' || value === null) return false
  const r = value as Record<string, unknown>
  const sequence = r.sequence as Record<string, unknown> | null | undefined
  const sequenceOk =
    sequence === null ||
    (typeof sequence === 'object' &&
      sequence !== undefined &&
      (sequence.paused === true
        ? Number.isInteger(sequence.remainingSeconds) &&
          (sequence.remainingSeconds as number) >= 0 &&
          (sequence.remainingSeconds as number) <= MOST_SECONDS
        : sequence.paused === false && Number.isFinite(sequence.endsAt)))
  return (
    modeList.includes(r.mode as ModeId) &&
    typeof r.entry === 'string' &&
    new RegExp(`^[0-9]{0,${ENTRY_DIGITS}}$`).test(r.entry) &&
    typeof r.compact === 'boolean' &&
    typeof r.alwaysOnTop === 'boolean' &&
    sequenceOk
  )
}

/**
 * Keeps the console's record in the window's session store as it changes, and takes it up once
 * when the page starts. The store lasts only as long as the window, so a new start of the program
 * finds nothing and never resumes an old sequence (a planned shutdown cannot come back days later).
 */
export function useRecovery(deps: RecoveryDeps) {
  const { session, clock } = deps
  let endsAt = 0

  function record(): ConsoleRecord {
    const { sequenceActive, sequencePaused, remainingSeconds } = deps
    return {
      mode: deps.currentMode.value,
      entry: deps.entryBuffer.value,
      compact: deps.compactMode.value,
      alwaysOnTop: deps.alwaysOnTop.value,
      sequence: !sequenceActive.value
        ? null
        : sequencePaused.value
          ? { paused: true, remainingSeconds: remainingSeconds.value }
          : { paused: false, endsAt },
    }
  }

  function keep(): void {
    try {
      session.setItem(CONSOLE_RECORD_KEY, JSON.stringify(record()))
    } catch (error) {
      console.error('Console record not kept:', error)
    }
  }

  /** From now on every change that matters is written at once, before anything can end the page. */
  function keepRecord(): void {
    const { sequenceActive, sequencePaused, remainingSeconds } = deps
    watch(
      [sequenceActive, sequencePaused],
      ([active, paused], [wasActive, wasPaused]) => {
        // Counting from here: the display reaches zero this many seconds from now.
        if (active && !paused && !(wasActive && !wasPaused)) {
          endsAt = clock.now().getTime() + remainingSeconds.value * TICK_MS
        }
        keep()
      },
      { flush: 'sync' },
    )
    watch([deps.currentMode, deps.entryBuffer, deps.compactMode, deps.alwaysOnTop], keep, {
      flush: 'sync',
    })
    keep()
  }

  /** Takes up the record left by this window's previous page, if there is one. */
  function takeUpRecord(): void {
    let found: unknown = null
    try {
      const text = session.getItem(CONSOLE_RECORD_KEY)
      found = text === null ? null : JSON.parse(text)
    } catch (error) {
      console.error('Console record unreadable:', error)
    }
    if (found === null) return
    if (!isRecord(found)) {
      console.error('Console record ignored:', found)
      return
    }
    // The window kept its layout and always-on-top through the reload; the page follows it.
    const index = modeList.indexOf(found.mode)
    deps.knobAngle.value += knobDelta(deps.knobAngle.value, index)
    deps.modeIndex.value = index
    deps.entryBuffer.value = found.entry
    deps.compactMode.value = found.compact
    deps.alwaysOnTop.value = found.alwaysOnTop
    const sequence = found.sequence
    if (!sequence) return
    if (sequence.paused) {
      deps.takeUpSequence(sequence.remainingSeconds, true, TICK_MS)
      return
    }
    endsAt = sequence.endsAt
    const left = endsAt - clock.now().getTime()
    // Ticks fall on whole seconds before the zero, and the one that acts a second after it.
    const seconds = Math.max(0, Math.min(MOST_SECONDS, Math.ceil(left / TICK_MS)))
    const nextTick = seconds > 0 ? left - (seconds - 1) * TICK_MS : left + TICK_MS
    deps.takeUpSequence(seconds, false, nextTick)
  }

  return { keepRecord, takeUpRecord }
}
