import { Session } from 'node:inspector/promises'
import { describe, expect, test } from 'vitest'
import { createRenderer, nextTick } from 'vue'
import { sharedTaskTimers } from '../../src/adapters/time'
import { consoleControllerKey } from '../../src/controller'
import DigitRow from '../../src/views/DigitRow.vue'
import { FakeElement, nodeOps } from './fake-dom'
import type { Timers } from '../../src/ports/console-ports'
import { createConsole, typeEntry } from './fakes'

// What a tick leaves for the script engine to collect, counted by the engine's own sampling of
// every allocation (those already collected too) over a thousand ticks. The engine in the web
// process collects only after tens of megabytes, so each byte a tick leaves is a minute's 60
// and a night's 30 000 until it does.

/**
 * The engine's timers, run forward by hand, in slots made once: timers that allocate would have
 * their objects counted for the page's code that calls them, where the engine puts them inline.
 */
function slotTimers(slots = 8) {
  const callbacks: ((() => void) | null)[] = Array.from({ length: slots }, () => null)
  const dues: number[] = Array.from({ length: slots }, () => 0)
  let now = 0
  const timers: Timers = {
    setTimeout(callback, ms) {
      const slot = callbacks.indexOf(null)
      if (slot < 0) throw new Error('no free timer slot')
      callbacks[slot] = callback
      dues[slot] = now + ms
      return slot
    },
    clearTimeout(slot) {
      if (typeof slot === 'number') callbacks[slot] = null
    },
    now: () => now,
  }
  /** Runs the timers due within `ms`, in order, letting the promises of each settle. */
  async function runFor(ms: number): Promise<void> {
    const end = now + ms
    for (;;) {
      let next = -1
      for (let slot = 0; slot < slots; slot += 1)
        if (callbacks[slot] && dues[slot]! <= end && (next < 0 || dues[slot]! < dues[next]!))
          next = slot
      if (next < 0) break
      const callback = callbacks[next]!
      callbacks[next] = null
      now = Math.max(now, dues[next]!)
      callback()
      await nextTick()
    }
    now = end
  }
  return { timers, runFor }
}

const TICKS = 1000

interface ProfileNode {
  callFrame: { url: string }
  selfSize: number
  children: ProfileNode[]
}

/** Bytes allocated while `run` runs, by the source file of the page that made them (the engine's
 * own functions count for the page's caller); what the test's fakes and libraries make is left
 * out. */
async function allocationsByFile(run: () => Promise<void>): Promise<Map<string, number>> {
  const session = new Session()
  session.connect()
  await session.post('HeapProfiler.enable')
  await session.post('HeapProfiler.startSampling', {
    samplingInterval: 8,
    includeObjectsCollectedByMajorGC: true,
    includeObjectsCollectedByMinorGC: true,
  })
  await run()
  const { profile } = (await session.post('HeapProfiler.stopSampling')) as unknown as {
    profile: { head: ProfileNode }
  }
  session.disconnect()
  const files = new Map<string, number>()
  const walk = (node: ProfileNode, caller: string) => {
    const url = node.callFrame.url
    const file = url ? (/\/(src\/.*)$/.exec(url)?.[1] ?? '') : caller
    if (file && node.selfSize) files.set(file, (files.get(file) ?? 0) + node.selfSize)
    for (const child of node.children) walk(child, file)
  }
  walk(profile.head, '')
  return files
}

describe('a tick of an alarm countdown, console shown', () => {
  test('leaves nothing from the timers and the digit row, and only its texts elsewhere', async () => {
    // As on the page: the shared tasks over the engine's timers, the row mounted.
    const engine = slotTimers()
    const f = createConsole({ timers: sharedTaskTimers(engine.timers) })
    const root = new FakeElement('div')
    const app = createRenderer(nodeOps).createApp(DigitRow)
    app.provide(consoleControllerKey, f.c)
    app.mount(root)
    typeEntry(f, '20000')
    f.c.keypad.pressEnter()
    // Long enough for the engine to have compiled what the ticks run, which it allocates once.
    await engine.runFor(TICKS * 1000)

    // Three windows, each file's least: what a tick makes shows in every window, and what the
    // engine makes once in a while (code it compiles again) in one at most.
    const windows: Map<string, number>[] = []
    for (let window = 0; window < 3; window += 1)
      windows.push(await allocationsByFile(() => engine.runFor(TICKS * 1000)))

    expect(root.textContent).toBe(
      '00:53:20' + '53 minutes, 20 seconds remaining. Alarm mode. Counting down.',
    )
    const perTick = (file: string) =>
      Math.round(Math.min(...windows.map((files) => files.get(file) ?? 0)) / TICKS)
    // Nothing from the timers and the row; the readout's sentence in words, and no lists for it.
    expect({
      timers: perTick('src/adapters/time.ts'),
      row: perTick('src/views/DigitRow.vue') + perTick('src/views/cell-text.ts'),
      tickTimer: perTick('src/controller/tick-timer.ts'),
    }).toEqual({ timers: 0, row: 0, tickTimer: 0 })
    expect(perTick('src/controller/display-readout.ts')).toBeLessThanOrEqual(800)
  }, 60_000)
})
