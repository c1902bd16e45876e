import { inject } from 'vue'
import { consoleControllerKey, type ConsoleController } from './console-controller'

/** The one controller that App provides, for the views. */
export function useConsole(): ConsoleController {
  const controller = inject(consoleControllerKey)
  if (!controller) throw new Error('useConsole() needs the controller that App provides')
  return controller
}
