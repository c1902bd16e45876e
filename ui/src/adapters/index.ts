import type { ConsolePorts } from '../ports/console-ports'
import { createHostPort } from './host'
import { createAudioFactory } from './audio'
import { afterFirstFrame } from './first-frame'
import { pageFiles } from './files'
import { pagePresence } from './presence'
import { pageSounds } from './sounds'
import { createPageStorage, createSessionStore } from './storage'
import { pageTimers, systemClock } from './time'

import { createPageKeys } from './keys'

/** The real ports of the page. */
export function createPagePorts(): ConsolePorts {
  return {
    host: createHostPort(),
    createAudio: createAudioFactory(undefined, afterFirstFrame()),
    sounds: pageSounds,
    storage: createPageStorage(),
    session: createSessionStore(),
    clock: systemClock,
    timers: pageTimers,
    files: pageFiles,
    presence: pagePresence,
    keys: createPageKeys(window),
  }
}
