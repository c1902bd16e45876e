import { describe, expect, it, vi } from 'vitest'
import { createAudioFactory, FETCH_ATTEMPTS } from '../../src/adapters/audio'

/** Enough of a media element for the factory: it records what it was given. */
function fakeElement() {
  const listeners: (() => void)[] = []
  return {
    src: '',
    preload: '',
    currentTime: 0,
    volume: 1,
    loop: false,
    played: [] as string[],
    paused: 0,
    play: vi.fn(function (this: { src: string; played: string[] }) {
      this.played.push(this.src)
      return Promise.resolve()
    }),
    pause: vi.fn(function (this: { paused: number }) {
      this.paused += 1
    }),
    addEventListener: (_type: string, listener: () => void) => listeners.push(listener),
    end: () => listeners.forEach((l) => l()),
  }
}

function setup(loadAfter?: Promise<unknown>) {
  const elements: ReturnType<typeof fakeElement>[] = []
  let blobs = 0
  const fetch = vi.fn(async (path: string) => new Response(new Blob([path])))
  const factory = createAudioFactory(
    {
      fetch,
      createObjectUrl: () => `blob:countdeck://app/${++blobs}`,
      createElement: () => {
        const element = fakeElement()
        elements.push(element)
        return element as unknown as HTMLAudioElement
      },
    },
    loadAfter,
  )
  return { factory, elements, fetch }
}

describe('audio factory', () => {
  it('loads no sound before the first frame; a cue asked for earlier plays as soon as it is drawn', async () => {
    let drawn = () => {}
    const { factory, elements, fetch } = setup(new Promise<void>((resolve) => (drawn = resolve)))
    const click = factory('/assets/click-abc.wav')
    const alarm = factory('data:audio/wav;base64,AA==')
    const playing = click.play()
    await new Promise((resolve) => setTimeout(resolve, 10))
    expect([fetch.mock.calls.length, elements.map((e) => e.src)]).toEqual([0, ['', '']])

    drawn()
    await playing
    expect(elements[0]?.played).toEqual(['blob:countdeck://app/1'])
    await alarm.play()
    expect(elements[1]?.played).toEqual(['data:audio/wav;base64,AA=='])
  })

  it('loads nothing until prepared or played; a cue played unprepared still sounds', async () => {
    const { factory, elements, fetch } = setup()
    const beep = factory('/assets/beep.wav')
    const alarm = factory('/assets/alarm.wav')
    const click = factory('/assets/click.wav')
    // A new source before the sound is needed is only noted.
    alarm.src = 'data:audio/wav;base64,AA=='
    await new Promise((resolve) => setTimeout(resolve, 10))
    expect([fetch.mock.calls.length, elements.map((e) => e.src)]).toEqual([0, ['', '', '']])

    beep.prepare()
    alarm.prepare()
    await vi.waitFor(() => expect(elements[0]?.src).toBe('blob:countdeck://app/1'))
    expect([fetch.mock.calls, elements[1]?.src]).toEqual([
      [['/assets/beep.wav']],
      'data:audio/wav;base64,AA==',
    ])
    // Once prepared, a new source loads at once.
    alarm.src = 'blob:countdeck://app/custom'
    await vi.waitFor(() => expect(elements[1]?.src).toBe('blob:countdeck://app/custom'))

    await click.play()
    expect([elements[0]?.played, elements[2]?.played]).toEqual([[], ['blob:countdeck://app/2']])
  })

  it('fetches an asset path once and plays it from a blob URL', async () => {
    const { factory, elements, fetch } = setup()
    const click = factory('/assets/click-abc.wav')
    factory('/assets/click-abc.wav').prepare()
    await click.play()
    expect(fetch).toHaveBeenCalledTimes(1)
    expect(elements[0]?.played).toEqual(['blob:countdeck://app/1'])
    expect(elements[1]?.src).toBe('blob:countdeck://app/1')
    expect(click.src).toBe('/assets/click-abc.wav')
  })

  it('plays data URLs and object URLs as they are; a reset returns to the same blob URL', async () => {
    const { factory, elements, fetch } = setup()
    const alarm = factory('/assets/alarm.wav')
    await alarm.play()
    alarm.src = 'data:audio/wav;base64,AA=='
    await alarm.play()
    alarm.src = 'blob:countdeck://app/custom'
    await alarm.play()
    alarm.src = '/assets/alarm.wav'
    await alarm.play()
    expect(fetch).toHaveBeenCalledTimes(1)
    expect(elements[0]?.played).toEqual([
      'blob:countdeck://app/1',
      'data:audio/wav;base64,AA==',
      'blob:countdeck://app/custom',
      'blob:countdeck://app/1',
    ])
  })

  it('a pause or a new source cancels a play that still waits for its sound', async () => {
    const { factory, elements } = setup()
    const alarm = factory('/assets/alarm.wav')
    const paused = alarm.play()
    alarm.pause()
    await paused
    const replaced = alarm.play()
    alarm.src = 'data:audio/wav;base64,AA=='
    await replaced
    expect(elements[0]?.played).toEqual([])
    expect(elements[0]?.src).toBe('data:audio/wav;base64,AA==')
  })

  it('a sound whose fetch failed is fetched again when next played; the failure is written once', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    const { factory, elements, fetch } = setup()
    const missing = () => new Response('missing', { status: 404 })
    fetch.mockResolvedValueOnce(missing()).mockResolvedValueOnce(missing())
    // The first play fetches, fails, and fetches once more in vain: nothing sounds.
    const beep = factory('/assets/beep.wav')
    await expect(beep.play()).resolves.toBeUndefined()
    expect(elements[0]?.played).toEqual([])
    await beep.play()
    await beep.play()
    expect(fetch).toHaveBeenCalledTimes(3)
    expect(elements[0]?.played).toEqual(['blob:countdeck://app/1', 'blob:countdeck://app/1'])
    expect(error).toHaveBeenCalledExactlyOnceWith(
      'Sound could not be loaded:',
      '/assets/beep.wav',
      expect.objectContaining({ message: '/assets/beep.wav: HTTP 404' }),
    )
    error.mockRestore()
  })

  it('a sound that never loads is fetched a bounded number of times, never twice at once', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined)
    const { factory, elements, fetch } = setup()
    fetch.mockRejectedValue(new TypeError('Load failed'))
    const click = factory('/assets/click.wav')
    const again = factory('/assets/click.wav')
    // Quick presses while a fetch is under way wait for that one.
    await Promise.all([click.play(), click.play(), again.play()])
    for (let press = 0; press < 20; press += 1) await click.play()
    expect(fetch).toHaveBeenCalledTimes(FETCH_ATTEMPTS)
    expect(elements.flatMap((element) => element.played)).toEqual([])
    expect(error).toHaveBeenCalledOnce()
    error.mockRestore()
  })

  it('passes position, volume, looping and the end of playback through', () => {
    const { factory, elements } = setup()
    const player = factory('/assets/switch.wav')
    const ended = vi.fn()
    player.onEnded(ended)
    player.currentTime = 0
    player.volume = 0.8
    player.loop = false
    elements[0]?.end()
    expect([elements[0]?.currentTime, elements[0]?.volume, elements[0]?.loop]).toEqual([
      0,
      0.8,
      false,
    ])
    expect(ended).toHaveBeenCalledOnce()
  })
})
