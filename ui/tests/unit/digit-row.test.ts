import { describe, expect, test } from 'vitest'
import { createRenderer, nextTick, ref } from 'vue'
import DigitRow from '../../src/views/DigitRow.vue'
import { consoleControllerKey, type ConsoleController } from '../../src/controller'
import { FakeElement, nodeOps } from './fake-dom'

function mountRow() {
  const displayText = ref('00:16:40')
  const displayReadout = ref('16 minutes, 40 seconds remaining.')
  const console = {
    display: { displayText, displayReadout, flashDouble: ref(false), flashSingle: ref(false) },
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
