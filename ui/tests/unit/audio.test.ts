import { describe, expect, it, vi } from 'vitest'
import { createBrowserAudioFactory } from '../../src/adapters/audio'

/** Enough of a media element for the players: it records what it was given. */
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

function setup() {
  const elements: ReturnType<typeof fakeElement>[] = []
  const factory = createBrowserAudioFactory(() => {
    const element = fakeElement()
    elements.push(element)
    return element as unknown as HTMLAudioElement
  })
  return { factory, elements }
}

describe('browser audio players', () => {
  it('give the element no sound until prepared or played; once prepared, a new source at once', async () => {
    const { factory, elements } = setup()
    const beep = factory('/assets/beep.wav')
    const alarm = factory('/assets/alarm.wav')
    const click = factory('/assets/click.wav')
    alarm.src = 'data:audio/wav;base64,AA=='
    expect(elements.map((e) => e.src)).toEqual(['', '', ''])
    expect(alarm.src).toBe('data:audio/wav;base64,AA==')

    beep.prepare()
    alarm.prepare()
    expect(elements.map((e) => e.src)).toEqual([
      '/assets/beep.wav',
      'data:audio/wav;base64,AA==',
      '',
    ])
    alarm.src = 'blob:countdeck://app/custom'
    expect(elements[1]?.src).toBe('blob:countdeck://app/custom')

    await click.play()
    expect([elements[0]?.played, elements[2]?.played]).toEqual([[], ['/assets/click.wav']])
  })

  it('a new source stops the sound; a refused play rejects', async () => {
    const { factory, elements } = setup()
    const alarm = factory('/assets/alarm.wav')
    await alarm.play()
    alarm.src = '/assets/other.wav'
    expect(elements[0]?.paused).toBe(1)
    elements[0]?.play.mockRejectedValueOnce(new DOMException('not allowed', 'NotAllowedError'))
    await expect(alarm.play()).rejects.toThrow('not allowed')
  })

  it('passes position, volume, looping and the end of playback through', () => {
    const { factory, elements } = setup()
    const player = factory('/assets/switch.wav')
    const ended = vi.fn()
    player.onEnded(ended)
    player.currentTime = 0
    player.volume = 0.8
    player.loop = true
    elements[0]?.end()
    expect([elements[0]?.currentTime, elements[0]?.volume, elements[0]?.loop]).toEqual([
      0,
      0.8,
      true,
    ])
    expect(ended).toHaveBeenCalledOnce()
  })
})
