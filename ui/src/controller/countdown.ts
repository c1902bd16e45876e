import { computed, onScopeDispose, readonly, ref, shallowRef, type Ref } from 'vue'
import { formatEntry, formatSeconds, parseEntry } from './entry'
import type { ModeId } from './modes'
import type { PowerPermission } from './power-permission'
import type { Clock, HostPort, TimerHandle, Timers } from '../ports/console-ports'
import { startTickTimer, TICK_MS, type TickTimer } from './tick-timer'

export const DOUBLE_BEEP_AT = 30
export const BEEPS_FROM = 10
/** Seconds before its first cue at which a running countdown loads the beep or the alarm. */
export const PREPARE_CUES_AHEAD = 5
/** The system's words for a power action that cannot run here: refused, or not available. */
const NOT_PERMITTED = new Set(['no', 'na'])
/** The system's word for a power action that runs only once someone authorises it. */
const NEEDS_AUTHORIZATION = 'challenge'
/**
 * A power command the system has neither done nor refused by then waits on it, an authorisation
 * prompt most likely: the log says so once, and the host still answers when the command ends.
 */
export const AWAITING_SYSTEM_AFTER_MS = 10_000

/** What the host answers when the person chose the Abort of its warning before a power action. */
export const WARNING_ABORT_CHOICE = 'abort'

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
  permission: PowerPermission
  /** The alarm's sound as the host holds it, for the host to ring should the page be held up. */
  alarmPlan: () => { channel: number; volume: number; loop: boolean } | null
  host: HostPort
  /** The system clock, which the host reads too: the plan's moment is on it. */
  clock: Clock
  timers: Timers
  logEvent: (message: string) => void
}

/**
 * The countdown state machine: Idle, Running, Paused, Ringing, and its one-second tick. Its tick,
 * and its wait for the system's word on a sequence already armed, end with the scope it was made in.
 */
