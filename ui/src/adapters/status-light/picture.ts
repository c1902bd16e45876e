// The lit status bulb as pictures: the glow the page shows around its own bulb, and the whole
// lit bulb that the host draws over the page, with where it goes.

/**
 * The light a lit status bulb casts around its 10 px face: two soft red halos, the wider one
 * beneath. Drawn once into a bitmap that blinks with the bulb; as blurred box shadows the halos
 * would be blurred again at every level change of the blink.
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
export function drawHalo(canvas: HTMLCanvasElement, scale: number): void {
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

/**
 * The lit bulb at full level as the page paints it, for the host to draw over the page: the red
 * face with its inner white glow (the page's `inset 0 0 4px #fff`), the halo bitmap over it, as a
 * positioned child is painted over its parent's background. Same size and place as the halo.
 */
function drawLitLight(scale: number): HTMLCanvasElement {
  const halo = document.createElement('canvas')
  drawHalo(halo, scale)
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

/** The lit bulb's picture and where the host draws it, in CSS pixels of the page's viewport. */
export interface StatusLightPicture {
  /** PNG data URL of the bulb at full level, in device pixels. */
  image: string
  /** Device pixels per CSS pixel of `image`. */
  scale: number
  left: number
  top: number
  /** The rectangle the light may be drawn in: the box that clips the bulb's halo in the page. */
  clipLeft: number
  clipTop: number
  clipWidth: number
  clipHeight: number
}

/** The box that clips the bulb's halo in the page: the padding boxes of the ancestors that clip
 * their overflow, within the viewport. */
function clipBox(face: HTMLElement) {
  let left = 0
  let top = 0
  let right = window.innerWidth
  let bottom = window.innerHeight
  for (let box = face.parentElement; box; box = box.parentElement) {
    const style = getComputedStyle(box)
    if (style.overflowX === 'visible' && style.overflowY === 'visible') continue
    const rect = box.getBoundingClientRect()
    const boxLeft = rect.left + box.clientLeft
    const boxTop = rect.top + box.clientTop
    left = Math.max(left, boxLeft)
    top = Math.max(top, boxTop)
    right = Math.min(right, boxLeft + box.clientWidth)
    bottom = Math.min(bottom, boxTop + box.clientHeight)
  }
  return {
    clipLeft: left,
    clipTop: top,
    clipWidth: Math.max(0, right - left),
    clipHeight: Math.max(0, bottom - top),
  }
}

// Drawn once for each scale the page is shown at.
let drawn: { scale: number; image: string } | null = null

/** The lit bulb of `face` as the host draws it: the picture at the page's scale, and its place. */
export function statusLightPicture(face: HTMLElement): StatusLightPicture {
  const scale = window.devicePixelRatio
  if (drawn?.scale !== scale) drawn = { scale, image: drawLitLight(scale).toDataURL('image/png') }
  const box = face.getBoundingClientRect()
  return {
    image: drawn.image,
    scale,
    left: box.left - REACH_PX,
    top: box.top - REACH_PX,
    ...clipBox(face),
  }
}
