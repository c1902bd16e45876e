/** One layer of the digits' glow as the sheet writes a shadow: offsets and blur in CSS px. */
export interface GlowLayer {
  x: number
  y: number
  blur: number
  color: string
}

/** Splits at the commas that are not inside parentheses. */
function splitTopLevel(text: string, separator: RegExp): string[] {
  const parts: string[] = []
  let depth = 0
  let part = ''
  for (const character of text) {
    if (character === '(') depth += 1
    else if (character === ')') depth -= 1
    if (depth === 0 && separator.test(character)) {
      parts.push(part)
      part = ''
    } else {
      part += character
    }
  }
  parts.push(part)
  return parts.map((each) => each.trim()).filter((each) => each !== '')
}

const length = /^-?(\d+\.?\d*|\.\d+)(px)?$/

/**
 * Reads a shadow list written as for `text-shadow` ("0 0 25px rgba(255, 94, 0, 0.7), …"): two or
 * three lengths in px and a colour before or after them, in any layer. Anything else is a mistake
 * of the sheet and throws, so it shows in the tests rather than as a missing glow.
 */
export function parseGlow(list: string): GlowLayer[] {
  const layers = splitTopLevel(list, /,/)
  if (layers.length === 0) throw new Error('the digits have no glow in the sheet')
  return layers.map((layer) => {
    const tokens = splitTopLevel(layer, /\s/)
    const lengths = tokens.filter((token) => length.test(token)).map((token) => parseFloat(token))
    const colors = tokens.filter((token) => !length.test(token))
    const [x, y, blur = 0] = lengths
    if (x === undefined || y === undefined || lengths.length > 3 || colors.length !== 1)
      throw new Error(`not a glow layer: "${layer}"`)
    return { x, y, blur, color: colors[0]! }
  })
}

/**
 * How far past the glyphs a layer's glow reaches, in CSS px: a blur B is a Gaussian of sigma B/2,
 * which fades out within three sigmas.
 */
export function glowReach(layers: readonly GlowLayer[]): number {
  const reaches = layers.map(
    (layer) => Math.max(Math.abs(layer.x), Math.abs(layer.y)) + 1.5 * layer.blur,
  )
  return Math.ceil(Math.max(0, ...reaches)) + 1
}

/** A character of the row where the page set it: its left end and baseline, in CSS px. */
export interface PlacedGlyph {
  text: string
  x: number
  baseline: number
}

/**
 * Draws the glow of each glyph into `canvas` (its bitmap at `scale` device pixels per CSS px), the
 * glyphs themselves not: each is set one canvas width and height to the left, and its shadow
 * offset by as much brings only the glow in. One fill per glyph and layer, so where two glows
 * overlap they add up as the text's shadows do, one over the other.
 */
export function drawGlow(
  canvas: HTMLCanvasElement,
  glyphs: readonly PlacedGlyph[],
  layers: readonly GlowLayer[],
  font: string,
  scale: number,
): void {
  const context = canvas.getContext('2d')
  if (!context) return
  context.setTransform(1, 0, 0, 1, 0, 0)
  context.clearRect(0, 0, canvas.width, canvas.height)
  // Shadow offsets and blur are in device pixels whatever the transform; positions are not.
  context.setTransform(scale, 0, 0, scale, 0, 0)
  context.font = font
  context.textAlign = 'left'
  context.textBaseline = 'alphabetic'
  context.fillStyle = '#000'
  const aside = canvas.width + canvas.height
  // The first layer of a shadow list is on top.
  for (const layer of [...layers].reverse()) {
    context.shadowColor = layer.color
    context.shadowBlur = layer.blur * scale
    context.shadowOffsetX = layer.x * scale + aside
    context.shadowOffsetY = layer.y * scale
    for (const glyph of glyphs) {
      context.fillText(glyph.text, glyph.x - aside / scale, glyph.baseline)
    }
  }
}

/** The digits' font as the canvas takes it. */
function fontOf(style: CSSStyleDeclaration): string {
  return `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`
}

/**
 * Where the engine set each cell's text, from the text's own box (its left end and its font's
 * ascent above the baseline), relative to `origin`.
 */
function placedGlyphs(row: HTMLElement, origin: DOMRect, ascent: number): PlacedGlyph[] {
  const glyphs: PlacedGlyph[] = []
  const range = document.createRange()
  for (const cell of row.querySelectorAll(':scope > span')) {
    const text = cell.firstChild
    if (!(text instanceof Text) || text.data === '') continue
    range.selectNodeContents(text)
    const box = range.getBoundingClientRect()
    glyphs.push({
      text: text.data,
      x: box.left - origin.left,
      baseline: box.top - origin.top + ascent,
    })
  }
  return glyphs
}

/**
 * Keeps the glow of the digit row `row` drawn in `canvas`, a child of it placed behind its text:
 * drawn again when `redraw()` is called (the digits changed), when the row's size or the screen's
 * pixel ratio changes, and once the digits' font has loaded, and never otherwise. The glow's
 * layers are the row's `--digit-glow`.
 */
export function followDigitGlow(row: HTMLElement, canvas: HTMLCanvasElement) {
  let drawing = 0
  let stopped = false

  async function redraw(): Promise<void> {
    const turn = ++drawing
    const style = getComputedStyle(row)
    const font = fontOf(style)
    const text = row.textContent ?? ''
    // Until the face has loaded the text shows nothing (its face blocks), so neither does its glow.
    if (!document.fonts.check(font, text)) {
      await document.fonts.load(font, text).catch(() => undefined)
      if (turn !== drawing || stopped) return
    }
    const layers = parseGlow(style.getPropertyValue('--digit-glow'))
    const reach = glowReach(layers)
    const scale = window.devicePixelRatio
    const box = row.getBoundingClientRect()
    canvas.width = Math.ceil((box.width + 2 * reach) * scale)
    canvas.height = Math.ceil((box.height + 2 * reach) * scale)
    Object.assign(canvas.style, {
      left: `${-reach}px`,
      top: `${-reach}px`,
      width: `${canvas.width / scale}px`,
      height: `${canvas.height / scale}px`,
    })
    const context = canvas.getContext('2d')
    if (!context) return
    context.font = font
    const ascent = context.measureText(text).fontBoundingBoxAscent
    const glyphs = placedGlyphs(row, canvas.getBoundingClientRect(), ascent)
    drawGlow(canvas, glyphs, layers, font, scale)
  }

  const resized = new ResizeObserver(() => void redraw())
  resized.observe(row)

  // A media query on the current ratio tells when it changes; it is then asked anew.
  let ratio: MediaQueryList | null = null
  const ratioChanged = () => {
    followRatio()
    void redraw()
  }
  function followRatio() {
    ratio?.removeEventListener('change', ratioChanged)
    ratio = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
    ratio.addEventListener('change', ratioChanged)
  }
  followRatio()

  return {
    redraw: () => void redraw(),
    stop() {
      stopped = true
      resized.disconnect()
      ratio?.removeEventListener('change', ratioChanged)
    },
  }
}
