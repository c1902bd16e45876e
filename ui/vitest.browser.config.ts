import { defineConfig } from 'vitest/config'

// Browser tests drive Debian's Chromium through playwright-core against the built page in dist/.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.browser.test.ts'],
    environment: 'node',
    passWithNoTests: true,
    testTimeout: 120_000,
    hookTimeout: 120_000,
    // One browser at a time: the machines have two cores shared with other builds.
    fileParallelism: false,
  },
})
