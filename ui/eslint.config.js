import pluginVue from 'eslint-plugin-vue'
import { withVueTs, vueTsConfigs } from '@vue/eslint-config-typescript'
import skipFormatting from 'eslint-config-prettier/flat'

// The page's layers (docs/page.md): the controller and its ports know neither the browser nor the
// views and adapters, and a port names no framework type; the views reach the controller through its index and never an adapter.
const browserGlobals = ['window', 'document'].map((name) => ({
  name,
  message: 'the controller and its ports reach the browser only through a port',
}))
const importsFrom = (folders, message) =>
  folders.map((folder) => ({ group: [`**/${folder}`, `**/${folder}/**`], message }))

export default withVueTs(
  { ignores: ['dist/**', 'node_modules/**', 'test-results/**', 'coverage/**'] },
  pluginVue.configs['flat/recommended'],
  vueTsConfigs.recommended,
  skipFormatting,
  {
    files: ['src/controller/**', 'src/ports/**'],
    rules: {
      'no-restricted-globals': ['error', ...browserGlobals],
      'no-restricted-imports': [
        'error',
        {
          patterns: importsFrom(
            ['adapters', 'views'],
            'the controller and its ports do not know the adapters or the views',
          ),
        },
      ],
    },
  },
  {
    // The owners write and read their own parts of the reload record; recovery only assembles them.
    files: ['src/controller/**'],
    ignores: ['src/controller/console-controller.ts'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          paths: [{ name: './recovery', message: 'an owner keeps its own part of the record' }],
          patterns: importsFrom(
            ['adapters', 'views'],
            'the controller and its ports do not know the adapters or the views',
          ),
        },
      ],
    },
  },
  {
    files: ['src/ports/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          paths: [{ name: 'vue', message: 'a port names no framework type' }],
          patterns: importsFrom(
            ['adapters', 'views'],
            'the controller and its ports do not know the adapters or the views',
          ),
        },
      ],
    },
  },
  {
    files: ['src/views/**'],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            ...importsFrom(['adapters'], 'a view reaches the browser and host through a port'),
            {
              group: ['**/controller/*', '!**/controller/index'],
              message: "a view reads the controller through its index ('../controller')",
            },
          ],
        },
      ],
    },
  },
)
