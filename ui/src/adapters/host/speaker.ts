// The console's sounds played by the host. The web engine's own media players are each published
// on the desktop as a music player, with play and skip buttons, and set up a video and subtitle
// chain a cue never needs; the host plays a sound through an audio-only chain of its own.
import type { AudioFactory, AudioPlayer } from '../../ports/console-ports'
import { invoke, type Invoke } from './bridge'

/** A source the host can read: asset paths and data URLs as they are, object URLs read out. */
export type ToTransferable = (source: string) => Promise<string>

/** An object URL (a sound kept for this run only) becomes the data URL of its bytes. */
export const readOutObjectUrl: ToTransferable = async (source) => {
  if (!source.startsWith('blob:')) return source
  const blob = await (await fetch(source)).blob()
  return new Promise<string>((resolve, reject) => {
    const reader = new FileReader()
    reader.onload = () => resolve(String(reader.result))
    reader.onerror = () => reject(reader.error ?? new Error(`Reading ${source} failed`))
    reader.readAsDataURL(blob)
  })
}

/**
 * One host channel per player, numbered in the order the players are made. A player gives the
 * host its sound only once it is prepared or first played, and never before `loadAfter` settles
 * (the console's first frame): the host starts its media framework (about 18 MB) with the first
 * sound, and a console that never sounds never starts it. Once prepared, a new source is given at
 * once, which stops the sound, as loading a new media source does.
 *
 * `play()` settles when that play is over: it resolves when the sound reached its end (after the
 * end handlers ran) or was stopped, and rejects with the host's text when it could not play. Only
 * a rewind to 0 is passed on as a position; a play starts where the last one was stopped.
 */
export function createHostAudioFactory(
  call: Invoke = invoke,
  loadAfter: Promise<unknown> = Promise.resolve(),
  toTransferable: ToTransferable = readOutObjectUrl,
): AudioFactory {
  let channels = 0

  return (initialSource) => {
    const channel = channels++
    let source = initialSource
    let prepared = false
    // The host holds `source` once this settles; null while it is not asked for, or after a
    // failed load, so the next play tries again.
    let loaded: Promise<void> | null = null
    // Counts the sources asked for, so a load that finishes late cannot install an older one.
    let loads = 0
    // Whether the host was given a sound for this channel: only then is there one to stop.
    let holding = false
    // A pause, or a new source, cancels a play() that still waits for its sound.
    let stops = 0
    let rewind = false
    let position = 0
    let volume = 1
    let loop = false
    const endHandlers: (() => void)[] = []

    function sendLoad(): Promise<void> {
      const number = ++loads
      const wanted = source
      return loadAfter
        .then(() => toTransferable(wanted))
        .then(async (transferable) => {
          // A newer source is on its way; it stops this channel itself.
          if (number !== loads) return
          holding = true
          await call('sound_load', { channel, source: transferable })
        })
    }

    function ensureLoaded(): Promise<void> {
      prepared = true
      if (!loaded) {
        const attempt = sendLoad()
        loaded = attempt
        attempt.catch(() => {
          if (loaded === attempt) loaded = null
        })
      }
      return loaded
    }

    function setSource(next: string): void {
      source = next
      stops += 1
      rewind = false
      loaded = null
      if (prepared) void ensureLoaded().catch(() => {})
    }

    const player: AudioPlayer = {
      channel,
      get src() {
        return source
      },
      set src(next: string) {
        setSource(next)
      },
      get currentTime() {
        return position
      },
      set currentTime(seconds: number) {
        position = seconds
        if (seconds === 0) rewind = true
      },
      get volume() {
        return volume
      },
      set volume(level: number) {
        volume = level
      },
      get loop() {
        return loop
      },
      set loop(on: boolean) {
        loop = on
      },
      prepare() {
        void ensureLoaded().catch(() => {})
      },
      async play() {
        const stopsAtCall = stops
        await ensureLoaded()
        if (stopsAtCall !== stops) return
        const fromStart = rewind
        rewind = false
        const end = await call('sound_play', { channel, volume, fromStart })
        if (end === 'ended') endHandlers.forEach((handler) => handler())
      },
      pause() {
        stops += 1
        // At once, so it reaches the host before any later play of this channel.
        if (holding) void call('sound_stop', { channel }).catch(() => {})
      },
      onEnded(handler) {
        endHandlers.push(handler)
      },
    }
    return player
  }
}
