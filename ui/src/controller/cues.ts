import { onScopeDispose, readonly, ref } from 'vue'
import type {
  AudioFactory,
  AudioPlayer,
  SoundSources,
  Timers,
  WindowPresence,
} from '../ports/console-ports'

export const CUE_VOLUME = 0.8
export const DOUBLE_BEEP_GAP_MS = 200

/** Starts playback; a refusal, now or later, goes to the developer console with the given text. */
export function startPlayback(player: AudioPlayer, failureText: string): void {
  try {
    player.play().catch((error: unknown) => console.error(failureText, error))
  } catch (error) {
    console.error(failureText, error)
  }
}

/** The cues' part of the console's reload record: which kinds play. */
export interface CuesRecord {
  beeps: boolean
  uiSounds: boolean
}

/** Whether a stored record holds switches the cues can take up. */
export const isCuesRecord = (stored: Record<string, unknown>): boolean =>
  typeof stored.beeps === 'boolean' && typeof stored.uiSounds === 'boolean'

interface CueDeps {
  createAudio: AudioFactory
  sounds: SoundSources
  timers: Timers
  presence: Pick<WindowPresence, 'whenAttended'>
}

/** The short sounds: the keys' click, the two switches, the beeps, and whether each kind plays. */
export function useCues({ createAudio, sounds, timers, presence }: CueDeps) {
  const beepsEnabled = ref(true)
  const uiSoundsEnabled = ref(true)

  const clickAudio = createAudio(sounds.click)
  const switchAudio = createAudio(sounds.switch)
  const switch2Audio = createAudio(sounds.switch2)
  const beepAudio = createAudio(sounds.beep)

  function playCue(player: AudioPlayer): void {
    player.currentTime = 0
    player.volume = CUE_VOLUME
    startPlayback(player, 'Audio play error:')
  }

  // The key and switch sounds are loaded at the first sign of a person, before a press needs them.
  onScopeDispose(
    presence.whenAttended(() => {
      clickAudio.prepare()
      switchAudio.prepare()
      switch2Audio.prepare()
    }),
  )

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
    // Never cancelled: a pause, an abort or the scope's end still lets the second beep sound.
    timers.setTimeout(playBeep, DOUBLE_BEEP_GAP_MS)
  }

  function toggleBeeps(): void {
    beepsEnabled.value = !beepsEnabled.value
    playSwitch()
  }

  function toggleUiSounds(): void {
    uiSoundsEnabled.value = !uiSoundsEnabled.value
    playSwitch()
  }

  /** The switches as this window's page before a reload left them. */
  function restore(record: CuesRecord): void {
    beepsEnabled.value = record.beeps
    uiSoundsEnabled.value = record.uiSounds
  }

  return {
    beepsEnabled: readonly(beepsEnabled),
    uiSoundsEnabled: readonly(uiSoundsEnabled),
    toggleBeeps,
    toggleUiSounds,
    playClick,
    playSwitch,
    playSwitch2,
    playBeep,
    playDoubleBeep,
    prepareBeep: () => beepAudio.prepare(),
    snapshot: (): CuesRecord => ({
      beeps: beepsEnabled.value,
      uiSounds: uiSoundsEnabled.value,
    }),
    restore,
  }
}

export type Cues = ReturnType<typeof useCues>
