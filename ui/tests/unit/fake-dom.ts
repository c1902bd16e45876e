import { markRaw, type RendererOptions } from 'vue'

// The nodes of a page, as far as the row and its renderer use them.
export class FakeNode {
  parent: FakeElement | null = null
  constructor(
    readonly nodeType: number,
    public nodeValue: string | null = null,
  ) {
    // Never made reactive when a ref holds it, as the engine's own nodes are not.
    markRaw(this)
  }
  get nextSibling(): FakeNode | null {
    const siblings = this.parent?.childNodes ?? []
    return siblings[siblings.indexOf(this) + 1] ?? null
  }
}

export class FakeElement extends FakeNode {
  childNodes: FakeNode[] = []
  className = ''
  attributes: Record<string, string> = {}
  constructor(readonly tag: string) {
    super(1)
  }
  get firstChild(): FakeNode | null {
    return this.childNodes[0] ?? null
  }
  // Like the engine's live list, read without making anything: a test that counts what a tick
  // allocates counts no more than the page would.
  private elements: FakeElement[] | null = null
  get children(): FakeElement[] {
    this.elements ??= this.childNodes.filter(
      (node): node is FakeElement => node instanceof FakeElement,
    )
    return this.elements
  }
  get textContent(): string {
    return this.childNodes
      .map((node) => (node instanceof FakeElement ? node.textContent : (node.nodeValue ?? '')))
      .join('')
  }
  set textContent(text: string) {
    for (const node of this.childNodes) node.parent = null
    this.childNodes = []
    this.elements = null
    if (text) this.insert(new FakeNode(3, text), null)
  }
  insert(node: FakeNode, anchor: FakeNode | null): void {
    node.parent?.remove(node)
    const at = anchor ? this.childNodes.indexOf(anchor) : -1
    this.childNodes.splice(at < 0 ? this.childNodes.length : at, 0, node)
    this.elements = null
    node.parent = this
  }
  remove(node: FakeNode): void {
    this.childNodes.splice(this.childNodes.indexOf(node), 1)
    this.elements = null
    node.parent = null
  }
}

export const nodeOps: RendererOptions<FakeNode, FakeElement> = {
  createElement: (tag) => new FakeElement(tag),
  createText: (text) => new FakeNode(3, text),
  createComment: (text) => new FakeNode(8, text),
  setText: (node, text) => void (node.nodeValue = text),
  setElementText: (element, text) => void (element.textContent = text),
  insert: (child, parent, anchor) => parent.insert(child, anchor ?? null),
  remove: (child) => child.parent?.remove(child),
  parentNode: (node) => node.parent,
  nextSibling: (node) => node.nextSibling,
  patchProp: (element, key, _previous, next) => {
    if (key === 'class') element.className = String(next ?? '')
    else element.attributes[key] = String(next)
  },
}
