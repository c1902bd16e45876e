import { computed, onScopeDispose, readonly, ref, shallowRef, type Ref } from 'vue'
import { formatEntry, formatSeconds, parseEntry } from './entry'
import type { ModeId } from './modes'
import type { HostPort, Timers } from '../ports/console-ports'
import { sequenceAfter, startTickTimer, TICK_MS, type TickTimer } from './tick-timer'

export const DOUBLE_BEEP_AT = 30
export const BEEPS_FROM = 10
/** Seconds before its first cue at which a running countdown loads the beep or the alarm. */
export const PREPARE_CUES_AHEAD = 5
/** The system's words for a power action that cannot run here: refused, or not available. */
const NOT_PERMITTED = new Set(['no', 'na'])
/** The system's word for a power action that runs only once someone authorises it. */
const NEEDS_AUTHORIZATION = 'challenge'

/** The sounds a countdown makes: its controls' cues, the beeps before a power action, the alarm. */
export interface CountdownSounds {
  /** A keypad key (ENT) or a switch (START, PAUSE, ABORT) was pressed. */
  press(control: 'key' | 'switch'): void
  /** One beep, or the double beep of the 30-second mark. */
  beep(times: 1 | 2): void
  /** Loads the cue the countdown comes to next, so that it sounds on time. */
  prepare(cue: 'beep' | 'alarm'): void
  ring(): void
  silence(): void
}

/** A sequence as a page of this window left it, where it stands now. */
export interface SequenceTakenUp {
  seconds: number
  paused: boolean
  /** Milliseconds to the next tick, unless paused. */
  nextTickInMs: number
  /** The seconds the page before showed last. */
  shownBefore: number
}

interface CountdownDeps {
  entryBuffer: Readonly<Ref<string>>
  currentMode: Readonly<Ref<ModeId>>
  isAlarmMode: Readonly<Ref<boolean>>
  sounds: CountdownSounds
  host: HostPort
  timers: Timers
  logEvent: (message: string) => void
}

/**
 * The countdown state machine: Idle, Running, Paused, Ringing, and its one-second tick. Its tick
 * and a start waiting for the system's word end with the scope it was made in.
 */
