import {
  getCurrentScope,
  onScopeDispose,
  readonly,
  ref,
  type InjectionKey,
  type Ref,
  type ShallowRef,
} from 'vue'
import { useCountdown } from './countdown'
import { useDisplayReadout } from './display-readout'
import { useEntry } from './entry'
import { useEventLog } from './event-log'
import { useKeyboard, type PressedKey } from './keyboard'
import { useModes, type ModeId } from './modes'
import type { AlarmFileInput, ConsolePorts } from '../ports/console-ports'
import { usePowerWarning } from './power-warning'
import { useWindowPresence } from './presence'
import { useRecovery } from './recovery'
import { useSounds, type AlarmFileChange } from './sounds'
import { useStayAwake } from './stay-awake'
import { useStoredSettings } from './stored-settings'
import { useWindowModes } from './window-modes'

/** What the views read and call. State is read-only: only the console's own verbs change it. */
export interface ConsoleController {
  /** The printer's last five lines, oldest first. */
  readonly eventLog: Readonly<Ref<readonly string[]>>
  /** Lines written since start-up, so a view can tell a new line from the shifted old ones. */
  readonly linesLogged: Readonly<Ref<number>>

  /** The typed digits, up to six, read as HHMMSS. */
  readonly entryBuffer: Readonly<Ref<string>>
  pressDigit(digit: string): void
  clearEntry(): void
  loadPreset(minutes: number): void

  readonly modeIndex: Readonly<Ref<number>>
  readonly currentMode: Readonly<Ref<ModeId>>
  readonly isAlarmMode: Readonly<Ref<boolean>>
  /** The knob's angle in degrees, never wrapped, so it always turns the short way round. */
  readonly knobAngle: Readonly<Ref<number>>
  cycleMode(): void
  setMode(index: number): void

  /** A countdown is armed: running, paused or ringing. */
  readonly sequenceActive: Readonly<Ref<boolean>>
  readonly sequencePaused: Readonly<Ref<boolean>>
  readonly alarmRinging: Readonly<Ref<boolean>>
  readonly remainingSeconds: Readonly<Ref<number>>
  /** The entry while idle, the time left while armed, as HH:MM:SS. */
  readonly displayText: Readonly<Ref<string>>
  readonly flashDouble: Readonly<Ref<boolean>>
  readonly flashSingle: Readonly<Ref<boolean>>
  /** The display in words for a screen reader, rewritten at most about once a second. */
  readonly displayReadout: Readonly<Ref<string>>
  engageStart(): void
  pressEnter(): void
  togglePause(): void
  abortOrSilence(): void

  readonly beepsEnabled: Readonly<Ref<boolean>>
  readonly uiSoundsEnabled: Readonly<Ref<boolean>>
  readonly loopAlarm: Readonly<Ref<boolean>>
  readonly alarmSoundName: Readonly<Ref<string>>
  /** Whether the settings outlast this run (false when the page's storage cannot be reached). */
  readonly settingsKept: boolean
  /** The settings dialog's hidden file input, bound by the view that shows it. */
  readonly alarmFileInput: ShallowRef<AlarmFileInput | null>
  toggleBeeps(): void
  toggleUiSounds(): void
  toggleLoopAlarm(): void
  chooseAlarmSound(): void
  loadAlarmFile(change: AlarmFileChange): Promise<void>
  resetAlarmSound(): void

  readonly compactMode: Readonly<Ref<boolean>>
  readonly settingsOpen: Readonly<Ref<boolean>>
  readonly alwaysOnTop: Readonly<Ref<boolean>>
  /** The window is on screen, and it holds the keyboard focus. */
  readonly windowVisible: Readonly<Ref<boolean>>
  readonly windowFocused: Readonly<Ref<boolean>>
  setCompactMode(on: boolean): Promise<void>
  minimizeToTray(): Promise<void>
  toggleAlwaysOnTop(): Promise<void>
  toggleSettings(): void
  minimizeWindow(): void
  closeWindow(): void
  hideWindow(): void
  startDragging(): void
  toggleMaximize(): void

