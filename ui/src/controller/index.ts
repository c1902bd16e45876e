export {
  useConsoleController,
  consoleControllerKey,
  type ConsoleController,
} from './console-controller'
export { useConsole } from './use-console'
export { holdWhileHidden } from './while-hidden'
export type * from '../ports/console-ports'
export { modeList, modeNames, type ModeId } from './modes'
