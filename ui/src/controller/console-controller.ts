import { getCurrentScope, watch, type InjectionKey, type Ref } from 'vue'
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
import { useWindowPresence } from './presence'
import { useRecovery } from './recovery'
import { useStayAwake } from './stay-awake'
import { useStoredSettings } from './stored-settings'
import { useWindowModes } from './window-modes'

type State<T> = Readonly<Ref<T>>

/** The event printer's. */
export interface ConsoleLog {
  /** The printer's last five lines, oldest first. */
  readonly eventLog: State<readonly string[]>
  /** Lines written since start-up, so a view can tell a new line from the shifted old ones. */
  readonly linesLogged: State<number>
}

/** The data keypad's and the preset buttons'. */
export interface ConsoleKeypad {
  /** The typed digits, up to six, read as HHMMSS. */
  readonly entryBuffer: State<string>
  /** The keypad key lit from the keyboard while it is held. */
  readonly pressedKey: State<PressedKey>
  pressDigit(digit: string): void
  clearEntry(): void
  pressEnter(): void
  loadPreset(minutes: number): void
}

/** The mode knob's, and the compact widget's mode bulbs. */
export interface ConsoleModes {
  readonly modeIndex: State<number>
  readonly currentMode: State<ModeId>
  readonly isAlarmMode: State<boolean>
  /** The knob's angle in degrees, never wrapped, so it always turns the short way round. */
  readonly knobAngle: State<number>
  cycleMode(): void
  setMode(index: number): void
}

/** The execution panel's: the armed sequence and its switches. */
export interface ConsoleSequence {
  /** A countdown is armed: running, paused or ringing. */
  readonly sequenceActive: State<boolean>
  readonly sequencePaused: State<boolean>
  readonly alarmRinging: State<boolean>
  readonly remainingSeconds: State<number>
  engageStart(): void
  togglePause(): void
  abortOrSilence(): void
}

/** The digit row's. */
export interface ConsoleDisplay {
  /** The entry while idle, the time left while armed, as HH:MM:SS. */
  readonly displayText: State<string>
  readonly flashDouble: State<boolean>
  readonly flashSingle: State<boolean>
  /** The display in words for a screen reader, rewritten at most about once a second. */
  readonly displayReadout: State<string>
}

/** The settings dialog's sound settings. */
export interface ConsoleSettings {
  readonly beepsEnabled: State<boolean>
  readonly uiSoundsEnabled: State<boolean>
  readonly loopAlarm: State<boolean>
  readonly alarmSoundName: State<string>
  /** Whether the settings outlast this run (false when the page's storage cannot be reached). */
  readonly settingsKept: boolean
  /** The alarm is the console's own sound, not one the person picked. */
  readonly alarmIsDefault: State<boolean>
  /** The chooser `chooseAlarmSound` opens: the settings dialog's, given while it shows it. */
  attachFilePicker(picker: FilePicker | null): void
  toggleBeeps(): void
  toggleUiSounds(): void
  toggleLoopAlarm(): void
  chooseAlarmSound(): void
  loadAlarmFile(file: ChosenFile): Promise<void>
  resetAlarmSound(): void
}

/** The window's: its layout, the settings dialog, always on top and the system bar's buttons. */
export interface ConsoleWindow {
  readonly compactMode: State<boolean>
  readonly settingsOpen: State<boolean>
  readonly alwaysOnTop: State<boolean>
  /** The window is on screen, and it holds the keyboard focus. */
  readonly windowVisible: State<boolean>
  readonly windowFocused: State<boolean>
  setCompactMode(on: boolean): Promise<void>
  minimizeToTray(): Promise<void>
  toggleAlwaysOnTop(): Promise<void>
  toggleSettings(): void
  minimizeWindow(): void
  closeWindow(): void
  hideWindow(): void
  startDragging(): void
  toggleMaximize(): void
}

/**
 * What the views read and call, grouped by the part of the console that reads it. State is
 * read-only: only the console's own verbs change it.
 */
export interface ConsoleController {
  readonly log: ConsoleLog
  readonly keypad: ConsoleKeypad
  readonly modes: ConsoleModes
  readonly sequence: ConsoleSequence
  readonly display: ConsoleDisplay
  readonly settings: ConsoleSettings
  readonly window: ConsoleWindow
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
  const stored = useStoredSettings(ports.storage)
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
    settings: stored,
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
    alarmPlan: alarm.hostPlan,
    host,
    clock: ports.clock,
    timers,
    logEvent: log.logEvent,
  })
  // The host rings the alarm as the switch stands at its moment.
  watch(alarm.loopAlarm, countdown.replan)
  const windowModes = useWindowModes({
    host,
    logEvent: log.logEvent,
    playSwitch: cues.playSwitch,
    playSwitch2: cues.playSwitch2,
  })
  const presence = useWindowPresence(ports.presence)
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
  // Last, so that what follows the countdown (the wake hold) sees a sequence taken up.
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
    log: { eventLog: log.eventLog, linesLogged: log.linesLogged },
    keypad: {
      entryBuffer: entry.entryBuffer,
      pressedKey: keyboard.pressedKey,
      pressDigit,
      clearEntry,
      pressEnter: countdown.pressEnter,
      loadPreset,
    },
    modes: {
      modeIndex: modes.modeIndex,
      currentMode: modes.currentMode,
      isAlarmMode: modes.isAlarmMode,
      knobAngle: modes.knobAngle,
      cycleMode,
      setMode,
    },
    sequence: {
      sequenceActive: countdown.sequenceActive,
      sequencePaused: countdown.sequencePaused,
      alarmRinging: countdown.alarmRinging,
      remainingSeconds: countdown.remainingSeconds,
      engageStart: countdown.engageStart,
      togglePause: countdown.togglePause,
      abortOrSilence: countdown.abortOrSilence,
    },
    display: {
      displayText: countdown.displayText,
      flashDouble: countdown.flashDouble,
      flashSingle: countdown.flashSingle,
      displayReadout: readout.displayReadout,
    },
    settings: {
      beepsEnabled: cues.beepsEnabled,
      uiSoundsEnabled: cues.uiSoundsEnabled,
      loopAlarm: alarm.loopAlarm,
      alarmSoundName: alarm.alarmSoundName,
      settingsKept: stored.settingsKept,
      alarmIsDefault: alarm.alarmIsDefault,
      attachFilePicker: alarm.attachFilePicker,
      toggleBeeps: cues.toggleBeeps,
      toggleUiSounds: cues.toggleUiSounds,
      toggleLoopAlarm: alarm.toggleLoopAlarm,
      chooseAlarmSound: alarm.chooseAlarmSound,
      loadAlarmFile: alarm.loadAlarmFile,
      resetAlarmSound: alarm.resetAlarmSound,
    },
    window: {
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
    },
  }
}

/** App provides its one controller under this key; the views inject it. */
export const consoleControllerKey: InjectionKey<ConsoleController> = Symbol('ConsoleController')
