import type { InjectionKey } from 'vue'
import type { StatusLight } from '../ports/status-light'

/** How App hands the status bulb its light. */
export const statusLightKey: InjectionKey<StatusLight<HTMLElement>> = Symbol('StatusLight')
