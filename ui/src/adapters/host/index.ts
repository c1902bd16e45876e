export { hasHost, invoke, type Invoke, type HostArgs, type HostMessageHandler } from './bridge'
export { createHostPort, toMonitorInfo } from './window-host'
