import { defineConfig } from 'vitest/config'
import vue from '@vitejs/plugin-vue'

export default defineConfig({
  plugins: [vue()],
  test: {
    include: ['tests/unit/**/*.test.ts'],
    environment: 'node',
    // Views are compiled for the page, not for rendering on a server, even where a test mounts
    // them on a renderer of its own.
    testTransformMode: { web: ['**/*-row.test.ts', '**/tick-garbage.test.ts'] },
  },
})
