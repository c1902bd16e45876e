import { ref, shallowRef, type Ref } from 'vue'
import type {
  AlarmFileInput,
  AudioFactory,
  AudioPlayer,
  ChosenFile,
  FileReading,
  SoundSources,
  Timers,
} from '../ports/console-ports'
import type { StoredAlarm, StoredSettings } from './stored-settings'

export const DEFAULT_ALARM_NAME = 'Default Alarm (alarm.wav)'
export const SESSION_ONLY_SUFFIX = ' (Session Only)'
export const CUE_VOLUME = 0.8
export const DOUBLE_BEEP_GAP_MS = 200
/**
 * The longest session-only sound (as a data URL) kept to outlast a reload of the page: the
 * window's session store holds 5 MiB per origin beside the console's record, and a larger sound
 * is not held in memory a second time for it.
 */
export const SESSION_ALARM_MOST_CHARS = 2 * 1024 * 1024

/** What the file chooser's change hands over: its event, or the chosen files themselves. */
export type AlarmFileChange = Event | ArrayLike<ChosenFile> | null | undefined

function firstChosenFile(change: AlarmFileChange): ChosenFile | undefined {
  if (!change) return undefined
  if ('target' in change) {
    const target = change.target as { files?: ArrayLike<ChosenFile> | null } | null
    return target?.files?.[0]
  }
  return (change as ArrayLike<ChosenFile>)[0]
}

/** Starts playback; a refusal, now or later, goes to the developer console with the given text. */
function startPlayback(player: AudioPlayer, failureText: string): void {
  try {
    player.play().catch((error: unknown) => console.error(failureText, error))
  } catch (error) {
    console.error(failureText, error)
  }
}

interface SoundDeps {
  createAudio: AudioFactory
  sounds: SoundSources
  timers: Timers
  files: FileReading
  settings: StoredSettings
  /** True from the alarm's start until it is silenced (the console's Ringing state). */
  alarmRinging: Readonly<Ref<boolean>>
  logEvent: (message: string) => void
}

