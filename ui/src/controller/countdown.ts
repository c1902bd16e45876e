import { computed, ref, shallowRef, type Ref } from 'vue'
import { formatEntry, formatSeconds, parseEntry } from './entry'
import type { ModeId } from './modes'
import type { HostPort, Timers } from '../ports/console-ports'
import { startTickTimer, TICK_MS, type TickTimer } from './tick-timer'

export const DOUBLE_BEEP_AT = 30
export const BEEPS_FROM = 10
/** Seconds before its first cue at which a running countdown loads the beep or the alarm. */
export const PREPARE_CUES_AHEAD = 5

interface CountdownDeps {
  sequenceActive: Ref<boolean>
  alarmRinging: Ref<boolean>
  entryBuffer: Readonly<Ref<string>>
  currentMode: Readonly<Ref<ModeId>>
  isAlarmMode: Readonly<Ref<boolean>>
  host: HostPort
  timers: Timers
  logEvent: (message: string) => void
  playClick: () => void
  playSwitch2: () => void
  playBeep: () => void
  playDoubleBeep: () => void
  prepareBeep: () => void
  prepareAlarm: () => void
  startAlarm: () => void
  silenceAlarm: () => void
}

/** The countdown state machine: Idle, Running, Paused, Ringing, and its one-second tick. */
export function useCountdown(deps: CountdownDeps) {
  const {
    sequenceActive,
    alarmRinging,
    entryBuffer,
    currentMode,
    isAlarmMode,
    host,
    timers,
    logEvent,
  } = deps
  const remainingSeconds = ref(0)
  const sequencePaused = ref(false)
  const tickTimer = shallowRef<TickTimer | null>(null)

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
      if (left <= PREPARE_CUES_AHEAD) deps.prepareAlarm()
    } else if (left <= DOUBLE_BEEP_AT + PREPARE_CUES_AHEAD) {
      deps.prepareBeep()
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
    } else {
      const total = parseEntry(entryBuffer.value)
      if (total <= 0) return
      remainingSeconds.value = total
      logEvent(`COUNTDOWN COMMENCED: ${formatSeconds(total)}`)
      logEvent(`ARMED FOR: ${currentMode.value.toUpperCase()}`)
    }
    sequenceActive.value = true
    sequencePaused.value = false
    stopTickTimer()
    tickTimer.value = startTickTimer(timers, onTick)
    prepareCuesAhead()
  }

  function engageStart(): void {
    deps.playSwitch2()
    startSequence()
  }

  function pressEnter(): void {
    deps.playClick()
    startSequence()
  }

  function togglePause(): void {
    deps.playSwitch2()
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
    deps.playSwitch2()
    if (alarmRinging.value) {
      alarmRinging.value = false
      deps.silenceAlarm()
      logEvent('ALARM SILENCED.')
      resetSequence(false)
      return
    }
    resetSequence(true)
  }

  function resetSequence(logAbort: boolean): void {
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
      if (remainingSeconds.value === DOUBLE_BEEP_AT) deps.playDoubleBeep()
      else if (remainingSeconds.value >= 1 && remainingSeconds.value <= BEEPS_FROM) deps.playBeep()
      return
    }
    if (isAlarmMode.value) {
      if (alarmRinging.value) return
      logEvent('ALARM TRIGGERED!')
      alarmRinging.value = true
      deps.startAlarm()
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

  /**
   * Takes up a sequence that stood armed when the page was loaded again: `seconds` left, the next
   * tick `nextTickInMs` from now unless paused; the page before showed `shownBefore`. Logs that it
   * recovered.
   */
  function takeUpSequence(
    seconds: number,
    paused: boolean,
    nextTickInMs: number,
    shownBefore: number,
  ): void {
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
    if (!paused && !isAlarmMode.value && missedMark && seconds > BEEPS_FROM) deps.playDoubleBeep()
  }

  async function requestPowerAction(): Promise<void> {
    try {
      await host.executeAction(currentMode.value)
    } catch (error) {
      logEvent('ERROR: ACTION FAILED.')
      console.error('Action failed:', error)
    }
  }

  return {
    remainingSeconds,
    sequencePaused,
    counting,
    displayText,
    flashDouble,
    flashSingle,
    engageStart,
    pressEnter,
    togglePause,
    abortOrSilence,
    takeUpSequence,
    nextTickInMs,
    stopTickTimer,
  }
}
