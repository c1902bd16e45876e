import { describe, expect, test } from 'vitest'
import { createRenderer, nextTick, ref, type RendererOptions } from 'vue'
import DigitRow from '../../src/views/DigitRow.vue'
import { consoleControllerKey, type ConsoleController } from '../../src/controller'

// The nodes of a page, as far as the row and its renderer use them.
class FakeNode {
  parent: FakeElement | null = null
  constructor(
    readonly nodeType: number,
    public nodeValue: string | null = null,
  ) {}
  get nextSibling(): FakeNode | null {
    const siblings = this.parent?.childNodes ?? []
    return siblings[siblings.indexOf(this) + 1] ?? null
  }
}

class FakeElement extends FakeNode {
  childNodes: FakeNode[] = []
  className = ''
  attributes: Record<string, string> = {}
  constructor(readonly tag: string) {
    super(1)
  }
  get firstChild(): FakeNode | null {
    return this.childNodes[0] ?? null
  }
  get children(): FakeElement[] {
    return this.childNodes.filter((node): node is FakeElement => node instanceof FakeElement)
  }
  get textContent(): string {
    return this.childNodes
      .map((node) => (node instanceof FakeElement ? node.textContent : (node.nodeValue ?? '')))
      .join('')
  }
  set textContent(text: string) {
    for (const node of this.childNodes) node.parent = null
    this.childNodes = []
    if (text) this.insert(new FakeNode(3, text), null)
  }
  insert(node: FakeNode, anchor: FakeNode | null): void {
    if (node.parent) node.parent.childNodes.splice(node.parent.childNodes.indexOf(node), 1)
    const at = anchor ? this.childNodes.indexOf(anchor) : -1
    this.childNodes.splice(at < 0 ? this.childNodes.length : at, 0, node)
    node.parent = this
  }
}

const nodeOps: RendererOptions<FakeNode, FakeElement> = {
  createElement: (tag) => new FakeElement(tag),
  createText: (text) => new FakeNode(3, text),
  createComment: (text) => new FakeNode(8, text),
  setText: (node, text) => void (node.nodeValue = text),
  setElementText: (element, text) => void (element.textContent = text),
  insert: (child, parent, anchor) => parent.insert(child, anchor ?? null),
  remove: (child) => {
    const parent = child.parent
    if (parent) parent.childNodes.splice(parent.childNodes.indexOf(child), 1)
    child.parent = null
  },
  parentNode: (node) => node.parent,
  nextSibling: (node) => node.nextSibling,
  patchProp: (element, key, _previous, next) => {
    if (key === 'class') element.className = String(next ?? '')
    else element.attributes[key] = String(next)
  },
}

function mountRow() {
  const displayText = ref('00:16:40')
  const displayReadout = ref('16 minutes, 40 seconds remaining.')
  const console = {
    displayText,
    displayReadout,
    flashDouble: ref(false),
    flashSingle: ref(false),
  } as unknown as ConsoleController
  const root = new FakeElement('div')
  let renders = 0
  const app = createRenderer(nodeOps).createApp(DigitRow)
  app.provide(consoleControllerKey, console)
  app.mixin({ updated: () => (renders += 1) })
  app.mount(root)
  const [row, readout] = root.children as [FakeElement, FakeElement]
  const cells = () =>
    row.children.map((cell) => ({ text: cell.textContent, class: cell.className }))
  return { displayText, displayReadout, row, readout, cells, renders: () => renders }
}

describe('the digit row', () => {
  test('a thousand ticks write the cells and the readout in place without rendering the row', async () => {
    const { displayText, displayReadout, row, readout, cells, renders } = mountRow()
    const firstCell = row.children[0]?.firstChild
    for (let left = 999; left >= 0; left -= 1) {
      displayText.value = `00:${String(Math.floor(left / 60)).padStart(2, '0')}:${String(left % 60).padStart(2, '0')}`
      displayReadout.value = `${left} seconds remaining.`
      await nextTick()
    }
    expect(renders()).toBe(0)
    expect(
      cells()
        .map((cell) => cell.text)
        .join(''),
    ).toBe('00:00:00')
    expect(readout.textContent).toBe('0 seconds remaining.')
    expect(row.children[0]?.firstChild).toBe(firstCell)
  })

  test('a ninth cell for 100 hours renders the row once, with its colons', async () => {
    const { displayText, cells, renders } = mountRow()
    displayText.value = '100:00:00'
    await nextTick()
    expect(renders()).toBe(1)
    expect(cells()).toEqual(
      [...'100:00:00'].map((text) => ({ text, class: text === ':' ? 'colon' : '' })),
    )
    displayText.value = '99:59:59'
    await nextTick()
    expect(
      cells()
        .map((cell) => cell.text)
        .join(''),
    ).toBe('99:59:59')
  })
})
