/**
 * The light a lit status bulb casts around its 10 px face: two soft red halos, the wider one
 * beneath. Drawn once into a bitmap that blinks with the bulb; as blurred box shadows the halos
 * were blurred again at every one of the bulb's five level changes a second.
 */
const FACE_PX = 10
/** Halos as a box shadow would list them, the top one first: blur radius and colour. */
const HALOS = [
  { blur: 20, color: 'red' },
  { blur: 40, color: '#ff000080' },
] as const
/** How far the bitmap reaches beyond the face: one and a half times the widest blur, where a
 * blurred shadow has faded to nothing. */
const REACH_PX = 60

/** Sizes and places `canvas` around the bulb's face and draws the halos at `scale` device pixels
 * per CSS pixel. A shadow is not drawn inside the box that casts it, so the face stays clear. */
export function drawBulbGlow(canvas: HTMLCanvasElement, scale: number): void {
  const side = FACE_PX + 2 * REACH_PX
  Object.assign(canvas.style, {
    left: `${-REACH_PX}px`,
    top: `${-REACH_PX}px`,
    width: `${side}px`,
    height: `${side}px`,
  })
  canvas.width = canvas.height = Math.round(side * scale)
  const context = canvas.getContext('2d')
  if (!context) return
  const centre = canvas.width / 2
  const radius = (FACE_PX / 2) * scale
  const face = (x: number) => {
    context.beginPath()
    context.arc(x, centre, radius, 0, 2 * Math.PI)
    context.fill()
  }
  // Each face is drawn a canvas width to the left and its shadow brought back over the centre:
  // only the shadow lands on the bitmap. Shadow offsets and blur are in device pixels already.
  context.shadowOffsetX = canvas.width
  for (const halo of [...HALOS].reverse()) {
    context.shadowBlur = halo.blur * scale
    context.shadowColor = halo.color
    face(centre - canvas.width)
  }
  context.shadowColor = 'transparent'
  context.globalCompositeOperation = 'destination-out'
  face(centre)
}

/** How far the lit bulb's light reaches beyond its face, in CSS pixels. */
export const BULB_REACH_PX = REACH_PX

/**
 * The lit bulb at full level as the page paints it, for the host to draw over the page: the red
 * face with its inner white glow (the page's `inset 0 0 4px #fff`), the halo bitmap over it, as a
 * positioned child is painted over its parent's background. Same size and place as the halo.
 */
export function drawLitBulb(scale: number): HTMLCanvasElement {
  const halo = document.createElement('canvas')
  drawBulbGlow(halo, scale)
  const picture = document.createElement('canvas')
  picture.width = picture.height = halo.width
  const context = picture.getContext('2d')
  if (!context) return picture
  const centre = picture.width / 2
  const radius = (FACE_PX / 2) * scale
  context.beginPath()
  context.arc(centre, centre, radius, 0, 2 * Math.PI)
  context.fillStyle = 'red'
  context.fill()
  // The inner glow is the blurred shadow of everything around the face, cast inwards: a ring
  // with the face as its hole, drawn a canvas width to the left, its shadow brought back and
  // clipped to the face.
  context.save()
  context.clip()
  const reach = radius + 10 * scale
  const away = centre - picture.width
  context.beginPath()
  context.rect(away - reach, centre - reach, 2 * reach, 2 * reach)
  context.arc(away, centre, radius, 0, 2 * Math.PI)
  context.shadowOffsetX = picture.width
  context.shadowBlur = 4 * scale
  context.shadowColor = '#fff'
  context.fill('evenodd')
  context.restore()
  context.drawImage(halo, 0, 0)
  return picture
}
