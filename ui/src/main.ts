import { createApp } from 'vue'
import App from './App.vue'
import './styles/console.css'

createApp(App).mount('#app')
