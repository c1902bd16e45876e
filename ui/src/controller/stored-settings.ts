import type { SettingsStorage } from '../ports/console-ports'

export const LOOP_ALARM_KEY = 'loop_alarm'
export const CUSTOM_ALARM_DATA_KEY = 'custom_alarm_data'
export const CUSTOM_ALARM_NAME_KEY = 'custom_alarm_name'

export interface StoredAlarm {
  name: string
  data: string
}

/** The three stored settings: whether the alarm loops, and the custom alarm sound with its name. */
export function useStoredSettings(storage: SettingsStorage) {
  /** The stored custom alarm, only when both keys are present and non-empty. */
  function readCustomAlarm(): StoredAlarm | null {
    const name = storage.getItem(CUSTOM_ALARM_NAME_KEY)
    const data = storage.getItem(CUSTOM_ALARM_DATA_KEY)
    return name && data ? { name, data } : null
  }

  /** The stored loop flag, or null when none was stored. */
  function readLoopAlarm(): boolean | null {
    const value = storage.getItem(LOOP_ALARM_KEY)
    return value === null ? null : value === 'true'
  }

  function storeLoopAlarm(value: boolean): void {
    try {
      storage.setItem(LOOP_ALARM_KEY, String(value))
    } catch (error) {
      // The switch still works for this run; only remembering it failed.
      console.warn('Storing loop alarm failed:', error)
    }
  }

  /**
   * Stores the data first, then the name. Throws when either write fails, and then leaves the
   * stored pair as it was (or, if even that cannot be written back, removes both), so the next
   * start never restores one file's sound under another file's name.
   */
  function storeCustomAlarm(data: string, name: string): void {
    const previousData = storage.getItem(CUSTOM_ALARM_DATA_KEY)
    storage.setItem(CUSTOM_ALARM_DATA_KEY, data)
    try {
      storage.setItem(CUSTOM_ALARM_NAME_KEY, name)
    } catch (error) {
      restoreData(previousData)
      throw error
    }
  }

  function restoreData(previousData: string | null): void {
    try {
      if (previousData === null) storage.removeItem(CUSTOM_ALARM_DATA_KEY)
      else storage.setItem(CUSTOM_ALARM_DATA_KEY, previousData)
    } catch {
      storage.removeItem(CUSTOM_ALARM_DATA_KEY)
      storage.removeItem(CUSTOM_ALARM_NAME_KEY)
    }
  }

  function removeCustomAlarm(): void {
    storage.removeItem(CUSTOM_ALARM_DATA_KEY)
    storage.removeItem(CUSTOM_ALARM_NAME_KEY)
  }

  return {
    /** Whether what is stored now is still there at the next start. */
    settingsKept: storage.lasting,
    readCustomAlarm,
    readLoopAlarm,
    storeLoopAlarm,
    storeCustomAlarm,
    removeCustomAlarm,
  }
}

export type StoredSettings = ReturnType<typeof useStoredSettings>
