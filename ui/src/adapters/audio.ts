import type { AudioFactory, AudioPlayer } from '../ports/console-ports'

/**
 * Players for a plain browser (`npm run dev`, the browser tests), one media element each: it plays
 * an asset path, a data URL or an object URL as it is. In the host its loudspeaker plays the
 * sounds instead (host/speaker.ts). A player gives its element the sound only once it is prepared
 * or first played, so a console that never sounds loads none.
 */
export function createBrowserAudioFactory(
  createElement: () => HTMLAudioElement = () => new Audio(),
): AudioFactory {
  return (initialSource) => {
    const element = createElement()
    element.preload = 'auto'
    let source = initialSource
    let prepared = false

    const player: AudioPlayer = {
      get src() {
        return source
      },
      set src(next: string) {
        source = next
        // A new source stops the sound, as loading a new media source does.
        element.pause()
        if (prepared) element.src = next
      },
      get currentTime() {
        return element.currentTime
      },
      set currentTime(seconds: number) {
        element.currentTime = seconds
      },
      get volume() {
        return element.volume
      },
      set volume(level: number) {
        element.volume = level
      },
      get loop() {
        return element.loop
      },
      set loop(on: boolean) {
        element.loop = on
      },
      prepare() {
        if (prepared) return
        prepared = true
        element.src = source
      },
      play() {
        player.prepare()
        return element.play()
      },
      pause() {
        element.pause()
      },
      onEnded(handler) {
        element.addEventListener('ended', handler)
      },
    }
    return player
  }
}
