import { expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import { useConsolePage } from './fixture'

// Every raised button takes its resting shadow and its pressed face from one rule, through the
// --rise and --travel it sets itself. A button that joins the rule without them would lose its
// shadow and never sink, and nothing else would tell.

const console_ = useConsolePage()

interface Press {
  classes: string
  rest: string
  rise: string
  travel: string
  /** The face's vertical shift when pressed, in px. */
  sink: number
}

/** The y translation of a computed transform: "none" or "matrix(a, b, c, d, e, f)". */
const verticalShift = (transform: string): number =>
  transform === 'none' ? 0 : Number(transform.slice(7, -1).split(',')[5])

/** The raised-button rule's selector list, read from the page's own sheet. */
function raisedSelector(page: Page): Promise<string> {
  return page.evaluate(() => {
    const rules = Array.from(document.styleSheets).flatMap((sheet) => Array.from(sheet.cssRules))
    const rule = rules.find(
      (r): r is CSSStyleRule =>
        r instanceof CSSStyleRule && r.style.getPropertyValue('box-shadow').includes('--rise'),
    )
    if (!rule) throw new Error('no rule draws the raised buttons')
    return rule.selectorText
  })
}

/** Each visible raised button, at rest and pressed (:active forced through the DevTools protocol). */
async function pressEach(page: Page, selector: string): Promise<Press[]> {
  const cdp = await page.context().newCDPSession(page)
  await cdp.send('DOM.enable')
  await cdp.send('CSS.enable')
  const { root } = await cdp.send('DOM.getDocument', { depth: -1 })
  const { nodeIds } = await cdp.send('DOM.querySelectorAll', { nodeId: root.nodeId, selector })
  const presses: Press[] = []
  for (const nodeId of nodeIds) {
    const style = async () =>
      Object.fromEntries(
        (await cdp.send('CSS.getComputedStyleForNode', { nodeId })).computedStyle.map((p) => [
          p.name,
          p.value,
        ]),
      )
    const { node } = await cdp.send('DOM.describeNode', { nodeId })
    const attributes = node.attributes ?? []
    // A disabled button cannot be pressed, and keeps its face up on purpose.
    if (attributes.includes('disabled')) continue
    const rest = await style()
    if (rest.display === 'none') continue
    await cdp.send('CSS.forcePseudoState', { nodeId, forcedPseudoClasses: ['active'] })
    // Some buttons ease into the pressed face; read it once it has settled.
    await page.evaluate(() =>
      document.getAnimations().forEach((animation) => {
        if (animation instanceof CSSTransition) animation.finish()
      }),
    )
    const pressed = await style()
    await cdp.send('CSS.forcePseudoState', { nodeId, forcedPseudoClasses: [] })
    presses.push({
      classes: attributes[attributes.indexOf('class') + 1] ?? '',
      rest: rest['box-shadow'] ?? '',
      rise: (rest['--rise'] ?? '').trim(),
      travel: (rest['--travel'] ?? '').trim(),
      sink: verticalShift(pressed.transform ?? 'none'),
    })
  }
  await cdp.detach()
  return presses
}

test('every raised button, in both layouts and the dialog, stands on a shadow and sinks when pressed', async () => {
  const page = await console_.open()
  const selector = await raisedSelector(page)
  const presses = await pressEach(page, selector)
  await page.getByTitle('System Settings').click()
  presses.push(...(await pressEach(page, selector)))
  await page.keyboard.press('Escape')
  await page.getByTitle('Minimize to Tray').click()
  await page.locator('.compact-widget').waitFor()
  presses.push(...(await pressEach(page, selector)))

  const faults = presses.filter(
    (press) =>
      press.rest === 'none' ||
      !/^\d+px$/.test(press.rise) ||
      press.sink !== parseFloat(press.travel),
  )
  expect(faults).toEqual([])
  // Each kind of raised button the rule names was met at least once.
  const seen = selector
    .split(',')
    .map((part) => part.trim().slice(1))
    .filter((name) => presses.some((press) => press.classes.split(/\s+/).includes(name)))
  expect(seen).toEqual(selector.split(',').map((part) => part.trim().slice(1)))
})
