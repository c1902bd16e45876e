import type { SoundSources } from '../ports/console-ports'
import alarm from '../../assets/alarm.wav'
import beep from '../../assets/beep.wav'
import click from '../../assets/click.wav'
import switchCue from '../../assets/switch.wav'
import switch2 from '../../assets/switch_2.wav'

/** The fingerprinted paths of the five sounds. */
export const pageSounds: SoundSources = { alarm, click, switch: switchCue, switch2, beep }
