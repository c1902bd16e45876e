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

/** Fetches of one asset path, in all, before its sound is given up for the session. */
export const FETCH_ATTEMPTS = 4

interface AssetFetch {
  /** The fetch under way or done; none after a failure, until the sound is next asked for. */
  url: Promise<string> | null
  attempts: number
}

/**
 * Players for the page's own sounds. The desktop web engine cannot play a WAV straight from the
 * page's scheme, so each asset path is fetched once and played from a blob URL; data URLs and
 * object URLs (custom alarm sounds) are played as they are.
 *
 * A sound whose fetch failed is fetched again when it is next played, never twice at once and at
 * most FETCH_ATTEMPTS times, and the failure is written to the developer console once: a sound
 * that cannot load plays nothing rather than a refusal at every press.
 *
 * A player loads its sound only once it is prepared or first played: until then the engine makes
 * no media player for it, and a console that never sounds never loads the media framework (about
 * 18 MB). Once prepared, a new source loads at once. Nothing is fetched or given to the engine's
 * media player before `loadAfter` settles (the console's first frame) either: the media framework
 * would hold up the first paint. A play() asked for earlier waits for its sound as any play() does.
 */
export function createAudioFactory(
  deps: AudioDeps = browserDeps(),
  loadAfter: Promise<unknown> = Promise.resolve(),
): AudioFactory {
  const assets = new Map<string, AssetFetch>()
  let drawn = false
  void loadAfter.then(() => (drawn = true))

  function fetchBlobUrl(source: string): Promise<string> {
    return deps
      .fetch(source)
      .then((response) => {
        if (!response.ok) throw new Error(`${source}: HTTP ${response.status}`)
        return response.blob()
      })
      .then((blob) => deps.createObjectUrl(blob))
  }

  function playableUrl(source: string): Promise<string> {
    if (isInMemory(source)) return Promise.resolve(source)
    let asset = assets.get(source)
    if (!asset) {
      asset = { url: null, attempts: 0 }
      assets.set(source, asset)
    }
    if (asset.url) return asset.url
    if (asset.attempts >= FETCH_ATTEMPTS) return Promise.reject(new Error(`${source}: given up`))
    const fetching = asset
    fetching.attempts += 1
    fetching.url = fetchBlobUrl(source)
    fetching.url.catch((error: unknown) => {
      fetching.url = null
      if (fetching.attempts === 1) console.error('Sound could not be loaded:', source, error)
    })
    return fetching.url
  }

  return (initialSource) => {
    const element = deps.createElement()
    element.preload = 'auto'
    let source = initialSource
    // Whether the element holds the current source; false when it could not be loaded; null
    // while the current source is not asked for.
    let ready: Promise<boolean> | null = null
    let prepared = false
    // Counts the sources asked for, so a fetch that finishes late cannot install an older one.
    let loads = 0
    // A pause, or a new source, cancels a play() that still waits for its sound.
    let stops = 0

    function fetchInto(sourceNumber: number): Promise<boolean> {
      const url = drawn ? playableUrl(source) : loadAfter.then(() => playableUrl(source))
      return url.then(
        (url) => {
          if (sourceNumber === loads) element.src = url
          return true
        },
        () => false,
      )
    }

    function load(next: string): void {
      source = next
      loads += 1
      // A new source stops the sound, as loading a new media source does.
      stops += 1
      element.pause()
      ready = prepared ? fetchInto(loads) : null
    }

    function prepare(): Promise<boolean> {
      prepared = true
      ready ??= fetchInto(loads)
      return ready
    }

    /** Waits for the sound; one that failed to load is fetched again for this play. */
    async function loaded(): Promise<boolean> {
      const attempt = prepare()
      if (await attempt) return true
      if (ready === attempt) ready = fetchInto(loads)
      return prepare()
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
      prepare() {
        void prepare()
      },
      async play() {
        const stopsAtCall = stops
        if ((await loaded()) && stopsAtCall === stops) await element.play()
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
