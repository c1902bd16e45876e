export {
  useConsoleController,
  consoleControllerKey,
  type ConsoleController,
} from './console-controller'
export { useConsole } from './use-console'
export type * from '../ports/console-ports'
export { modeList, modeNames, type ModeId } from './modes'
