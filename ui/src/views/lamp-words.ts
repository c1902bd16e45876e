// What each lamp's light means, in words: a screen reader says it, and it never rests on colour.

export const lampWords = {
  /** The display's status bulb and the ACTIVE lamp: lit while the countdown runs. */
  counting: (lit: boolean): string => (lit ? 'Counting down' : 'Not counting down'),
  /** The PAUSE lamps. */
  paused: (lit: boolean): string => (lit ? 'Paused' : 'Not paused'),
  /** The ABORT lamps: lit while a sequence is armed (running, paused or ringing). */
  armed: (lit: boolean): string => (lit ? 'Sequence armed' : 'No sequence armed'),
  /** A mode bulb: lit for the mode the knob is set to. */
  mode: (name: string, lit: boolean): string => `${name} mode ${lit ? 'selected' : 'not selected'}`,
} as const