export function useCountdown(deps: CountdownDeps) {
  const { entryBuffer, currentMode, isAlarmMode, sounds, host, timers, logEvent } = deps
  /** A countdown is armed: running, paused or ringing. */
  const sequenceActive = ref(false)
  const sequencePaused = ref(false)
  const alarmRinging = ref(false)
  const remainingSeconds = ref(0)
  const tickTimer = shallowRef<TickTimer | null>(null)
  // The power-mode start waiting for the system's word on its action; a later start, an abort or
  // the scope's end makes it stale.
  let pendingStart: object | null = null

  const displayText = computed(() =>
    sequenceActive.value ? formatSeconds(remainingSeconds.value) : formatEntry(entryBuffer.value),
  )
  const counting = computed(() => sequenceActive.value && !sequencePaused.value)
  const flashDouble = computed(
    () => counting.value && !isAlarmMode.value && remainingSeconds.value === DOUBLE_BEEP_AT,
  )
  const flashSingle = computed(
    () =>
      counting.value &&
      ((!isAlarmMode.value &&
        remainingSeconds.value >= 1 &&
        remainingSeconds.value <= BEEPS_FROM) ||
        alarmRinging.value),
  )

  /** Loads the cue the countdown comes to next a few seconds ahead, so that it sounds on time. */
  function prepareCuesAhead(): void {
    const left = remainingSeconds.value
    if (isAlarmMode.value) {
      if (left <= PREPARE_CUES_AHEAD) sounds.prepare('alarm')
    } else if (left <= DOUBLE_BEEP_AT + PREPARE_CUES_AHEAD) {
      sounds.prepare('beep')
    }
  }

  function stopTickTimer(): void {
    tickTimer.value?.stop()
    tickTimer.value = null
  }

  function startSequence(): void {
    if (sequenceActive.value && !sequencePaused.value) return
    if (sequenceActive.value) {
      logEvent('SEQUENCE RESUMED.')
      runSequence()
      return
    }
    const total = parseEntry(entryBuffer.value)
    if (total <= 0) return
    if (isAlarmMode.value) arm(total)
    else armIfPermitted(total, currentMode.value)
  }

  /**
   * Asks the system whether the power action may run here before arming for it: "no" or "na"
   * refuses with a line in the log; "challenge" arms and says that someone must authorise it;
   * any other word, or no answer, arms as always. Presses while the answer is on its way do
   * nothing more; a knob turned or an entry changed meanwhile drops the start.
   */
  function armIfPermitted(total: number, mode: ModeId): void {
    if (pendingStart !== null) return
    const start = { pressedAt: timers.now() }
    pendingStart = start
    host
      .powerPermission(mode)
      .then(
        (answer) => answer,
        (error: unknown) => {
          console.warn('Power permission check failed:', error)
          return 'unknown'
        },
      )
      .then((answer) => {
        if (pendingStart !== start) return
        pendingStart = null
        if (sequenceActive.value || currentMode.value !== mode) return
        if (parseEntry(entryBuffer.value) !== total) return
        const name = mode.toUpperCase()
        if (NOT_PERMITTED.has(answer)) {
          logEvent(`DENIED: ${name} NOT PERMITTED HERE.`)
          return
        }
        arm(total, timers.now() - start.pressedAt)
        if (answer === NEEDS_AUTHORIZATION) logEvent(`NOTICE: ${name} NEEDS AUTHORIZATION.`)
      })
  }

  /**
   * Arms for `total` seconds counted from the press, `sincePressMs` ago: the seconds that passed
   * while the system's answer was on its way are gone by the time it comes, so a slow answer (a
   * busy machine, a slow logind) does not move the moment the press planned.
   */
  function arm(total: number, sincePressMs = 0): void {
    const now = sequenceAfter(total, TICK_MS, sincePressMs)
    remainingSeconds.value = now.seconds
    logEvent(`COUNTDOWN COMMENCED: ${formatSeconds(total)}`)
    logEvent(`ARMED FOR: ${currentMode.value.toUpperCase()}`)
    runSequence(now.nextTickInMs)
  }

  function runSequence(firstTickInMs = TICK_MS): void {
    sequenceActive.value = true
    sequencePaused.value = false
    stopTickTimer()
    tickTimer.value = startTickTimer(timers, onTick, firstTickInMs)
    prepareCuesAhead()
  }

  function engageStart(): void {
    sounds.press('switch')
    startSequence()
  }

  function pressEnter(): void {
    sounds.press('key')
    startSequence()
  }

  function togglePause(): void {
    sounds.press('switch')
    if (!sequenceActive.value || alarmRinging.value) return
    if (sequencePaused.value) {
      startSequence()
      return
    }
    // The part of the second already elapsed is dropped: the next decrement is a full tick away.
    stopTickTimer()
    sequencePaused.value = true
    logEvent('SEQUENCE HALTED.')
  }

  function abortOrSilence(): void {
    sounds.press('switch')
    if (alarmRinging.value) {
      alarmRinging.value = false
      sounds.silence()
      logEvent('ALARM SILENCED.')
      resetSequence(false)
      return
    }
    resetSequence(true)
  }

  function resetSequence(logAbort: boolean): void {
    pendingStart = null
    stopTickTimer()
    const wasActive = sequenceActive.value
    sequenceActive.value = false
    sequencePaused.value = false
    remainingSeconds.value = 0
    if (logAbort && wasActive && !alarmRinging.value) logEvent('OPERATION ABORTED.')
  }

  function onTick(): void {
    if (remainingSeconds.value > 0) {
      remainingSeconds.value -= 1
      prepareCuesAhead()
      if (isAlarmMode.value) return
      if (remainingSeconds.value === DOUBLE_BEEP_AT) sounds.beep(2)
      else if (remainingSeconds.value >= 1 && remainingSeconds.value <= BEEPS_FROM) sounds.beep(1)
      return
    }
    if (isAlarmMode.value) {
      if (alarmRinging.value) return
      logEvent('ALARM TRIGGERED!')
      alarmRinging.value = true
      sounds.ring()
      return
    }
    logEvent('TIMER ELAPSED. EXECUTING...')
    void requestPowerAction()
    resetSequence(false)
  }

  /** Milliseconds to the next tick of a running sequence (a full tick when none runs). */
  function nextTickInMs(): number {
    return tickTimer.value?.dueInMs() ?? TICK_MS
  }

  /** Takes up a sequence that stood armed when the page was loaded again, and logs that it did. */
  function restore({ seconds, paused, nextTickInMs, shownBefore }: SequenceTakenUp): void {
    stopTickTimer()
    remainingSeconds.value = seconds
    sequenceActive.value = true
    sequencePaused.value = paused
    logEvent(`SEQUENCE RECOVERED: ${formatSeconds(seconds)}`)
    logEvent(`ARMED FOR: ${currentMode.value.toUpperCase()}`)
    if (!paused) tickTimer.value = startTickTimer(timers, onTick, nextTickInMs)
    prepareCuesAhead()
    // The 30-second mark fell while no page ran: its double beep comes now, late rather than
    // never. From 10 s on the next tick's own beep says it.
    const missedMark = shownBefore > DOUBLE_BEEP_AT && seconds <= DOUBLE_BEEP_AT
    if (!paused && !isAlarmMode.value && missedMark && seconds > BEEPS_FROM) sounds.beep(2)
  }

  async function requestPowerAction(): Promise<void> {
    try {
      await host.executeAction(currentMode.value)
    } catch (error) {
      logEvent('ERROR: ACTION FAILED.')
      console.error('Action failed:', error)
    }
  }

  // An alarm already sounding and a pending second beep finish on their own.
  onScopeDispose(() => {
    pendingStart = null
    stopTickTimer()
  })

  return {
    sequenceActive: readonly(sequenceActive),
    sequencePaused: readonly(sequencePaused),
    alarmRinging: readonly(alarmRinging),
    remainingSeconds: readonly(remainingSeconds),
    counting,
    displayText,
    flashDouble,
    flashSingle,
    engageStart,
    pressEnter,
    togglePause,
    abortOrSilence,
    nextTickInMs,
    restore,
  }
}