export function useCountdown(deps: CountdownDeps) {
  const { entryBuffer, currentMode, isAlarmMode, sounds, permission, host, timers, logEvent } = deps
  const { alarmPlan, clock } = deps
  /** A countdown is armed: running, paused or ringing. */
  const sequenceActive = ref(false)
  const sequencePaused = ref(false)
  const alarmRinging = ref(false)
  const remainingSeconds = ref(0)
  const tickTimer = shallowRef<TickTimer | null>(null)
  // The power-mode sequence armed before the system's word on its action was known; its end, an
  // abort or the scope's end makes that word come too late to matter.
  let awaitingWord: object | null = null
  // The notice that the power command still waits on the system, due while its answer is out.
  let awaitingNotice: TimerHandle | null = null
  // The plan the host holds now; its answer acts only while it is the current one.
  let plan: object | null = null
  // One line on the developer console for a run of failed plans.
  let planFailureTold = false

  const displayText = computed(() =>
    sequenceActive.value ? formatSeconds(remainingSeconds.value) : formatEntry(entryBuffer.value),
  )
  // Armed and not paused: counting down, or ringing at its end.
  const sequenceRunning = computed(() => sequenceActive.value && !sequencePaused.value)
  const flashDouble = computed(
    () => sequenceRunning.value && !isAlarmMode.value && remainingSeconds.value === DOUBLE_BEEP_AT,
  )
  const flashSingle = computed(
    () =>
      sequenceRunning.value &&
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
   * Arms for a power action unless the system refuses it: "no" or "na" refuses with a line in the
   * log; "challenge" arms and says that someone must authorise it; any other word, or no answer,
   * arms as always. The word is usually known from when the knob reached the mode; when it is not
   * (still on its way, or stale), the sequence arms at once, counted from the press, and a refusal
   * that comes later ends it with the same line. So no press ever waits for the system, and a slow
   * answer never moves a second, a beep or a warning of the countdown.
   */
  function armIfPermitted(total: number, mode: ModeId): void {
    const word = permission.fresh(mode)
    if (word !== undefined && NOT_PERMITTED.has(word)) {
      logEvent(deniedLine(mode))
      return
    }
    arm(total)
    if (word === undefined) awaitWord(mode)
    else if (word === NEEDS_AUTHORIZATION) logEvent(noticeLine(mode))
  }

  function awaitWord(mode: ModeId): void {
    const armed = {}
    awaitingWord = armed
    void permission.ask(mode).then((word) => {
      if (awaitingWord !== armed) return
      awaitingWord = null
      if (NOT_PERMITTED.has(word)) {
        resetSequence(false)
        logEvent(deniedLine(mode))
      } else if (word === NEEDS_AUTHORIZATION) {
        logEvent(noticeLine(mode))
      }
    })
  }

  const deniedLine = (mode: ModeId) => `DENIED: ${mode.toUpperCase()} NOT PERMITTED HERE.`
  const noticeLine = (mode: ModeId) => `NOTICE: ${mode.toUpperCase()} NEEDS AUTHORIZATION.`

  function arm(total: number): void {
    remainingSeconds.value = total
    logEvent(`COUNTDOWN COMMENCED: ${formatSeconds(total)}`)
    logEvent(`ARMED FOR: ${currentMode.value.toUpperCase()}`)
    runSequence()
  }

  function runSequence(firstTickInMs = TICK_MS): void {
    sequenceActive.value = true
    sequencePaused.value = false
    stopTickTimer()
    tickTimer.value = startTickTimer(timers, onTick, firstTickInMs)
    prepareCuesAhead()
    planMoment()
  }

  /**
   * Tells the host when the running countdown acts: the last tick comes a second after 00:00:00.
   * The host acts then should this page be held up, and keeps the warning before a power action;
   * its answer "abort" is the warning's Abort, which works as the ABORT button.
   */
  function planMoment(): void {
    const alarm = isAlarmMode.value ? alarmPlan() : null
    const at = clock.now().getTime() + nextTickInMs() + remainingSeconds.value * TICK_MS
    const current = {}
    plan = current
    host.planCountdown({ mode: currentMode.value, at, ...(alarm ? { alarm } : {}) }).then(
      (answer) => {
        planFailureTold = false
        if (plan === current && answer === WARNING_ABORT_CHOICE) {
          plan = null
          abortOrSilence()
        }
      },
      (error: unknown) => {
        if (!planFailureTold) console.warn('Countdown plan failed:', error)
        planFailureTold = true
      },
    )
  }

  /** The countdown's plan again, with what it rings now (the loop switch turned meanwhile). */
  function replan(): void {
    if (plan !== null && sequenceRunning.value && !alarmRinging.value) planMoment()
  }

  function withdrawPlan(): void {
    if (plan === null) return
    plan = null
    host.planCountdown(null).catch((error: unknown) => {
      console.warn('Countdown plan failed:', error)
    })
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
    withdrawPlan()
    sequencePaused.value = true
    logEvent('SEQUENCE HALTED.')
  }

  function abortOrSilence(): void {
    sounds.press('switch')
    if (alarmRinging.value) {
      alarmRinging.value = false
      withdrawPlan()
      sounds.silence()
      logEvent('ALARM SILENCED.')
      resetSequence(false)
      return
    }
    resetSequence(true)
  }

  function resetSequence(logAbort: boolean): void {
    awaitingWord = null
    stopTickTimer()
    withdrawPlan()
    const wasActive = sequenceActive.value
    sequenceActive.value = false
    sequencePaused.value = false
    remainingSeconds.value = 0
    if (logAbort && wasActive && !alarmRinging.value) logEvent('OPERATION ABORTED.')
  }

  /** `ticks` seconds have passed: one, or more after the page was held still. */
  function onTick(ticks = 1): void {
    const before = remainingSeconds.value
    if (before > 0) {
      const left = Math.max(0, before - ticks)
      remainingSeconds.value = left
      prepareCuesAhead()
      // Seconds held up past 00:00:00 end the countdown now; otherwise it shows where it stands.
      if (ticks <= before) {
        if (isAlarmMode.value) return
        // A 30-second mark passed while held still beeps late rather than never.
        const passedMark = before > DOUBLE_BEEP_AT && left <= DOUBLE_BEEP_AT && left > BEEPS_FROM
        if (left === DOUBLE_BEEP_AT || passedMark) sounds.beep(2)
        else if (left >= 1 && left <= BEEPS_FROM) sounds.beep(1)
        return
      }
    }
    if (isAlarmMode.value) {
      if (alarmRinging.value) return
      logEvent('ALARM TRIGGERED!')
      alarmRinging.value = true
      sounds.ring()
      return
    }
    logEvent('TIMER ELAPSED. EXECUTING...')
    // The host's plan ends with the request, which it joins if it acted first.
    plan = null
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
    if (!paused) planMoment()
    // The 30-second mark fell while no page ran: its double beep comes now, late rather than
    // never. From 10 s on the next tick's own beep says it.
    const missedMark = shownBefore > DOUBLE_BEEP_AT && seconds <= DOUBLE_BEEP_AT
    if (!paused && !isAlarmMode.value && missedMark && seconds > BEEPS_FROM) sounds.beep(2)
  }

  function cancelAwaitingNotice(): void {
    if (awaitingNotice !== null) timers.clearTimeout(awaitingNotice)
    awaitingNotice = null
  }

  async function requestPowerAction(): Promise<void> {
    cancelAwaitingNotice()
    const notice = timers.setTimeout(() => {
      if (awaitingNotice === notice) awaitingNotice = null
      logEvent('AWAITING AUTHORIZATION...')
    }, AWAITING_SYSTEM_AFTER_MS)
    awaitingNotice = notice
    try {
      await host.executeAction(currentMode.value)
    } catch (error) {
      logEvent('ERROR: ACTION FAILED.')
      console.error('Action failed:', error)
    } finally {
      if (awaitingNotice === notice) cancelAwaitingNotice()
    }
  }

  // An alarm already sounding and a pending second beep finish on their own.
  onScopeDispose(() => {
    awaitingWord = null
    stopTickTimer()
    cancelAwaitingNotice()
  })

  return {
    sequenceActive: readonly(sequenceActive),
    sequencePaused: readonly(sequencePaused),
    alarmRinging: readonly(alarmRinging),
    remainingSeconds: readonly(remainingSeconds),
    sequenceRunning,
    displayText,
    flashDouble,
    flashSingle,
    engageStart,
    pressEnter,
    togglePause,
    abortOrSilence,
    nextTickInMs,
    restore,
    replan,
  }
}
