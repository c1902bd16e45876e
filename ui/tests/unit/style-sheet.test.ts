import { readdirSync, readFileSync } from 'node:fs'
import { fileURLToPath } from 'node:url'
import postcss, { type ChildNode, type Root } from 'postcss'
import { build, type Rollup } from 'vite'
import { describe, expect, it } from 'vitest'

// The console's sheet is written in parts and custom properties, but the page gets one built sheet.
// These tests hold the built sheet, with every custom property of :root written out, against a
// reference (console-sheet.resolved.css): splitting a part, reordering the imports or naming a
// colour must leave it unchanged. Properties set per element (a button's rise) stay as written,
// since their value depends on the element. A deliberate change of style updates the reference
// with `npx vitest run -u tests/unit/style-sheet.test.ts`; its diff shows the change as the page
// sees it.

const uiRoot = fileURLToPath(new URL('../../', import.meta.url))
const stylesDir = `${uiRoot}src/styles/`

/** The page's style sheet as the build emits it, before minifying (which changes no rule). */
async function builtSheet(): Promise<string> {
  const output = (await build({
    root: uiRoot,
    configFile: `${uiRoot}vite.config.ts`,
    logLevel: 'silent',
    build: { write: false, cssMinify: false },
  })) as Rollup.RollupOutput
  const sheets = output.output.filter(
    (file): file is Rollup.OutputAsset => file.type === 'asset' && file.fileName.endsWith('.css'),
  )
  expect(sheets.map((sheet) => sheet.fileName)).toHaveLength(1)
  return String(sheets[0]!.source)
}

const customProperty = (prop: string): boolean => prop.startsWith('--')

/** The values of the custom properties set on :root. */
function rootProperties(sheet: Root): Map<string, string> {
  const values = new Map<string, string>()
  sheet.walkRules(':root', (rule) =>
    rule.walkDecls((decl) => {
      if (customProperty(decl.prop)) values.set(decl.prop, decl.value)
    }),
  )
  return values
}

/** Every property name a rule sets, :root or not, so an undefined reference can be told apart. */
function definedProperties(sheet: Root): Set<string> {
  const names = new Set<string>()
  sheet.walkDecls((decl) => {
    if (customProperty(decl.prop)) names.add(decl.prop)
  })
  return names
}

const varReference = /var\(\s*(--[\w-]+)\s*(?:,\s*([^()]*))?\)/g

/** The value with each var() of a :root property replaced by its value, repeatedly. */
function resolve(value: string, root: Map<string, string>): string {
  for (let depth = 0; depth < 8; ++depth) {
    const next = value.replace(
      varReference,
      (whole: string, name: string) => root.get(name) ?? whole,
    )
    if (next === value) return value
    value = next
  }
  throw new Error(`custom properties nest too deep in ${value}`)
}

const tidy = (text: string): string => text.replace(/\s+/g, ' ').trim()

/** Asset names without their content hash, so a font update is not a change of style. */
const unhashed = (value: string): string =>
  value.replace(/(\/assets\/[\w.-]+)-[\w-]{8}(\.\w+)/g, '$1$2')

/** One line per selector and declaration, comments and :root's custom properties left out. */
function print(nodes: ChildNode[], root: Map<string, string>, indent = ''): string[] {
  const lines: string[] = []
  for (const node of nodes) {
    if (node.type === 'decl') {
      if (customProperty(node.prop) && root.has(node.prop)) continue
      const important = node.important ? ' !important' : ''
      lines.push(`${indent}${node.prop}: ${tidy(unhashed(resolve(node.value, root)))}${important};`)
    } else if (node.type === 'rule' || node.type === 'atrule') {
      const body = print(node.nodes ?? [], root, `${indent}  `)
      if (node.type === 'rule' && body.length === 0) continue
      const head =
        node.type === 'rule'
          ? node.selectors
              .map((selector) => tidy(selector).replace(/\(\s*(.*?)\s*\)/g, '($1)'))
              .join(`,\n${indent}`)
          : tidy(`@${node.name} ${node.params}`)
      lines.push(`${indent}${head} {`, ...body, `${indent}}`)
    }
  }
  return lines
}

describe('the console style sheet', () => {
  it('imports each of its parts once, and nothing else', () => {
    const parts = readdirSync(stylesDir).filter((name) => name !== 'console.css')
    const index = postcss.parse(readFileSync(`${stylesDir}console.css`, 'utf8'))
    const imported: string[] = []
    index.each((node) => {
      if (node.type === 'comment') return
      expect(node.type === 'atrule' && node.name).toBe('import')
      if (node.type === 'atrule') imported.push(node.params.replace(/^'\.\/(.*)'$/, '$1'))
    })
    expect([...imported].sort()).toEqual([...parts].sort())
  })

  it('builds into one sheet whose rules, custom properties written out, match the reference', async () => {
    const sheet = postcss.parse(await builtSheet())
    const defined = definedProperties(sheet)
    const undefinedReferences = [...sheet.toString().matchAll(varReference)]
      .filter(([, name, fallback]) => !defined.has(name!) && fallback === undefined)
      .map(([reference]) => reference)
    expect(undefinedReferences).toEqual([])

    const text = print(sheet.nodes, rootProperties(sheet)).join('\n') + '\n'
    await expect(text).toMatchFileSnapshot('./console-sheet.resolved.css')
  }, 120_000)
})
