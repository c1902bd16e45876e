import { ref, type InjectionKey } from 'vue'
import { useCountdown } from './countdown'
import { useDisplayReadout } from './display-readout'
import { formatEntry, formatSeconds, parseEntry, useEntry } from './entry'
import { useEventLog } from './event-log'
import { useKeyboard } from './keyboard'
import { useModes } from './modes'
import type { ConsolePorts, KeyEventTarget } from '../ports/console-ports'
import { usePowerWarning } from './power-warning'
import { useWindowPresence } from './presence'
import { useSounds } from './sounds'
import { useStoredSettings } from './stored-settings'
import { useWindowModes } from './window-modes'

/**
 * The console's one logic unit: every state value, derived value and operation the views bind to.
 * It reaches the world only through the ports it is given.
 */
export function useConsoleController(ports: ConsolePorts) {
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
    flashDouble: countdown.flashDouble,
    counting: countdown.counting,
    currentMode: modes.currentMode,
    remainingSeconds: countdown.remainingSeconds,
    windowVisible: presence.windowVisible,
    windowFocused: presence.windowFocused,
    host,
    abortOrSilence: countdown.abortOrSilence,
  })
  const readout = useDisplayReadout({
    state: () => ({
      displayText: countdown.displayText.value,
      sequenceActive: sequenceActive.value,
      sequencePaused: countdown.sequencePaused.value,
      alarmRinging: countdown.alarmRinging.value,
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

  /** Once, when the page is mounted: stored settings first, then the keyboard. */
  function mountConsole(keyTarget: KeyEventTarget): void {
    sounds.restoreSoundSettings()
    keyboard.attachKeyboard(keyTarget)
    presence.watchPresence()
  }

  /** When the page is torn down. The alarm and a pending second beep are left alone. */
  function unmountConsole(): void {
    countdown.stopTickTimer()
    keyboard.detachKeyboard()
    presence.unwatchPresence()
  }

  return {
    ...log,
    ...sounds,
    ...entry,
    ...modes,
    ...countdown,
    ...windowModes,
    ...keyboard,
    ...presence,
    ...readout,
    sequenceActive,
    settingsKept: settings.settingsKept,
    parseEntry,
    formatEntry,
    formatSeconds,
    restoreSettings: sounds.restoreSoundSettings,
    mountConsole,
    unmountConsole,
  }
}

export type ConsoleController = ReturnType<typeof useConsoleController>

/** App provides its one controller under this key; the views inject it. */
export const consoleControllerKey: InjectionKey<ConsoleController> = Symbol('ConsoleController')
