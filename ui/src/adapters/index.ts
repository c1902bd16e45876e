import type { ConsolePorts } from '../ports/console-ports'
import { createHostPort, hasHost } from './host'
import { createHostAudioFactory } from './host/speaker'
import { createBrowserAudioFactory } from './audio'
import { afterFirstFrame } from './first-frame'
import { pageFiles } from './files'
import { pagePresence } from './presence'
import { pageSounds } from './sounds'
import { createPageStorage, createSessionStore } from './storage'
import { pageTimers, systemClock } from './time'

import { createPageKeys } from './keys'

/** The real ports of the page. */
export function createPagePorts(): ConsolePorts {
  const drawn = afterFirstFrame()
  return {
    host: createHostPort(),
    // In the host its own speaker plays the sounds; in a plain browser the page's media elements.
    createAudio: hasHost() ? createHostAudioFactory(undefined, drawn) : createBrowserAudioFactory(),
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
