import type { SessionStore, SettingsStorage } from '../ports/console-ports'

/** A storage that lasts for this run only, for when the page's storage cannot be reached. */
export function createMemoryStorage(): SettingsStorage {
  const values = new Map<string, string>()
  return {
    lasting: false,
    getItem: (key) => values.get(key) ?? null,
    setItem: (key, value) => void values.set(key, String(value)),
    removeItem: (key) => void values.delete(key),
  }
}

/** The page origin's persistent storage, or a memory stand-in when it is not available. */
export function createPageStorage(): SettingsStorage {
  try {
    const storage = globalThis.localStorage
    storage.getItem('loop_alarm')
    return {
      lasting: true,
      getItem: (key) => storage.getItem(key),
      setItem: (key, value) => storage.setItem(key, value),
      removeItem: (key) => storage.removeItem(key),
    }
  } catch (error) {
    console.warn('Local storage unavailable, settings last for this run only:', error)
    return createMemoryStorage()
  }
}

/**
 * The window's session storage, which the web engine keeps in memory for the life of the view:
 * it outlives a reload of the page after its engine ended, and never a restart of the program.
 * Without it the console simply cannot take up a sequence after such a reload.
 */
export function createSessionStore(): SessionStore {
  try {
    const storage = globalThis.sessionStorage
    storage.getItem('console_record')
    return storage
  } catch (error) {
    console.warn('Session storage unavailable, a reloaded page starts afresh:', error)
    return createMemoryStorage()
  }
}
