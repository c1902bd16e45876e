import { computed, onScopeDispose, readonly, ref, watch, type Ref } from 'vue'
import { modeNames, type ModeId } from './modes'
import type { TimerHandle, Timers } from '../ports/console-ports'
import { HIDDEN, whileShown } from './while-hidden'

/** The readout changes at most once a second (a tick's few milliseconds of jitter aside). */
export const READOUT_INTERVAL_MS = 950

export interface DisplayState {
  displayText: string
  sequenceActive: boolean
  sequencePaused: boolean
  alarmRinging: boolean
  currentMode: ModeId
}

const counted = (value: number, unit: string): string => `${value} ${unit}${value === 1 ? '' : 's'}`

// Joined as it goes: the lists a split, a filter and a join would make at every tick were garbage
// for the script engine, which collects seldom.
const joined = (words: string, value: number, unit: string): string =>
  value > 0 ? (words ? `${words}, ${counted(value, unit)}` : counted(value, unit)) : words

/** "HH:MM:SS" in words: "1 hour, 5 seconds"; all zero is "0 seconds". Hours may have more digits. */
export function durationWords(displayText: string): string {
  const end = displayText.length
  const hours = Number(displayText.slice(0, end - 6))
  const minutes = Number(displayText.slice(end - 5, end - 3))
  const seconds = Number(displayText.slice(end - 2))
  const words = joined(joined(joined('', hours, 'hour'), minutes, 'minute'), seconds, 'second')
  return words || counted(0, 'second')
}

/** What the display and its lamps say, in words, for a screen reader. */
export function describeDisplay(state: DisplayState): string {
  const time = `${durationWords(state.displayText)} ${state.sequenceActive ? 'remaining' : 'set'}`
  const condition = state.alarmRinging
    ? 'Alarm ringing'
    : state.sequencePaused
      ? 'Paused'
      : state.sequenceActive
        ? 'Counting down'
        : 'Ready'
  return `${time}. ${modeNames[state.currentMode]} mode. ${condition}.`
}

interface ReadoutDeps {
  state: () => DisplayState
  /** The sequence is running: the display changes with each tick. */
  sequenceRunning: Readonly<Ref<boolean>>
  windowVisible: Readonly<Ref<boolean>>
  timers: Timers
}

/**
 * The display's text alternative. It follows the display at most once a second, and only while
 * the window is on screen: hidden, nothing is computed, written or scheduled.
 */
export function useDisplayReadout({ state, sequenceRunning, windowVisible, timers }: ReadoutDeps) {
  const described = computed(() => describeDisplay(state()))
  const displayReadout = ref(described.value)
  let writtenAt = timers.now()
  let pending: TimerHandle | null = null

  function write(): void {
    pending = null
    displayReadout.value = described.value
    writtenAt = timers.now()
  }

  function scheduleWrite(): void {
    if (pending !== null) return
    const wait = writtenAt + READOUT_INTERVAL_MS - timers.now()
    if (wait <= 0) write()
    // While counting, the next tick brings a newer value a second from now; writing with it
    // keeps the readout in the tick's own engine update instead of one more of its own.
    else if (!sequenceRunning.value) pending = timers.setTimeout(write, wait)
  }

  function cancelWrite(): void {
    if (pending !== null) timers.clearTimeout(pending)
    pending = null
  }

  watch(
    whileShown(() => described.value, windowVisible),
    (now, before) => {
      if (now === HIDDEN) cancelWrite()
      else if (before !== HIDDEN) scheduleWrite()
      // Shown again: the readout catches up only if the display moved on meanwhile.
      else if (displayReadout.value !== now) scheduleWrite()
    },
  )
  onScopeDispose(cancelWrite)

  return { displayReadout: readonly(displayReadout) }
}
