import type { InjectionKey } from 'vue'
import type { BulbLight } from '../ports/bulb-light'

/** How App hands the status bulb its light. */
export const bulbLightKey: InjectionKey<BulbLight<HTMLElement>> = Symbol('BulbLight')
