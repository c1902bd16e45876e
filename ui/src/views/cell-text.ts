const TEXT_NODE = 3

/**
 * Gives `element` the text `text` through one text node that stays: a change writes the node's
 * text, so no node is made or dropped, and an unchanged text writes nothing.
 */
export function writeText(element: Element, text: string): void {
  const node = element.firstChild
  if (node?.nodeType === TEXT_NODE && node.nextSibling === null) {
    if (node.nodeValue !== text) node.nodeValue = text
  } else {
    element.textContent = text
  }
}

/** Writes character i of `text` into child i of `row`; the row has one child per character. */
export function writeCells(row: Element, text: string): void {
  const cells = row.children
  for (let i = 0; i < cells.length; i += 1) {
    const cell = cells[i]
    if (cell) writeText(cell, text.charAt(i))
  }
}