/** The five players, the cue rules, the alarm with its looping, and the custom alarm sound. */
export function useSounds(deps: SoundDeps) {
  const { createAudio, sounds, timers, files, settings, alarmRinging, logEvent } = deps
  const beepsEnabled = ref(true)
  const uiSoundsEnabled = ref(true)
  const loopAlarm = ref(true)
  const alarmSoundName = ref(DEFAULT_ALARM_NAME)
  const alarmFileInput = shallowRef<AlarmFileInput | null>(null)
  /** A session-only sound small enough to outlast a reload of the page: its name and data URL. */
  const sessionAlarm = shallowRef<StoredAlarm | null>(null)

  const alarmAudio = createAudio(sounds.alarm)
  const clickAudio = createAudio(sounds.click)
  const switchAudio = createAudio(sounds.switch)
  const switch2Audio = createAudio(sounds.switch2)
  const beepAudio = createAudio(sounds.beep)

  // Looping is ours (onAlarmEnded), so the setting is read at the end of each play-through.
  alarmAudio.loop = false
  alarmAudio.onEnded(onAlarmEnded)

  function playCue(player: AudioPlayer): void {
    player.currentTime = 0
    player.volume = CUE_VOLUME
    startPlayback(player, 'Audio play error:')
  }

  /** The key and switch sounds, loaded at the first sign of a person before a press needs them. */
  function prepareInterfaceSounds(): void {
    clickAudio.prepare()
    switchAudio.prepare()
    switch2Audio.prepare()
  }

  function playClick(): void {
    if (uiSoundsEnabled.value) playCue(clickAudio)
  }

  function playSwitch(): void {
    if (uiSoundsEnabled.value) playCue(switchAudio)
  }

  function playSwitch2(): void {
    if (uiSoundsEnabled.value) playCue(switch2Audio)
  }

  function playBeep(): void {
    if (beepsEnabled.value) playCue(beepAudio)
  }

  function playDoubleBeep(): void {
    playBeep()
    // Never cancelled: a pause or an abort still lets the second beep sound.
    timers.setTimeout(playBeep, DOUBLE_BEEP_GAP_MS)
  }

  /** Expiry in alarm mode: played from where it stands, at its own volume. */
  function startAlarm(): void {
    startPlayback(alarmAudio, 'Alarm baslatma hatasi:')
  }

  function silenceAlarm(): void {
    alarmAudio.pause()
    alarmAudio.currentTime = 0
  }

  function onAlarmEnded(): void {
    // The end of a play-through can already be queued when the alarm is silenced; it must not
    // start the alarm again behind a console that no longer rings.
    if (!alarmRinging.value || !loopAlarm.value) return
    alarmAudio.currentTime = 0
    startPlayback(alarmAudio, 'Alarm dongu tekrari basarisiz:')
  }

  function toggleBeeps(): void {
    beepsEnabled.value = !beepsEnabled.value
    playSwitch()
  }

  function toggleUiSounds(): void {
    uiSoundsEnabled.value = !uiSoundsEnabled.value
    playSwitch()
  }

  function toggleLoopAlarm(): void {
    loopAlarm.value = !loopAlarm.value
    settings.storeLoopAlarm(loopAlarm.value)
    playSwitch()
  }

  function chooseAlarmSound(): void {
    playSwitch2()
    alarmFileInput.value?.click()
  }

  async function loadAlarmFile(change: AlarmFileChange): Promise<void> {
    const file = firstChosenFile(change)
    if (!file) return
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
        alarmAudio.src = dataUrl
        sessionAlarm.value = null
        logEvent(`ALARM LOADED: ${file.name.toUpperCase()}`)
        return
      } catch (error) {
        console.warn('Storage Quota Exceeded, falling back to Blob URL', error)
      }
    }
    // For this run only: the storage refused the sound, or keeps nothing past this run.
    alarmSoundName.value = file.name + SESSION_ONLY_SUFFIX
    alarmAudio.src = files.createObjectUrl(file)
    sessionAlarm.value =
      dataUrl.length <= SESSION_ALARM_MOST_CHARS ? { name: file.name, data: dataUrl } : null
    logEvent(`ALARM LOADED (SESSION ONLY): ${file.name.toUpperCase()}`)
  }

  function resetAlarmSound(): void {
    playSwitch2()
    settings.removeCustomAlarm()
    alarmSoundName.value = DEFAULT_ALARM_NAME
    alarmAudio.src = sounds.alarm
    sessionAlarm.value = null
    logEvent('ALARM RESET TO DEFAULT.')
    if (alarmFileInput.value) alarmFileInput.value.value = ''
  }

  /** Restore at mount: a stored custom sound, the loop flag, looping off on the player. */
  function restoreSoundSettings(): void {
    const stored = settings.readCustomAlarm()
    if (stored) {
      alarmSoundName.value = stored.name
      alarmAudio.src = stored.data
    }
    const storedLoop = settings.readLoopAlarm()
    if (storedLoop !== null) loopAlarm.value = storedLoop
    alarmAudio.loop = false
  }

  /** A session-only sound of this window's page before it was loaded again. */
  function restoreSessionAlarm(alarm: StoredAlarm): void {
    sessionAlarm.value = alarm
    alarmSoundName.value = alarm.name + SESSION_ONLY_SUFFIX
    alarmAudio.src = alarm.data
  }

  return {
    alarmAudio,
    clickAudio,
    switchAudio,
    switch2Audio,
    beepAudio,
    beepsEnabled,
    uiSoundsEnabled,
    loopAlarm,
    alarmSoundName,
    alarmFileInput,
    sessionAlarm,
    restoreSessionAlarm,
    playCue,
    prepareInterfaceSounds,
    prepareBeep: () => beepAudio.prepare(),
    prepareAlarm: () => alarmAudio.prepare(),
    playClick,
    playSwitch,
    playSwitch2,
    playBeep,
    playDoubleBeep,
    startAlarm,
    silenceAlarm,
    onAlarmEnded,
    toggleBeeps,
    toggleUiSounds,
    toggleLoopAlarm,
    chooseAlarmSound,
    loadAlarmFile,
    resetAlarmSound,
    restoreSoundSettings,
  }
}
