import { computed, readonly, ref } from 'vue'
import type { ConsoleRecord } from './recovery'

export const modeList = ['shutdown', 'restart', 'sleep', 'alarm'] as const
export type ModeId = (typeof modeList)[number]
/** Each mode's name in words, for tooltips and screen readers. */
export const modeNames: Readonly<Record<ModeId, string>> = {
  shutdown: 'Shutdown',
  restart: 'Restart',
  sleep: 'Sleep',
  alarm: 'Alarm',
}
export const ALARM_MODE_INDEX = 3

/** Angle of a mode's marker on the knob plate: alarm 180, the others (i - 1) * 45. */
export function knobTarget(index: number): number {
  return index === ALARM_MODE_INDEX ? 180 : (index - 1) * 45
}

/** The shortest turn from an angle to a mode's marker, in -180..179 (half a turn goes back). */
export function knobDelta(angle: number, index: number): number {
  const d = knobTarget(index) - angle + 180
  const reduced = ((d % 360) + 360) % 360
  return reduced - 180
}

interface ModeDeps {
  logEvent: (message: string) => void
  playSwitch: () => void
}

/**
 * The mode knob: four modes. Each turn is told whether a sequence is armed (`sequenceActive`),
 * when the knob does not turn.
 */
export function useModes({ logEvent, playSwitch }: ModeDeps) {
  const modeIndex = ref(ALARM_MODE_INDEX)
  // Accumulates every turn, never wrapped, so the knob always turns the short way round.
  const knobAngle = ref(180)
  const currentMode = computed<ModeId>(() => modeList[modeIndex.value] ?? 'alarm')
  const isAlarmMode = computed(() => currentMode.value === 'alarm')

  function turnKnobTo(index: number): void {
    knobAngle.value += knobDelta(knobAngle.value, index)
  }

  function cycleMode(sequenceActive: boolean): void {
    playSwitch()
    if (sequenceActive) return
    const next = (modeIndex.value + 1) % modeList.length
    turnKnobTo(next)
    modeIndex.value = next
    logEvent(`MODE CHANGED: ${currentMode.value.toUpperCase()}`)
  }

  function setMode(index: number, sequenceActive: boolean): void {
    playSwitch()
    if (sequenceActive) return
    if (!Number.isInteger(index) || index < 0 || index >= modeList.length) return
    turnKnobTo(index)
    modeIndex.value = index
    logEvent(`MODE SET: ${currentMode.value.toUpperCase()}`)
  }

  /** The knob turned, without a sound or a line, to the mode this window's page before a reload left. */
  function restore(record: Pick<ConsoleRecord, 'mode'>): void {
    const index = modeList.indexOf(record.mode)
    turnKnobTo(index)
    modeIndex.value = index
  }

  return {
    modeIndex: readonly(modeIndex),
    knobAngle: readonly(knobAngle),
    currentMode,
    isAlarmMode,
    cycleMode,
    setMode,
    restore,
  }
}
