import { computed, readonly, ref, shallowRef } from 'vue'
import type {
  AudioFactory,
  ChosenFile,
  FilePicker,
  FileReading,
  SoundSources,
  TimerHandle,
  Timers,
} from '../ports/console-ports'
import type { Cues } from './cues'
import type { StoredAlarm, StoredSettings } from './stored-settings'

export const DEFAULT_ALARM_NAME = 'Default Alarm (alarm.wav)'
export const SESSION_ONLY_SUFFIX = ' (Session Only)'
/**
 * The longest session-only sound (as a data URL) kept to outlast a reload of the page: the
 * window's session store holds 5 MiB per origin beside the console's record, and a larger sound
 * is not held in memory a second time for it.
 */
export const SESSION_ALARM_MOST_CHARS = 2 * 1024 * 1024
/**
 * The largest alarm sound a person may choose: the host holds at most 64 MiB of the console's
 * sounds together, and its own sounds take about 2 MB of that.
 */
export const LARGEST_ALARM_BYTES = 60 * 1024 * 1024
/** A ringing alarm whose play fails is tried again this long after, until it sounds or is silenced. */
export const ALARM_RETRY_MS = 1000

/**
 * The alarm's part of the console's reload record: the loop switch. A session-only sound is kept
 * beside the record, apart, as it is written only when it changes.
 */
export interface AlarmRecord {
  loopAlarm: boolean
}

/** Whether a stored record holds a loop switch the alarm can take up. */
export const isAlarmRecord = (stored: Record<string, unknown>): boolean =>
  typeof stored.loopAlarm === 'boolean'

/** Whether a kept session-only sound is one the alarm can play again. */
export function isSessionAlarm(value: unknown): value is StoredAlarm {
  if (typeof value !== 'object' || value === null) return false
  const alarm = value as Record<string, unknown>
  return (
    typeof alarm.name === 'string' &&
    typeof alarm.data === 'string' &&
    alarm.data.startsWith('data:') &&
    alarm.data.length <= SESSION_ALARM_MOST_CHARS
  )
}

interface AlarmDeps {
  createAudio: AudioFactory
  sounds: SoundSources
  files: FileReading
  settings: StoredSettings
  cues: Pick<Cues, 'playSwitch' | 'playSwitch2'>
  timers: Pick<Timers, 'setTimeout' | 'clearTimeout'>
  logEvent: (message: string) => void
}

/**
 * The alarm: its player, rung and silenced by the countdown and looped by us, the loop switch, and
 * the custom sound with its name. Made with the stored sound and loop switch in place.
 */
