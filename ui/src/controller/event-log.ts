import { ref } from 'vue'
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

  function logEvent(message: string): void {
    const lines = [...eventLog.value, `[${formatStamp(clock.now())}] ${message}`]
    eventLog.value = lines.slice(-LOG_LIMIT)
  }

  return { eventLog, logEvent }
}
