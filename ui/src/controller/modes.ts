import { computed, readonly, ref } from 'vue'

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

/** The knob's part of the console's reload record. */
export interface ModesRecord {
  mode: ModeId
}

/** Whether a stored record holds a knob's part this console can take up. */
export const isModesRecord = (stored: Record<string, unknown>): boolean =>
  modeList.includes(stored.mode as ModeId)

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
  function restore(record: ModesRecord): void {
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
    snapshot: (): ModesRecord => ({ mode: currentMode.value }),
    restore,
  }
}
