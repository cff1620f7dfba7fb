// The compositor: the frame the window shows, made from the background page and the
// registered sprites. The region is (0, 0)-(right, bottom), bounds inclusive; the background
// (screenBG) is copied to the composition page (screenTmp), every sprite paints itself there
// in registry order, and the finished frame goes to the shown page (screen_number) in one
// step, so partial drawing is never shown. Both ways below leave the same pixels.
#pragma once

namespace canvas {
namespace detail {

// Paints every registered sprite, in registry order, on page curr_d.
using PaintSprites = void (*)();

// The reference: the whole region copied through a buffer, every sprite painted directly.
void composeInFull(int right, int bottom, PaintSprites paintSprites);
// The same frame, recomposing only the tiles where the sprites' drawing calls differ from
// the last frame's or a page was written since, and copying only those to the shown page.
void composeChanges(int right, int bottom, PaintSprites paintSprites);

// A repaint asked for while composeChanges paints the sprites (a sprite that repaints from
// its own paint) is not made; noteNestedRepaint, called then, has the next frame recomposed
// in full instead.
void noteNestedRepaint();

// The next composeChanges recomposes the whole region: the pages are new, or were written
// by a path the compositor does not follow.
void forgetFrame();
// Copies the region of page from to page to through the buffer, every pixel.
void copyThroughBuffer(int from, int to, int right, int bottom);
// Forgets the frame and frees the buffer: a new window may come with new pages, and the
// surface must not take an old buffer's tile versions for theirs.
void releaseFrames();

}  // namespace detail
}  // namespace canvas
