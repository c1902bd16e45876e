import { describe, expect, test } from 'vitest'
import type { Page } from 'playwright-core'
import { displayText, eventually, startCountdown, typeKeys, useConsolePage } from './fixture'

const console_ = useConsolePage()

interface GlowDraw {
  /** Per shadow used, "blur color", the characters filled with it. */
  layers: Record<string, string>
}

/** From now on, records every draw of a digit glow canvas: the shadows and the text it filled. */
async function recordGlowDraws(page: Page): Promise<void> {
  await page.evaluate(() => {
    const draws: { layers: Record<string, string> }[] = []
    Object.assign(window, { glowDraws: draws })
    const context = CanvasRenderingContext2D.prototype
    const clearRect = context.clearRect
    const fillText = context.fillText
    const isGlow = (self: CanvasRenderingContext2D) => self.canvas.classList.contains('digits-glow')
    context.clearRect = function (...args) {
      if (isGlow(this)) draws.push({ layers: {} })
      clearRect.apply(this, args)
    }
    context.fillText = function (...args) {
      const draw = draws.at(-1)
      if (isGlow(this) && draw) {
        const shadow = `${this.shadowBlur} ${this.shadowColor}`
        draw.layers[shadow] = (draw.layers[shadow] ?? '') + args[0]
      }
      fillText.apply(this, args)
    }
  })
}

const glowDraws = (page: Page) =>
  page.evaluate(() => (window as unknown as { glowDraws: GlowDraw[] }).glowDraws)

/** How many pixels of the visible glow canvas have some glow. */
const glowPixels = (page: Page) =>
  page.locator('.digits-glow').evaluate((canvas) => {
    const c = canvas as HTMLCanvasElement
    const pixels = c.getContext('2d')!.getImageData(0, 0, c.width, c.height).data
    let lit = 0
    for (let i = 3; i < pixels.length; i += 4) if (pixels[i]! > 0) lit += 1
    return lit
  })

const textShadows = (page: Page) =>
  page
    .locator('.digits, .digits span')
    .evaluateAll((elements) => [...new Set(elements.map((e) => getComputedStyle(e).textShadow))])

const near = 'rgba(255, 94, 0, 0.7)'
const far = 'rgba(255, 94, 0, 0.2)'

describe('the digits glow', () => {
  test('is drawn when the digits change and not while the bulb blinks over a still display', async () => {
    const page = await console_.open()
    await recordGlowDraws(page)
    expect(await textShadows(page)).toEqual(['none'])
    expect(await glowPixels(page)).toBeGreaterThan(0)

    // Each typed digit changes the display, and is drawn once.
    await startCountdown(page, '100')
    await eventually(() => glowDraws(page)).toEqual(
      ['00:00:01', '00:00:10', '00:01:00'].map((digits) => ({
        layers: { [`50 ${far}`]: digits, [`25 ${near}`]: digits },
      })),
    )
    const bulb = page.locator('.status-indicator .bulb-v11')
    const levels: string[] = []
    for (let step = 0; step < 4; step += 1) {
      levels.push(await bulb.evaluate((element) => (element as HTMLElement).style.opacity))
      await page.clock.runFor(200)
    }
    expect(levels).toEqual(['1', '0.55', '0.1', '0.55'])
    expect(await displayText(page)).toBe('00:01:00')
    expect(await glowDraws(page)).toHaveLength(3)

    await page.clock.runFor(200)
    await eventually(() => displayText(page)).toBe('00:00:59')
    await eventually(() => glowDraws(page)).toHaveLength(4)
    expect((await glowDraws(page))[3]!.layers[`25 ${near}`]).toBe('00:00:59')
  })

  test('the compact widget has its own smaller glow, drawn for its digits', async () => {
    const page = await console_.open()
    await recordGlowDraws(page)
    await page.getByTitle('Minimize to Tray').click()
    await page.locator('.compact-widget').waitFor()
    await eventually(async () => (await glowDraws(page)).at(-1)).toEqual({
      layers: { [`25 ${far}`]: '00:00:00', [`12 ${near}`]: '00:00:00' },
    })
    expect(await textShadows(page)).toEqual(['none'])
    expect(await glowPixels(page)).toBeGreaterThan(0)
  })

  test('is drawn in device pixels, its blur with it, on a screen of two pixels per point', async () => {
    const page = await console_.open({ deviceScaleFactor: 2 })
    await recordGlowDraws(page)
    await typeKeys(page, ['5'])
    await eventually(async () => (await glowDraws(page)).at(-1)).toEqual({
      layers: { [`100 ${far}`]: '00:00:05', [`50 ${near}`]: '00:00:05' },
    })
    const bitmapScale = await page.locator('.digits-glow').evaluate((canvas) => {
      const box = canvas.getBoundingClientRect()
      const bitmap = canvas as HTMLCanvasElement
      return [bitmap.width / box.width, bitmap.height / box.height]
    })
    expect(bitmapScale).toEqual([2, 2])
  })
})
