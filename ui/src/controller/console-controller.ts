import { getCurrentScope, type InjectionKey, type Ref } from 'vue'
import { useAlarm } from './alarm'
import { useCountdown } from './countdown'
import { countdownRecord } from './countdown-record'
import { useCues } from './cues'
import { useDisplayReadout } from './display-readout'
import { useEntry } from './entry'
import { useEventLog } from './event-log'
import { useKeyboard, type PressedKey } from './keyboard'
import { useModes, type ModeId } from './modes'
import type { ChosenFile, ConsolePorts, FilePicker } from '../ports/console-ports'
import { usePowerPermission } from './power-permission'
import { usePowerWarning } from './power-warning'
import { useWindowPresence } from './presence'
import { useRecovery } from './recovery'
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
  /** The alarm is the console's own sound, not one the person picked. */
  readonly alarmIsDefault: Readonly<Ref<boolean>>
  /** The chooser `chooseAlarmSound` opens: the settings dialog's, given while it shows it. */
  attachFilePicker(picker: FilePicker | null): void
  toggleBeeps(): void
  toggleUiSounds(): void
  toggleLoopAlarm(): void
  chooseAlarmSound(): void
  loadAlarmFile(file: ChosenFile): Promise<void>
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

  const log = useEventLog(ports.clock)
  const settings = useStoredSettings(ports.storage)
  const cues = useCues({
    createAudio: ports.createAudio,
    sounds: ports.sounds,
    timers,
    presence: ports.presence,
  })
  const alarm = useAlarm({
    createAudio: ports.createAudio,
    sounds: ports.sounds,
    files: ports.files,
    settings,
    cues,
    timers,
    logEvent: log.logEvent,
  })
  const entry = useEntry({
    logEvent: log.logEvent,
    playClick: cues.playClick,
    playSwitch2: cues.playSwitch2,
  })
  const modes = useModes({ logEvent: log.logEvent, playSwitch: cues.playSwitch })
  const countdown = useCountdown({
    entryBuffer: entry.entryBuffer,
    currentMode: modes.currentMode,
    isAlarmMode: modes.isAlarmMode,
    sounds: {
      press: (control) => (control === 'key' ? cues.playClick() : cues.playSwitch2()),
      beep: (times) => (times === 2 ? cues.playDoubleBeep() : cues.playBeep()),
      prepare: (cue) => (cue === 'alarm' ? alarm.prepare() : cues.prepareBeep()),
      ring: alarm.ring,
      silence: alarm.silence,
    },
    permission: usePowerPermission({ currentMode: modes.currentMode, host, timers }),
    host,
    timers,
    logEvent: log.logEvent,
  })
  const windowModes = useWindowModes({
    host,
    logEvent: log.logEvent,
    playSwitch: cues.playSwitch,
    playSwitch2: cues.playSwitch2,
  })
  const presence = useWindowPresence(ports.presence)
  usePowerWarning({
    sequenceRunning: countdown.sequenceRunning,
    isAlarmMode: modes.isAlarmMode,
    currentMode: modes.currentMode,
    remainingSeconds: countdown.remainingSeconds,
    windowVisible: presence.windowVisible,
    windowFocused: presence.windowFocused,
    host,
    timers,
    abortOrSilence: countdown.abortOrSilence,
  })
  useStayAwake({ sequenceRunning: countdown.sequenceRunning, host })
  const readout = useDisplayReadout({
    state: () => ({
      displayText: countdown.displayText.value,
      sequenceActive: countdown.sequenceActive.value,
      sequencePaused: countdown.sequencePaused.value,
      alarmRinging: countdown.alarmRinging.value,
      currentMode: modes.currentMode.value,
    }),
    sequenceRunning: countdown.sequenceRunning,
    windowVisible: presence.windowVisible,
    timers,
  })
  // The entry and the knob stay as they are while the countdown holds a sequence.
  const pressDigit = (digit: string) => entry.pressDigit(digit, countdown.sequenceActive.value)
  const clearEntry = () => entry.clearEntry(countdown.sequenceActive.value)
  const loadPreset = (minutes: number) => entry.loadPreset(minutes, countdown.sequenceActive.value)
  const cycleMode = () => modes.cycleMode(countdown.sequenceActive.value)
  const setMode = (index: number) => modes.setMode(index, countdown.sequenceActive.value)
  const keyboard = useKeyboard({
    keys: ports.keys,
    settingsOpen: windowModes.settingsOpen,
    compactMode: windowModes.compactMode,
    pressDigit,
    clearEntry,
    pressEnter: countdown.pressEnter,
    cycleMode,
    togglePause: countdown.togglePause,
    abortOrSilence: countdown.abortOrSilence,
    toggleSettings: windowModes.toggleSettings,
    setCompactMode: windowModes.setCompactMode,
  })
  // Last, so that what follows the countdown (the warning, the wake hold) sees a sequence taken up.
  useRecovery({
    session: ports.session,
    modes,
    entry,
    windowModes,
    cues,
    alarm,
    countdown: countdownRecord(countdown, ports.clock),
  })

  return {
    eventLog: log.eventLog,
    linesLogged: log.linesLogged,

    entryBuffer: entry.entryBuffer,
    pressDigit,
    clearEntry,
    loadPreset,

    modeIndex: modes.modeIndex,
    currentMode: modes.currentMode,
    isAlarmMode: modes.isAlarmMode,
    knobAngle: modes.knobAngle,
    cycleMode,
    setMode,

    sequenceActive: countdown.sequenceActive,
    sequencePaused: countdown.sequencePaused,
    alarmRinging: countdown.alarmRinging,
    remainingSeconds: countdown.remainingSeconds,
    displayText: countdown.displayText,
    flashDouble: countdown.flashDouble,
    flashSingle: countdown.flashSingle,
    displayReadout: readout.displayReadout,
    engageStart: countdown.engageStart,
    pressEnter: countdown.pressEnter,
    togglePause: countdown.togglePause,
    abortOrSilence: countdown.abortOrSilence,

    beepsEnabled: cues.beepsEnabled,
    uiSoundsEnabled: cues.uiSoundsEnabled,
    loopAlarm: alarm.loopAlarm,
    alarmSoundName: alarm.alarmSoundName,
    settingsKept: settings.settingsKept,
    alarmIsDefault: alarm.alarmIsDefault,
    attachFilePicker: alarm.attachFilePicker,
    toggleBeeps: cues.toggleBeeps,
    toggleUiSounds: cues.toggleUiSounds,
    toggleLoopAlarm: alarm.toggleLoopAlarm,
    chooseAlarmSound: alarm.chooseAlarmSound,
    loadAlarmFile: alarm.loadAlarmFile,
    resetAlarmSound: alarm.resetAlarmSound,

    compactMode: windowModes.compactMode,
    settingsOpen: windowModes.settingsOpen,
    alwaysOnTop: windowModes.alwaysOnTop,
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

    pressedKey: keyboard.pressedKey,
  }
}

/** App provides its one controller under this key; the views inject it. */
export const consoleControllerKey: InjectionKey<ConsoleController> = Symbol('ConsoleController')
