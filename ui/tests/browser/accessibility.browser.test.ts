// The console as assistive technology meets it: Chromium's own accessibility tree (through the
// DevTools protocol), keyboard focus in the settings dialog, and the high-contrast labels.
import { describe, expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import { eventually, startCountdown, typeKeys, useConsolePage } from './fixture'

const console_ = useConsolePage()

interface AXValue {
  value?: unknown
}
interface AXNode {
  nodeId: string
  ignored: boolean
  role?: AXValue
  name?: AXValue
  description?: AXValue
  properties?: { name: string; value: AXValue }[]
  childIds?: string[]
  backendDOMNodeId?: number
}

/** A node as a person hears it: role, name and, where there is one, its description. */
interface Heard {
  role: string
  name: string
  description?: string
  node: AXNode
}

/** The engine's accessibility tree in reading order, without the nodes it leaves out. */
async function accessibilityTree(
  page: Page,
): Promise<{ heard: Heard[]; byId: Map<string, AXNode> }> {
  const session = await page.context().newCDPSession(page)
  try {
    const { nodes } = (await session.send('Accessibility.getFullAXTree')) as { nodes: AXNode[] }
    const byId = new Map(nodes.map((node) => [node.nodeId, node]))
    const inOrder: AXNode[] = []
    const visit = (node: AXNode | undefined): void => {
      if (!node) return
      inOrder.push(node)
      node.childIds?.forEach((id) => visit(byId.get(id)))
    }
    visit(nodes[0])
    const heard = inOrder
      .filter((node) => !node.ignored)
      .map((node) => ({
        role: String(node.role?.value ?? ''),
        name: String(node.name?.value ?? ''),
        ...(node.description?.value ? { description: String(node.description.value) } : {}),
        node,
      }))
    return { heard, byId }
  } finally {
    await session.detach()
  }
}

const withRole = async (page: Page, role: string) =>
  (await accessibilityTree(page)).heard.filter((node) => node.role === role)

const named = async (page: Page, role: string) =>
  (await withRole(page, role)).map(({ name, description }) =>
    description ? `${name} (${description})` : name,
  )

const property = (node: AXNode, name: string) =>
  node.properties?.find((p) => p.name === name)?.value.value

/** The text a node's subtree shows to assistive technology. */
function textOf(node: AXNode, byId: Map<string, AXNode>): string {
  if (node.ignored) return ''
  if (node.role?.value === 'StaticText') return String(node.name?.value ?? '')
  return (node.childIds ?? []).map((id) => textOf(byId.get(id) as AXNode, byId)).join('')
}

/** A node's exposed children: the page element of each, and its text. */
function childTexts(node: AXNode, byId: Map<string, AXNode>): { id?: number; text: string }[] {
  return (node.childIds ?? [])
    .map((id) => byId.get(id))
    .filter((child): child is AXNode => !!child && !child.ignored)
    .map((child) => ({ id: child.backendDOMNodeId, text: textOf(child, byId) }))
}

const toCompact = async (page: Page) => {
  await page.getByTitle('Minimize to Tray').click()
  await page.locator('.compact-widget').waitFor()
}

describe('names a screen reader announces', () => {
  test('keypad keys are their digits, or what they do', async () => {
    const page = await console_.open()
    const buttons = await named(page, 'button')
    const keypad = buttons.slice(buttons.indexOf('1'), buttons.indexOf('Enter') + 1)
    expect(keypad).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9', 'Clear', '0', 'Enter'])
  })

  test('lamps and bulbs of the full console say their meaning and state in words', async () => {
    const page = await console_.open()
    expect(await named(page, 'image')).toEqual([
      'Not counting down',
      'Not paused',
      'No sequence armed',
      'Not counting down',
    ])
    expect(await named(page, 'button')).toEqual(
      expect.arrayContaining(['Pause (Not paused)', 'Abort (No sequence armed)']),
    )
    await startCountdown(page, '5')
    await typeKeys(page, ['p'])
    await eventually(() => named(page, 'image')).toEqual([
      'Not counting down',
      'Paused',
      'Sequence armed',
      'Not counting down',
    ])
    const modes = (await withRole(page, 'button')).filter(({ name }) => name.endsWith(' mode'))
    expect(modes.map(({ name, node }) => `${name}: ${property(node, 'pressed')}`)).toEqual([
      'Alarm mode: true',
      'Shutdown mode: false',
      'Restart mode: false',
      'Sleep mode: false',
    ])
  })

  test('the compact widget says its mode bulbs and lamps in words', async () => {
    const page = await console_.open()
    await typeKeys(page, ['m'])
    await toCompact(page)
    expect(await named(page, 'image')).toEqual([
      'Alarm mode not selected (Alarm)',
      'Shutdown mode selected (Shutdown)',
      'Restart mode not selected (Restart)',
      'Sleep mode not selected (Sleep)',
      'Not paused',
      'No sequence armed',
    ])
    await startCountdown(page, '9')
    await eventually(() => named(page, 'button')).toEqual([
      'System Settings (System Settings)',
      'Minimize to Tray (Minimize to Tray)',
      'Restore Full Console (Restore Full Console)',
      'Pause (Not paused)',
      'Abort (Sequence armed)',
    ])
  })

  test('CHOOSE and RESET name the alarm sound and describe the one in use', async () => {
    const page = await console_.open()
    await page.getByTitle('System Settings').click()
    const buttons = await named(page, 'button')
    expect(buttons).toContain('Choose alarm sound (Default Alarm (alarm.wav))')
    expect(buttons).toContain('Reset alarm sound to default (Default Alarm (alarm.wav))')
  })
})

describe('what the console says as it runs', () => {
  test('the display reads the time and state in words; its digits stay out of the tree', async () => {
    const page = await console_.open()
    await typeKeys(page, ['1', '3', '0'])
    const readout = async () => {
      const { heard, byId } = await accessibilityTree(page)
      const timer = heard.find((node) => node.role === 'timer')
      return (
        timer &&
        `${timer.name}: ${childTexts(timer.node, byId)
          .map((c) => c.text)
          .join('')}`
      )
    }
    await page.clock.runFor(1000)
    await eventually(readout).toBe('Display: 1 minute, 30 seconds set. Alarm mode. Ready.')
    await page.clock.runFor(1000)
    await typeKeys(page, ['Enter'])
    await page.clock.runFor(2000)
    await eventually(readout).toBe(
      'Display: 1 minute, 28 seconds remaining. Alarm mode. Counting down.',
    )
    const texts = (await withRole(page, 'StaticText')).map(({ name }) => name)
    expect(texts).not.toContain(':')
  })

  test('its words for screen readers lie wholly off the screen, in both faces', async () => {
    // Text clipped in place is repainted over the display at every change of the readout.
    const page = await console_.open()
    await startCountdown(page, '130')
    const boxes = () =>
      page
        .locator('[role=timer], [role=log]')
        .evaluateAll((nodes) => nodes.map((node) => node.getBoundingClientRect().toJSON()))
    const full = await boxes()
    await toCompact(page)
    const compact = await boxes()
    expect([full.length, compact.length]).toEqual([2, 1])
    for (const box of [...full, ...compact]) expect(box.right).toBeLessThanOrEqual(0)
  })

  test('the event log is a polite live log: a new line is one addition, old lines stay put', async () => {
    const page = await console_.open()
    const log = async () => {
      const { heard, byId } = await accessibilityTree(page)
      const region = heard.find((node) => node.role === 'log')
      if (!region) throw new Error('no log region')
      return { region, lines: childTexts(region.node, byId) }
    }
    const { region } = await log()
    expect(region.name).toBe('Event log')
    expect(property(region.node, 'live')).toBe('polite')
    for (const key of ['c', 'c', 'c']) await typeKeys(page, [key])
    const before = (await log()).lines
    expect(before.map((line) => line.text)).toEqual([
      'SYSTEM INITIALIZED...',
      'READY FOR INPUT.',
      '[09:26:00] BUFFER CLEARED.',
      '[09:26:00] BUFFER CLEARED.',
      '[09:26:00] BUFFER CLEARED.',
    ])
    await typeKeys(page, ['m'])
    const after = (await eventually(async () => (await log()).lines).toHaveLength(5), await log())
      .lines
    expect(after.map((line) => line.text).at(-1)).toBe('[09:26:00] MODE CHANGED: SHUTDOWN')
    // The same four nodes go on; one new node holds the new line.
    expect(after.slice(0, 4).map((line) => line.id)).toEqual(before.slice(1).map((line) => line.id))
    expect(before.map((line) => line.id)).not.toContain(after[4]?.id)
  })
})

describe('the settings dialog from the keyboard', () => {
  /** The focused element, by its accessible name as the page sets it, or its text. */
  const focused = (page: Page) =>
    page.evaluate(() => {
      const element = document.activeElement as HTMLElement | null
      if (!element || element === document.body) return 'body'
      return element.getAttribute('aria-label') ?? element.textContent?.trim() ?? element.tagName
    })

  const layouts = [
    {
      layout: 'full console',
      toLayout: async () => undefined,
      stops: [
        'ALWAYS ON TOP',
        'BEEPS (30/10s)',
        'UI SOUNDS',
        'LOOP ALARM',
        'Choose alarm sound',
        'CLOSE',
      ],
    },
    {
      layout: 'compact widget',
      toLayout: toCompact,
      stops: ['ALWAYS ON TOP', 'BEEPS (30/10s)', 'UI SOUNDS', 'LOOP ALARM', 'CLOSE'],
    },
  ]

  test.each(layouts)(
    '$layout: focus moves in, Tab stays inside, Escape returns focus to ⚙',
    async ({ toLayout, stops }) => {
      const page = await console_.open()
      await toLayout(page)
      // Tab to the settings button and press it with Space, as a keyboard user would.
      await typeKeys(page, ['Tab'])
      expect(await focused(page)).toBe('System Settings')
      await typeKeys(page, ['Space'])
      await page.locator('.settings-overlay').waitFor()
      expect(await focused(page)).toBe('Settings and keys')

      const forwards: string[] = []
      for (let i = 0; i < stops.length + 1; i += 1) {
        await typeKeys(page, ['Tab'])
        forwards.push(await focused(page))
      }
      expect(forwards).toEqual([...stops, stops[0]])
      await typeKeys(page, ['Shift+Tab'])
      expect(await focused(page)).toBe(stops.at(-1))

      // Behind the dialog nothing is reachable, and nothing is in the tree.
      const buttonNames = async () => (await withRole(page, 'button')).map(({ name }) => name)
      expect(await buttonNames()).not.toContain('System Settings')
      expect(await buttonNames()).not.toContain('Abort')

      await typeKeys(page, ['Escape'])
      await eventually(() => page.locator('.settings-overlay').count()).toBe(0)
      expect(await focused(page)).toBe('System Settings')
      expect(await buttonNames()).toEqual(expect.arrayContaining(['System Settings', 'Abort']))
    },
  )

  test('a mouse-opened dialog leaves no focus behind on a button when it closes', async () => {
    const page = await console_.open()
    await page.getByTitle('System Settings').click()
    expect(await focused(page)).toBe('Settings and keys')
    await page.getByText('CLOSE', { exact: true }).click()
    await eventually(() => page.locator('.settings-overlay').count()).toBe(0)
    expect(await focused(page)).toBe('body')
  })
})

describe('more contrast', () => {
  // The engraved labels: panel tags, the system bar's and the widget's titles, the mode and lamp
  // captions, the dialog's section titles.
  const LABELS = [
    '.panel-tag',
    '.system-bar-label',
    '.bulb-unit span',
    '.ctrl-btn-unit span',
    '.active-status span',
    '.widget-title',
    '.widget-bulb-unit span',
    '.settings-title',
  ].join(',')

  /** Each label's text and contrast ratio against the panel behind it (WCAG 2 formula). */
  const labelContrasts = (page: Page) =>
    page.evaluate((selector) => {
      const rgba = (text: string) => (text.match(/[\d.]+/g) ?? []).map(Number)
      const channel = (value: number) => {
        const c = value / 255
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4
      }
      const luminance = ([r = 0, g = 0, b = 0]: number[]) =>
        0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)
      // The colours painted behind an element, down to the first opaque one, blended.
      const background = (element: Element): number[] => {
        const layers: number[][] = []
        for (let at: Element | null = element; at; at = at.parentElement) {
          const [r = 0, g = 0, b = 0, a = 1] = rgba(getComputedStyle(at).backgroundColor)
          if (a > 0) layers.push([r, g, b, a])
          if (a >= 1) break
        }
        return layers.reduceRight(
          (under, [r = 0, g = 0, b = 0, a = 1]) => [
            r * a + (under[0] ?? 0) * (1 - a),
            g * a + (under[1] ?? 0) * (1 - a),
            b * a + (under[2] ?? 0) * (1 - a),
          ],
          [0, 0, 0],
        )
      }
      return [...document.querySelectorAll(selector)].map((label) => {
        const text = luminance(rgba(getComputedStyle(label).color))
        const behind = luminance(background(label))
        const ratio = (Math.max(text, behind) + 0.05) / (Math.min(text, behind) + 0.05)
        return {
          label: label.textContent?.trim() ?? '',
          colour: getComputedStyle(label).color,
          ratio: Math.round(ratio * 100) / 100,
        }
      })
    }, LABELS)

  const faces = [
    {
      face: 'full console',
      show: async (page: Page) => page.getByTitle('System Settings').click(),
    },
    {
      face: 'compact widget',
      show: async (page: Page) => {
        await toCompact(page)
        await page.getByTitle('System Settings').click()
      },
    },
  ]

  test.each(faces)('$face: every engraved label reaches 4.5:1', async ({ show }) => {
    const page = await console_.open()
    await page.emulateMedia({ contrast: 'more' })
    const layout = await labelContrasts(page)
    await show(page)
    const labels = [...layout, ...(await labelContrasts(page))]
    expect(labels.length).toBeGreaterThan(4)
    expect(labels.filter(({ ratio }) => ratio < 4.5)).toEqual([])
  })

  test('without the preference the labels keep their engraved colour', async () => {
    const page = await console_.open()
    await page.emulateMedia({ contrast: 'no-preference' })
    await page.getByTitle('System Settings').click()
    const colours = new Set((await labelContrasts(page)).map(({ colour }) => colour))
    expect([...colours]).toEqual(['rgb(18, 20, 14)'])
  })
})
