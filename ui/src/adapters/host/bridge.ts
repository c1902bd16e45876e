// The only code that talks to the native host: it posts { cmd, args } to the host's message
// handler, whose promise resolves with the host's reply or rejects with its error text.

export type HostArgs = Record<string, unknown>
export type Invoke = (cmd: string, args?: HostArgs) => Promise<unknown>

export interface HostMessageHandler {
  postMessage(message: { cmd: string; args: HostArgs }): Promise<unknown>
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, HostMessageHandler | undefined> }
  }
}

/** The host's handler, looked up at each call; absent in a plain browser. */
function hostHandler(): HostMessageHandler | undefined {
  return globalThis.window?.webkit?.messageHandlers?.countdeck
}

/** Whether the page runs in the native host, not in a plain browser. */
export function hasHost(): boolean {
  return hostHandler() !== undefined
}

/** The host rejects with an Error carrying its text; callers get the text itself. */
function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error)
}

/** Stands in for the host in a plain browser: logs each call and resolves. */
function fallbackInvoke(cmd: string, args: HostArgs): Promise<unknown> {
  console.info('[no host]', cmd, args)
  if (cmd === 'execute_action') return Promise.resolve(`No host: ${String(args.action)} not run`)
  if (cmd === 'power_permission') return Promise.resolve('unknown')
  return Promise.resolve(null)
}

export const invoke: Invoke = async (cmd, args = {}) => {
  const handler = hostHandler()
  if (!handler) return fallbackInvoke(cmd, args)
  try {
    return await handler.postMessage({ cmd, args })
  } catch (error) {
    // The page's callers report the host's own text.
    throw errorText(error)
  }
}
