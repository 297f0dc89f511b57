// display.js - the canvas: the pictures the program hands over, put on it as they change.
//
// The program keeps the canvas's picture, RGBA, in its memory (openCanvas) and names the
// rectangles that changed (showRect); the picture is a view on that memory, made again when
// the memory grows. Depends on: values.js, the program (Module).
import { DISPLAY_WIDTH, DISPLAY_HEIGHT } from './values.js';

export const canvas = document.getElementById('screen');
canvas.width = DISPLAY_WIDTH;
canvas.height = DISPLAY_HEIGHT;
// The stylesheet scales the canvas to the window keeping this shape.
document.documentElement.style.setProperty('--display-shape', String(DISPLAY_WIDTH / DISPLAY_HEIGHT));
const context = canvas.getContext('2d', { alpha: false });
let image = null;
let imageBuffer = null;
let pixelsAddress = 0;

function makeImage() {
  imageBuffer = Module.HEAPU8.buffer;
  image = new ImageData(new Uint8ClampedArray(imageBuffer, pixelsAddress, DISPLAY_WIDTH * DISPLAY_HEIGHT * 4),
                        DISPLAY_WIDTH, DISPLAY_HEIGHT);
}

// The program's picture is at `address` in its memory.
export function openCanvas(address) {
  pixelsAddress = address;
  makeImage();
}

// Puts the rectangle (x, y, width, height) of the program's picture on the canvas.
export function showRect(x, y, width, height) {
  if (Module.HEAPU8.buffer !== imageBuffer) makeImage();
  context.putImageData(image, 0, 0, x, y, width, height);
}

export function showCursor(shown) {
  canvas.style.cursor = shown ? '' : 'none';
}
