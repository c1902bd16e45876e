/** The panel's fractal noise: a 200 × 200 view box filled through a turbulence filter. */
const noiseAt = (size: number): string =>
  `data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='${size}' height='${size}' viewBox='0 0 200 200'%3E%3Cfilter id='n'%3E%3CfeTurbulence type='fractalNoise' baseFrequency='0.65' numOctaves='3' stitchTiles='stitch'/%3E%3C/filter%3E%3Crect width='100%25' height='100%25' filter='url(%23n)'/%3E%3C/svg%3E`

function loadNoise(size: number): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image()
    image.onload = () => resolve(image)
    image.onerror = () => reject(new Error('the panel texture did not load'))
    image.src = noiseAt(size)
  })
}

/**
 * Draws the noise over the canvas's whole box as a background would: an image with a ratio but
 * no size of its own is drawn as the largest square that fits, repeated from the top left. The
 * image is rendered at the tile's size in device pixels, so the noise is not scaled afterwards.
 */
export async function drawPanelTexture(canvas: HTMLCanvasElement, scale: number): Promise<void> {
  const width = Math.round(canvas.clientWidth * scale)
  const height = Math.round(canvas.clientHeight * scale)
  if (width === 0 || height === 0) return
  const tile = Math.min(width, height)
  const image = await loadNoise(tile)
  canvas.width = width
  canvas.height = height
  const context = canvas.getContext('2d')
  if (!context) return
  for (let y = 0; y < height; y += tile) {
    for (let x = 0; x < width; x += tile) context.drawImage(image, x, y)
  }
}
