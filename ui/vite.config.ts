import { defineConfig } from 'vite'
import vue from '@vitejs/plugin-vue'

// The host embeds dist/ and serves it under its own origin: one script, one style sheet,
// fingerprinted assets under /assets/.
export default defineConfig({
  plugins: [vue()],
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    // Sounds and fonts stay files (the host serves them by path), never inlined data URLs.
    assetsInlineLimit: 0,
    cssCodeSplit: false,
    modulePreload: { polyfill: false },
    target: 'es2022',
  },
  server: { host: '127.0.0.1' },
  preview: { host: '127.0.0.1' },
})
