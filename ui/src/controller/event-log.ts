import { readonly, ref } from 'vue'
import type { Clock } from '../ports/console-ports'

export const LOG_LIMIT = 5
export const INITIAL_LOG = ['SYSTEM INITIALIZED...', 'READY FOR INPUT.'] as const

const twoDigits = (n: number): string => String(n).padStart(2, '0')

/** Local time on a 24-hour clock: HH:MM:SS. */
export function formatStamp(time: Date): string {
  return [time.getHours(), time.getMinutes(), time.getSeconds()].map(twoDigits).join(':')
}

/** The console's printer: the last five time-stamped lines. */
export function useEventLog(clock: Clock) {
  const eventLog = ref<string[]>([...INITIAL_LOG])
  // Lines written since start-up, the two initial ones included: with it a view can tell a new
  // line from the shifted old ones (line i of the log is line number linesLogged - length + i).
  const linesLogged = ref<number>(INITIAL_LOG.length)

  function logEvent(message: string): void {
    const lines = [...eventLog.value, `[${formatStamp(clock.now())}] ${message}`]
    eventLog.value = lines.slice(-LOG_LIMIT)
    linesLogged.value += 1
  }

  return { eventLog: readonly(eventLog), linesLogged: readonly(linesLogged), logEvent }
}
