import { describe, expect, it, vi } from 'vitest'
import { createHostAudioFactory } from '../../src/adapters/host/speaker'

/** The host's side of the sound commands: every call in order; plays answer when told. */
function fakeHost() {
  const calls: string[] = []
  const plays: { end: (how: string) => void; fail: (text: string) => void }[] = []
  let refuseLoads = 0
  const call = vi.fn((cmd: string, args: Record<string, unknown> = {}) => {
    calls.push(`${cmd} ${JSON.stringify(args)}`)
    if (cmd === 'sound_load' && refuseLoads > 0) {
      refuseLoads -= 1
      return Promise.reject('sound_load: no such sound')
    }
    if (cmd !== 'sound_play') return Promise.resolve(null)
    return new Promise((resolve, reject) => plays.push({ end: resolve, fail: reject }))
  })
  return { call, calls, plays, refuseNextLoad: () => (refuseLoads += 1) }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0))

/** A factory over a fake host whose first frame is drawn when the test says. */
function beforeTheFirstFrame() {
  let drawn = () => {}
  const host = fakeHost()
  const factory = createHostAudioFactory(
    host.call,
    new Promise<void>((resolve) => (drawn = resolve)),
  )
  return { host, factory, drawn: () => drawn() }
}

describe('host speaker', () => {
  it('gives the host nothing before the first frame and the first need; one channel per player', async () => {
    const { host, factory, drawn } = beforeTheFirstFrame()
    const alarm = factory('/assets/alarm.wav')
    const click = factory('/assets/click.wav')
    const beep = factory('/assets/beep.wav')
    // A new source before the sound is needed is only noted.
    alarm.src = 'data:audio/wav;base64,AA=='
    beep.prepare()
    click.volume = 0.8
    const playing = click.play()
    await settle()
    expect(host.calls).toEqual([])

    drawn()
    await vi.waitFor(() => expect(host.plays).toHaveLength(1))
    expect(host.calls).toEqual([
      'sound_load {"channel":2,"source":"/assets/beep.wav"}',
      'sound_load {"channel":1,"source":"/assets/click.wav"}',
      'sound_play {"channel":1,"volume":0.8,"fromStart":false}',
    ])
    host.plays[0]?.end('stopped')
    await playing
  })

  it('rewinds only when told; the end handlers run when a play reached its end, not when stopped', async () => {
    const host = fakeHost()
    const alarm = createHostAudioFactory(host.call)('/assets/alarm.wav')
    const ended = vi.fn()
    alarm.onEnded(ended)

    const first = alarm.play()
    await vi.waitFor(() => expect(host.plays).toHaveLength(1))
    alarm.pause()
    host.plays[0]?.end('stopped')
    await first
    alarm.currentTime = 0
    const second = alarm.play()
    await vi.waitFor(() => expect(host.plays).toHaveLength(2))
    host.plays[1]?.end('ended')
    await second

    expect(ended).toHaveBeenCalledOnce()
    expect(host.calls.slice(1)).toEqual([
      'sound_play {"channel":0,"volume":1,"fromStart":false}',
      'sound_stop {"channel":0}',
      'sound_play {"channel":0,"volume":1,"fromStart":true}',
    ])
  })

  it('once prepared, a new source goes to the host at once, an object URL as its bytes', async () => {
    const host = fakeHost()
    const read = vi.fn(async (source: string) =>
      source.startsWith('blob:') ? 'data:audio/ogg;base64,T2dn' : source,
    )
    const alarm = createHostAudioFactory(host.call, Promise.resolve(), read)('/assets/alarm.wav')
    alarm.prepare()
    await vi.waitFor(() => expect(host.calls).toHaveLength(1))
    alarm.src = 'blob:countdeck://app/custom'
    await vi.waitFor(() => expect(host.calls).toHaveLength(2))
    alarm.src = '/assets/alarm.wav'
    await vi.waitFor(() => expect(host.calls).toHaveLength(3))
    expect(host.calls).toEqual([
      'sound_load {"channel":0,"source":"/assets/alarm.wav"}',
      'sound_load {"channel":0,"source":"data:audio/ogg;base64,T2dn"}',
      'sound_load {"channel":0,"source":"/assets/alarm.wav"}',
    ])
  })

  it('a load that finishes late never installs the older source', async () => {
    const host = fakeHost()
    let readOut: (url: string) => void = () => {}
    const read = (source: string) =>
      source.startsWith('blob:')
        ? new Promise<string>((resolve) => (readOut = resolve))
        : Promise.resolve(source)
    const alarm = createHostAudioFactory(host.call, Promise.resolve(), read)('blob:countdeck://a')
    alarm.prepare()
    alarm.src = '/assets/alarm.wav'
    await vi.waitFor(() => expect(host.calls).toHaveLength(1))
    readOut('data:audio/wav;base64,AA==')
    await settle()
    expect(host.calls).toEqual(['sound_load {"channel":0,"source":"/assets/alarm.wav"}'])
  })

  it('a pause or a new source cancels a play that still waits for its sound', async () => {
    const { host, factory, drawn } = beforeTheFirstFrame()
    const alarm = factory('/assets/alarm.wav')
    const paused = alarm.play()
    alarm.pause()
    const replaced = alarm.play()
    alarm.src = 'data:audio/wav;base64,AA=='
    drawn()
    await Promise.all([paused, replaced])
    expect(host.calls).toEqual(['sound_load {"channel":0,"source":"data:audio/wav;base64,AA=="}'])
  })

  it("rejects a play the host refuses, with the host's text; a failed load is tried again", async () => {
    const host = fakeHost()
    const beep = createHostAudioFactory(host.call)('/assets/beep.wav')
    host.refuseNextLoad()
    await expect(beep.play()).rejects.toBe('sound_load: no such sound')
    const again = beep.play()
    await vi.waitFor(() => expect(host.plays).toHaveLength(1))
    host.plays[0]?.fail('channel 0: could not decode')
    await expect(again).rejects.toBe('channel 0: could not decode')
    expect(host.calls.filter((c) => c.startsWith('sound_load'))).toHaveLength(2)
  })
})
