import { readonly, ref } from 'vue'

export const ENTRY_DIGITS = 6

const twoDigits = (n: number): string => String(n).padStart(2, '0')
const padEntry = (buffer: string): string => buffer.padStart(ENTRY_DIGITS, '0')

/** Reads up to six digits as HHMMSS; fields are not capped at 23 or 59. */
export function parseEntry(buffer: string): number {
  const digits = padEntry(buffer)
  const hours = Number(digits.slice(0, 2))
  const minutes = Number(digits.slice(2, 4))
  const seconds = Number(digits.slice(4, 6))
  return hours * 3600 + minutes * 60 + seconds
}

/** The typed digits exactly as typed, as HH:MM:SS. */
export function formatEntry(buffer: string): string {
  const digits = padEntry(buffer)
  return `${digits.slice(0, 2)}:${digits.slice(2, 4)}:${digits.slice(4, 6)}`
}

/** Whole seconds as HH:MM:SS; hours grow past two digits when needed. */
export function formatSeconds(total: number): string {
  const hours = Math.floor(total / 3600)
  const minutes = Math.floor((total % 3600) / 60)
  const seconds = total % 60
  // Joined without a list: this runs at every tick.
  return `${twoDigits(hours)}:${twoDigits(minutes)}:${twoDigits(seconds)}`
}

/** The buffer a preset of whole minutes (15, 30 or 60) loads. */
export function presetBuffer(minutes: number): string {
  return minutes === 60 ? '010000' : `00${twoDigits(minutes)}00`
}

/** The entry's part of the console's reload record: the digits as typed. */
export interface EntryRecord {
  entry: string
}

const ENTRY_PATTERN = new RegExp(`^[0-9]{0,${ENTRY_DIGITS}}$`)

/** Whether a stored record holds digits the entry can take up. */
export const isEntryRecord = (stored: Record<string, unknown>): boolean =>
  typeof stored.entry === 'string' && ENTRY_PATTERN.test(stored.entry)

interface EntryDeps {
  logEvent: (message: string) => void
  playClick: () => void
  playSwitch2: () => void
}

/**
 * The entry buffer: digits, clear and presets. Each press is told whether a sequence is armed
 * (`sequenceActive`), when the entry stays as it is.
 */
export function useEntry({ logEvent, playClick, playSwitch2 }: EntryDeps) {
  const entryBuffer = ref('')

  function pressDigit(digit: string, sequenceActive: boolean): void {
    playClick()
    if (sequenceActive || entryBuffer.value.length >= ENTRY_DIGITS) return
    if (!/^[0-9]$/.test(digit)) return
    entryBuffer.value += digit
  }

  function clearEntry(sequenceActive: boolean): void {
    playClick()
    if (sequenceActive) return
    entryBuffer.value = ''
    logEvent('BUFFER CLEARED.')
  }

  function loadPreset(minutes: number, sequenceActive: boolean): void {
    playSwitch2()
    if (sequenceActive) return
    entryBuffer.value = presetBuffer(minutes)
    logEvent(`PRESET LOADED: ${minutes} MIN`)
  }

  /** The digits as this window's page before a reload left them. */
  function restore(record: EntryRecord): void {
    entryBuffer.value = record.entry
  }

  return {
    entryBuffer: readonly(entryBuffer),
    pressDigit,
    clearEntry,
    loadPreset,
    snapshot: (): EntryRecord => ({ entry: entryBuffer.value }),
    restore,
  }
}
