import { createApp } from 'vue'
import App from './App.vue'
import './styles/console.css'

// The display's digits draw nothing until their font is there (its face blocks), and the engine
// would ask for it only after the console's first layout: asked for now, it comes with the first
// frame instead of one frame later.
document.fonts.load('1em DS-DIGI').catch(() => undefined)
createApp(App).mount('#app')