  /** The keypad key lit from the keyboard while it is held. */
  readonly pressedKey: Readonly<Ref<PressedKey>>
}

/**
 * The console's one logic unit. It reaches the world only through the ports it is given, starts
 * following the keys and the window at once (stored settings restored first), and stops its tick
 * and lets them go when the effect scope it was made in stops (for the page, when App unmounts).
 */
export function useConsoleController(ports: ConsolePorts): ConsoleController {
  if (!getCurrentScope())
    throw new Error('useConsoleController() needs an effect scope to own its teardown')
  const { host, timers } = ports
  const sequenceActive = ref(false)
  const alarmRinging = ref(false)

  const log = useEventLog(ports.clock)
  const settings = useStoredSettings(ports.storage)
  const sounds = useSounds({
    createAudio: ports.createAudio,
    sounds: ports.sounds,
    timers,
    files: ports.files,
    settings,
    alarmRinging,
    logEvent: log.logEvent,
  })
  const entry = useEntry({
    sequenceActive,
    logEvent: log.logEvent,
    playClick: sounds.playClick,
    playSwitch2: sounds.playSwitch2,
  })
  const modes = useModes({ sequenceActive, logEvent: log.logEvent, playSwitch: sounds.playSwitch })
  const countdown = useCountdown({
    sequenceActive,
    alarmRinging,
    entryBuffer: entry.entryBuffer,
    currentMode: modes.currentMode,
    isAlarmMode: modes.isAlarmMode,
    host,
    timers,
    logEvent: log.logEvent,
    playClick: sounds.playClick,
    playSwitch2: sounds.playSwitch2,
    playBeep: sounds.playBeep,
    playDoubleBeep: sounds.playDoubleBeep,
    prepareBeep: sounds.prepareBeep,
    prepareAlarm: sounds.prepareAlarm,
    startAlarm: sounds.startAlarm,
    silenceAlarm: sounds.silenceAlarm,
  })
  const windowModes = useWindowModes({
    host,
    logEvent: log.logEvent,
    playSwitch: sounds.playSwitch,
    playSwitch2: sounds.playSwitch2,
  })
  const presence = useWindowPresence(ports.presence)
  usePowerWarning({
    counting: countdown.counting,
    isAlarmMode: modes.isAlarmMode,
    currentMode: modes.currentMode,
    remainingSeconds: countdown.remainingSeconds,
    windowVisible: presence.windowVisible,
    windowFocused: presence.windowFocused,
    host,
    abortOrSilence: countdown.abortOrSilence,
  })
  useStayAwake({ counting: countdown.counting, host })
  const readout = useDisplayReadout({
    state: () => ({
      displayText: countdown.displayText.value,
      sequenceActive: sequenceActive.value,
      sequencePaused: countdown.sequencePaused.value,
      alarmRinging: alarmRinging.value,
      currentMode: modes.currentMode.value,
    }),
    counting: countdown.counting,
    windowVisible: presence.windowVisible,
    timers,
  })
  const keyboard = useKeyboard({
    settingsOpen: windowModes.settingsOpen,
    compactMode: windowModes.compactMode,
    pressDigit: entry.pressDigit,
    clearEntry: entry.clearEntry,
    pressEnter: countdown.pressEnter,
    cycleMode: modes.cycleMode,
    togglePause: countdown.togglePause,
    abortOrSilence: countdown.abortOrSilence,
    toggleSettings: windowModes.toggleSettings,
    setCompactMode: windowModes.setCompactMode,
  })

  const recovery = useRecovery({
    session: ports.session,
    clock: ports.clock,
    modeIndex: modes.modeIndex,
    knobAngle: modes.knobAngle,
    currentMode: modes.currentMode,
    entryBuffer: entry.entryBuffer,
    compactMode: windowModes.compactMode,
    alwaysOnTop: windowModes.alwaysOnTop,
    beepsEnabled: sounds.beepsEnabled,
    uiSoundsEnabled: sounds.uiSoundsEnabled,
    loopAlarm: sounds.loopAlarm,
    sessionAlarm: sounds.sessionAlarm,
    restoreSessionAlarm: sounds.restoreSessionAlarm,
    sequenceActive,
    sequencePaused: countdown.sequencePaused,
    remainingSeconds: countdown.remainingSeconds,
    nextTickInMs: countdown.nextTickInMs,
    takeUpSequence: countdown.takeUpSequence,
  })

  sounds.restoreSoundSettings()
  // A page loaded again after its engine ended goes on where the last one stood.
  recovery.takeUpRecord()
  recovery.keepRecord()
  keyboard.attachKeyboard(ports.keys)
  presence.watchPresence()
  const stopWaitingForPerson = ports.presence.whenAttended(sounds.prepareInterfaceSounds)
  // The alarm and a pending second beep are left to finish on their own.
  onScopeDispose(() => {
    countdown.stopTickTimer()
    keyboard.detachKeyboard()
    presence.unwatchPresence()
    stopWaitingForPerson()
  })

  return {
    eventLog: readonly(log.eventLog),
    linesLogged: log.linesLogged,

    entryBuffer: readonly(entry.entryBuffer),
    pressDigit: entry.pressDigit,
    clearEntry: entry.clearEntry,
    loadPreset: entry.loadPreset,

    modeIndex: readonly(modes.modeIndex),
    currentMode: modes.currentMode,
    isAlarmMode: modes.isAlarmMode,
    knobAngle: readonly(modes.knobAngle),
    cycleMode: modes.cycleMode,
    setMode: modes.setMode,

    sequenceActive: readonly(sequenceActive),
    sequencePaused: readonly(countdown.sequencePaused),
    alarmRinging: readonly(alarmRinging),
    remainingSeconds: readonly(countdown.remainingSeconds),
    displayText: countdown.displayText,
    flashDouble: countdown.flashDouble,
    flashSingle: countdown.flashSingle,
    displayReadout: readonly(readout.displayReadout),
    engageStart: countdown.engageStart,
    pressEnter: countdown.pressEnter,
    togglePause: countdown.togglePause,
    abortOrSilence: countdown.abortOrSilence,

    beepsEnabled: readonly(sounds.beepsEnabled),
    uiSoundsEnabled: readonly(sounds.uiSoundsEnabled),
    loopAlarm: readonly(sounds.loopAlarm),
    alarmSoundName: readonly(sounds.alarmSoundName),
    settingsKept: settings.settingsKept,
    alarmFileInput: sounds.alarmFileInput,
    toggleBeeps: sounds.toggleBeeps,
    toggleUiSounds: sounds.toggleUiSounds,
    toggleLoopAlarm: sounds.toggleLoopAlarm,
    chooseAlarmSound: sounds.chooseAlarmSound,
    loadAlarmFile: sounds.loadAlarmFile,
    resetAlarmSound: sounds.resetAlarmSound,

    compactMode: readonly(windowModes.compactMode),
    settingsOpen: readonly(windowModes.settingsOpen),
    alwaysOnTop: readonly(windowModes.alwaysOnTop),
    windowVisible: presence.windowVisible,
    windowFocused: presence.windowFocused,
    setCompactMode: windowModes.setCompactMode,
    minimizeToTray: windowModes.minimizeToTray,
    toggleAlwaysOnTop: windowModes.toggleAlwaysOnTop,
    toggleSettings: windowModes.toggleSettings,
    minimizeWindow: windowModes.minimizeWindow,
    closeWindow: windowModes.closeWindow,
    hideWindow: windowModes.hideWindow,
    startDragging: windowModes.startDragging,
    toggleMaximize: windowModes.toggleMaximize,

    pressedKey: readonly(keyboard.pressedKey),
  }
}

/** App provides its one controller under this key; the views inject it. */
export const consoleControllerKey: InjectionKey<ConsoleController> = Symbol('ConsoleController')
