// The controller reaches the world only through these ports. The page hands it the real ones
// (src/adapters); unit tests hand it fakes.

/** One audio player with one source at a time. */
export interface AudioPlayer {
  /** The source as last given: an asset path, a data URL or an object URL. */
  src: string
  currentTime: number
  volume: number
  loop: boolean
  /**
   * Loads the sound now, so that a play() a few seconds later starts at once. Until then the
   * player holds no media player of the engine (and no memory for it); a play() loads it too, late.
   */
  prepare(): void
  /** Starts playback; rejects when the sound cannot be played. */
  play(): Promise<void>
  pause(): void
  /** Runs the handler each time a play-through reaches its end (never on pause). */
  onEnded(handler: () => void): void
  /** The host's loudspeaker channel that holds the sound, where the host plays it. */
  readonly channel?: number
}

/** Makes a player whose source is the given asset path, data URL or object URL. */
export type AudioFactory = (source: string) => AudioPlayer

/** The asset paths of the five sounds. */
export interface SoundSources {
  alarm: string
  click: string
  switch: string
  switch2: string
  beep: string
}

/** Per-origin persistent key-value storage; writes beyond its capacity throw. */
export interface SettingsStorage {
  /** False for a stand-in that keeps values for this run only (the storage cannot be reached). */
  readonly lasting: boolean
  getItem(key: string): string | null
  setItem(key: string, value: string): void
  removeItem(key: string): void
}

/**
 * Key-value storage that lasts as long as the page's window: kept when the page is loaded again in
 * it, gone when the program ends (never on disk), so a new start of the program never finds it.
 */
export interface SessionStore {
  getItem(key: string): string | null
  setItem(key: string, value: string): void
  removeItem(key: string): void
}

/** The local wall clock, for the log's time stamps. */
export interface Clock {
  now(): Date
}

export type TimerHandle = unknown

/** One-shot timers and a monotonic time in milliseconds. */
export interface Timers {
  setTimeout(callback: () => void, ms: number): TimerHandle
  clearTimeout(handle: TimerHandle): void
  now(): number
}

/** A chosen file, as the file chooser reports it. */
export interface ChosenFile {
  readonly name: string
  /** In bytes. */
  readonly size: number
}

/** Whole-file reading and in-memory object URLs. */
export interface FileReading {
  readAsDataUrl(file: ChosenFile): Promise<string>
  createObjectUrl(file: ChosenFile): string
}

/** The monitor that holds the window, in physical pixels. */
export interface MonitorInfo {
  position: { x: number; y: number }
  size: { width: number; height: number }
  scaleFactor: number
}

/** The host's command and the window operations, applied to the page's own window. */
/** When a running countdown acts, and with what. */
export interface CountdownPlan {
  /** The power action, or "alarm". */
  mode: string
  /** Milliseconds since the epoch on the system clock. */
  at: number
  /** The alarm's sound, already given to the host's loudspeaker channel. */
  alarm?: { channel: number; volume: number; loop: boolean }
}

export interface HostPort {
  executeAction(action: string): Promise<string>
  /**
   * Whether the system lets the power action run here now: "yes", "challenge" (after someone
   * authorises it), "no", "na" (not available here), or "unknown" where it gives no answer.
   */
  powerPermission(action: string): Promise<string>
  /**
   * Tells the host when the running countdown acts, so that the moment is kept should the page be
   * held up or loaded again then: the host runs the power action or starts the alarm if the page
   * has not, and keeps the desktop's warning before a power action; the page's own request for the
   * same act joins the host's. null: no countdown runs. Answers when the plan ends: "abort" when
   * the person chose the warning's Abort, another word otherwise.
   */
  planCountdown(plan: CountdownPlan | null): Promise<string>
  /**
   * Asks the desktop to keep the machine from suspending for idleness (true) or lets it go
   * (false); asking twice the same is harmless.
   */
  stayAwake(awake: boolean): Promise<void>
  setSize(width: number, height: number): Promise<void>
  currentMonitor(): Promise<MonitorInfo | null>
  setPosition(x: number, y: number): Promise<void>
  center(): Promise<void>
  show(): Promise<void>
  hide(): Promise<void>
  minimize(): Promise<void>
  close(): Promise<void>
  setAlwaysOnTop(value: boolean): Promise<void>
  startDragging(): Promise<void>
  toggleMaximize(): Promise<void>
}

/** Where the keyboard handlers are attached (the page's window). */
export interface KeyEventTarget {
  addEventListener(type: 'keydown' | 'keyup', listener: (event: KeyInput) => void): void
  removeEventListener(type: 'keydown' | 'keyup', listener: (event: KeyInput) => void): void
}

/** The fields of a key event that the console reads. */
export interface KeyInput {
  readonly key: string
  readonly repeat: boolean
  /** The key goes to an on-screen control that has keyboard focus (given by Tab). */
  readonly onFocusedControl?: boolean
}

/**
 * Where the person picks a sound file: the settings dialog's chooser while the dialog shows it.
 * What is picked comes back through the console's `loadAlarmFile`.
 */
export interface FilePicker {
  /** Opens the chooser. */
  open(): void
  /** Forgets the last pick, so that picking the same file again counts as a pick. */
  clear(): void
}

/** Whether the page's window is on screen and holds the keyboard focus, and news of changes. */
export interface WindowPresence {
  visible(): boolean
  focused(): boolean
  /** Calls back whenever either may have changed; answers a function that stops the calls. */
  watch(onChange: () => void): () => void
  /**
   * Calls back once, at the first sign of a person at the window: the pointer moving over it, a
   * pointer press, a key press, or the focus coming back after the window lost it. Answers a
   * function that stops the watch.
   */
  whenAttended(onSign: () => void): () => void
}

export interface ConsolePorts {
  host: HostPort
  createAudio: AudioFactory
  sounds: SoundSources
  storage: SettingsStorage
  session: SessionStore
  clock: Clock
  timers: Timers
  files: FileReading
  presence: WindowPresence
  /** The key events the console answers, from the moment it is made until its scope stops. */
  keys: KeyEventTarget
}