export function useAlarm({
  createAudio,
  sounds,
  files,
  settings,
  cues,
  timers,
  logEvent,
}: AlarmDeps) {
  const loopAlarm = ref(true)
  const alarmSoundName = ref(DEFAULT_ALARM_NAME)
  // The chooser of the view that shows it, none while no view does.
  let picker: FilePicker | null = null
  /** A session-only sound small enough to outlast a reload of the page: its name and data URL. */
  const sessionAlarm = shallowRef<StoredAlarm | null>(null)
  // From ring() until silence(): the console's Ringing state, as the player hears of it.
  let ringing = false
  // Counts rings, so a play's failure answered after a silence is not taken for a later ring.
  let rings = 0
  // Whether this ring's failure has been written to the developer console: once, not every try.
  let failureReported = false
  let retry: TimerHandle | null = null
  // The chosen sound while the default one rings in its place (the chosen one failed to play).
  let standingIn: string | null = null

  const alarmAudio = createAudio(sounds.alarm)
  // Looping is ours (onAlarmEnded), so the switch is read at the end of each play-through.
  alarmAudio.loop = false
  alarmAudio.onEnded(onAlarmEnded)

  const stored = settings.readCustomAlarm()
  if (stored) {
    alarmSoundName.value = stored.name
    alarmAudio.src = stored.data
  }
  const storedLoop = settings.readLoopAlarm()
  if (storedLoop !== null) loopAlarm.value = storedLoop

  /** Gives the player the chosen sound; the default one no longer stands in for another. */
  function setSource(source: string): void {
    standingIn = null
    alarmAudio.src = source
  }

  /** Expiry in alarm mode: played from where it stands, at its own volume. */
  function ring(): void {
    ringing = true
    rings += 1
    failureReported = false
    sound('Alarm baslatma hatasi:')
  }

  function silence(): void {
    ringing = false
    rings += 1
    if (retry !== null) timers.clearTimeout(retry)
    retry = null
    alarmAudio.pause()
    alarmAudio.currentTime = 0
    // The chosen sound is tried first again at the next expiry.
    if (standingIn !== null) setSource(standingIn)
  }

  /** Plays the alarm; a failure while it rings is tried again until it sounds or is silenced. */
  function sound(failureText: string): void {
    const ring = rings
    let played: Promise<void>
    try {
      played = alarmAudio.play()
    } catch (error) {
      played = Promise.reject(error)
    }
    played.catch((error: unknown) => {
      if (!failureReported) console.error(failureText, error)
      failureReported = true
      if (ringing && ring === rings) playFailed(failureText)
    })
  }

  function playFailed(failureText: string): void {
    // A chosen sound that cannot play (a format the host does not read, a sound too large) is
    // never silence: the default sound rings in its place for this ring, at once.
    if (alarmAudio.src !== sounds.alarm) {
      const chosen = alarmAudio.src
      alarmAudio.src = sounds.alarm
      standingIn = chosen
      alarmAudio.currentTime = 0
      return sound(failureText)
    }
    // The sound's way out may be gone for a moment (a sound server restarting).
    retry = timers.setTimeout(() => {
      retry = null
      if (!ringing) return
      alarmAudio.currentTime = 0
      sound(failureText)
    }, ALARM_RETRY_MS)
  }

  function onAlarmEnded(): void {
    // The end of a play-through can already be queued when the alarm is silenced; it must not
    // start the alarm again behind a console that no longer rings.
    if (!ringing || !loopAlarm.value) return
    alarmAudio.currentTime = 0
    sound('Alarm dongu tekrari basarisiz:')
  }

  function toggleLoopAlarm(): void {
    loopAlarm.value = !loopAlarm.value
    settings.storeLoopAlarm(loopAlarm.value)
    cues.playSwitch()
  }

  function chooseAlarmSound(): void {
    cues.playSwitch2()
    picker?.open()
  }

  /** The file chosen in the settings dialog, kept if the storage takes it, else for this run. */
  async function loadAlarmFile(file: ChosenFile): Promise<void> {
    if (file.size > LARGEST_ALARM_BYTES) {
      console.warn(
        `Alarm sound refused: ${file.name} has ${file.size} bytes, at most ${LARGEST_ALARM_BYTES} are taken`,
      )
      logEvent(`ALARM LOAD FAILED: ${file.name.toUpperCase()} OVER 60 MB`)
      return
    }
    let dataUrl: string
    try {
      dataUrl = await files.readAsDataUrl(file)
    } catch {
      return
    }
    if (settings.settingsKept) {
      try {
        settings.storeCustomAlarm(dataUrl, file.name)
        alarmSoundName.value = file.name
        setSource(dataUrl)
        sessionAlarm.value = null
        logEvent(`ALARM LOADED: ${file.name.toUpperCase()}`)
        return
      } catch (error) {
        console.warn('Storage Quota Exceeded, falling back to Blob URL', error)
      }
    }
    // For this run only: the storage refused the sound, or keeps nothing past this run.
    alarmSoundName.value = file.name + SESSION_ONLY_SUFFIX
    setSource(files.createObjectUrl(file))
    sessionAlarm.value =
      dataUrl.length <= SESSION_ALARM_MOST_CHARS ? { name: file.name, data: dataUrl } : null
    logEvent(`ALARM LOADED (SESSION ONLY): ${file.name.toUpperCase()}`)
  }

  function resetAlarmSound(): void {
    cues.playSwitch2()
    settings.removeCustomAlarm()
    alarmSoundName.value = DEFAULT_ALARM_NAME
    setSource(sounds.alarm)
    sessionAlarm.value = null
    logEvent('ALARM RESET TO DEFAULT.')
    picker?.clear()
  }

  /** The loop switch, and a session-only sound, as this window's page before a reload left them. */
  function restore(record: AlarmRecord, kept: StoredAlarm | null): void {
    loopAlarm.value = record.loopAlarm
    if (!kept) return
    sessionAlarm.value = kept
    alarmSoundName.value = kept.name + SESSION_ONLY_SUFFIX
    setSource(kept.data)
  }

  return {
    loopAlarm: readonly(loopAlarm),
    alarmSoundName: readonly(alarmSoundName),
    alarmIsDefault: computed(() => alarmSoundName.value === DEFAULT_ALARM_NAME),
    attachFilePicker: (shown: FilePicker | null) => void (picker = shown),
    sessionAlarm: readonly(sessionAlarm),
    toggleLoopAlarm,
    chooseAlarmSound,
    loadAlarmFile,
    resetAlarmSound,
    ring,
    silence,
    prepare: () => alarmAudio.prepare(),
    snapshot: (): AlarmRecord => ({ loopAlarm: loopAlarm.value }),
    /** The alarm as the host would ring it at the countdown's moment; none without the host. */
    hostPlan: () =>
      alarmAudio.channel === undefined
        ? null
        : { channel: alarmAudio.channel, volume: alarmAudio.volume, loop: loopAlarm.value },
    restore,
  }
}
