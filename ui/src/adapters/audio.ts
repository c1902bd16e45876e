import type { AudioFactory, AudioPlayer } from '../ports/console-ports'

export interface AudioDeps {
  fetch: (path: string) => Promise<Response>
  createObjectUrl: (blob: Blob) => string
  createElement: () => HTMLAudioElement
}

const browserDeps = (): AudioDeps => ({
  fetch: (path) => globalThis.fetch(path),
  createObjectUrl: (blob) => URL.createObjectURL(blob),
  createElement: () => new Audio(),
})

const isInMemory = (source: string): boolean => /^(data|blob):/i.test(source)

/**
 * Players for the page's own sounds. The desktop web engine cannot play a WAV straight from the
 * page's scheme, so each asset path is fetched once and played from a blob URL; data URLs and
 * object URLs (custom alarm sounds) are played as they are.
 */
export function createAudioFactory(deps: AudioDeps = browserDeps()): AudioFactory {
  const blobUrls = new Map<string, Promise<string>>()

  function playableUrl(source: string): Promise<string> {
    if (isInMemory(source)) return Promise.resolve(source)
    let url = blobUrls.get(source)
    if (!url) {
      url = deps
        .fetch(source)
        .then((response) => {
          if (!response.ok) throw new Error(`${source}: HTTP ${response.status}`)
          return response.blob()
        })
        .then((blob) => deps.createObjectUrl(blob))
      // A failed fetch is tried again the next time the source is set.
      url.catch(() => blobUrls.delete(source))
      blobUrls.set(source, url)
    }
    return url
  }

  return (initialSource) => {
    const element = deps.createElement()
    element.preload = 'auto'
    let source = initialSource
    let ready: Promise<void> = Promise.resolve()
    let loads = 0
    // A pause, or a new source, cancels a play() that still waits for its sound.
    let stops = 0

    function load(next: string): void {
      source = next
      const load = ++loads
      // A new source stops the sound, as loading a new media source does.
      stops += 1
      element.pause()
      ready = playableUrl(next).then((url) => {
        if (load === loads) element.src = url
      })
      ready.catch(() => undefined)
    }

    load(initialSource)

    const player: AudioPlayer = {
      get src() {
        return source
      },
      set src(next: string) {
        load(next)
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
      async play() {
        const stopsAtCall = stops
        await ready
        if (stopsAtCall === stops) await element.play()
      },
      pause() {
        stops += 1
        element.pause()
      },
      onEnded(handler) {
        element.addEventListener('ended', handler)
      },
    }
    return player
  }
}
