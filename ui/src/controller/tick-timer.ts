import type { TimerHandle, Timers } from '../ports/console-ports'

export const TICK_MS = 1000
/**
 * The longest a page is plausibly held still (its engine busy or stopped); a longer gap means the
 * clock jumped, and counts as no time. The engine's clock does not run while the machine sleeps.
 */
export const CATCH_UP_MOST_MS = 60_000

/**
 * Where a running sequence stands `elapsedMs` after its record said `seconds` left with the next
 * tick `nextTickInMs` away: ticks fall a second apart from then, the last one a second after
 * 00:00:00 acts. Answers the seconds left and how far the next tick is (0: at once).
 */
export function sequenceAfter(
  seconds: number,
  nextTickInMs: number,
  elapsedMs: number,
): { seconds: number; nextTickInMs: number } {
  if (elapsedMs < nextTickInMs) return { seconds, nextTickInMs: nextTickInMs - elapsedMs }
  const ticked = Math.floor((elapsedMs - nextTickInMs) / TICK_MS) + 1
  if (ticked > seconds) return { seconds: 0, nextTickInMs: 0 }
  return { seconds: seconds - ticked, nextTickInMs: nextTickInMs + ticked * TICK_MS - elapsedMs }
}

export interface TickTimer {
  stop(): void
  /** Milliseconds from now to the next tick, 0 to 1000 (also while a tick runs). */
  dueInMs(): number
}

/**
 * Calls onTick every second without accumulating lateness: tick k is due k * 1000 ms after the
 * start, so a timer that fires a few milliseconds late each time does not push the next one later.
 * After a gap of more than a tick (the page was held still), one call hands over every tick that
 * fell due, so the schedule keeps its moments without a burst of calls; after a gap of
 * CATCH_UP_MOST_MS or more, the schedule starts afresh from that moment. A tick that throws is
 * reported and the schedule goes on.
 */
export function startTickTimer(
  timers: Timers,
  onTick: (ticks: number) => void,
  firstTickInMs = TICK_MS,
): TickTimer {
  // The first tick after `firstTickInMs` (a sequence taken up mid-second), the others a second apart.
  const firstIn = Number.isFinite(firstTickInMs)
    ? Math.min(TICK_MS, Math.max(0, firstTickInMs))
    : TICK_MS
  let anchor = timers.now() + firstIn - TICK_MS
  let ticks = 0
  let stopped = false
  let handle: TimerHandle

  function scheduleNext(): void {
    const due = anchor + (ticks + 1) * TICK_MS
    handle = timers.setTimeout(fire, Math.max(0, due - timers.now()))
  }

  function fire(): void {
    if (stopped) return
    ticks += 1
    const firedAt = timers.now()
    // Counted before the tick runs, so that it reads the true time to the next one.
    const late = firedAt - (anchor + ticks * TICK_MS)
    let due = 1
    if (late >= CATCH_UP_MOST_MS) {
      anchor = firedAt
      ticks = 0
    } else if (late >= TICK_MS) {
      due += Math.floor(late / TICK_MS)
      ticks += due - 1
    }
    try {
      onTick(due)
    } catch (error) {
      // One failed tick must not end the countdown: a planned action or alarm still has to come.
      console.error('Tick failed:', error)
    }
    if (stopped) return
    scheduleNext()
  }

  scheduleNext()
  return {
    stop() {
      stopped = true
      timers.clearTimeout(handle)
    },
    dueInMs: () => Math.min(TICK_MS, Math.max(0, anchor + (ticks + 1) * TICK_MS - timers.now())),
  }
}
