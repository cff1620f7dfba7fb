// The canvas: the library's one window, its registry of top-level sprites, repainting,
// timing, the drawing primitives and the input side. One canvas per program.
//
// Pages: the window shows page 0; frames are composed on page 1; page 2 is the background
// (white plus everything imprinted). A repaint copies the background to the composition
// page, paints every registered visible sprite there in ascending z-index (ties in
// registration order) and copies the finished frame to the shown page in one step.
// In effect only: a repaint request marks the shown page stale, and the frame is composed
// when it can be seen: at every wait, every wait for or poll of input, every page read for
// output, when the window is due to show a new picture (at most once per display refresh),
// before anything is drawn straight onto the shown page, and at flush(). A change that asks
// for no repaint composes the owed frame first, so every frame seen is the one the last
// request asked for. Composing records the sprites' drawing calls, compares them with the
// last frame's, and recomposes and copies only tiles where calls, the background or a page
// drawn on directly changed. Every frame comes out pixel for pixel the same.
//
// Any repaint, and COLOR(name), before the first initCanvas prints
// "You must first call initCanvas before using any graphics features." on standard output,
// waits 5 seconds and ends the program with status 1.
#pragma once

#include <atomic>
#include <string>

#include "common_def.h"
#include "pose.h"

class Sprite;

// The colour of that name: exactly "red", "green", "blue", "yellow" or "black"
// (case-sensitive); any other name is white. Needs the canvas (see above).
Color COLOR(const char* name);
// The colour of red, green and blue components 0..255 (the window surface's colour).
unsigned long COLOR(int r, int g, int b);

namespace canvas {

// --- window, registry, repaint ---

// Opens the titled window and clears the background to white; returns 0. A width of -1
// sizes the canvas 100 pixels smaller than the window each way. After closeCanvas it may
// be called again to start over with a fresh white background (the registry stays empty).
int initCanvas(const char* window_title, int width, int height);
// Closes the window and empties the registry; the sprites themselves are untouched and
// may still be destroyed safely. Until the next initCanvas nothing is drawn: repaints,
// primitives and imprints do nothing (and are not fatal).
void closeCanvas();
int canvas_width();
int canvas_height();

// Registers t (null is ignored); no repaint.
void addSprite(Sprite* t);
// Unregisters the first entry equal to t, then repaints (always, even for null).
void removeSprite(Sprite* t);
// Paints s onto the background page; no repaint.
void c_imprint(Sprite* s);

// Suspends repainting. A single flag, not a counter: frames do not nest.
void beginFrame();
// Resumes repainting and repaints once.
void endFrame();
void repaint();
// Composes the frame owed by earlier repaints now. A program calls it before it blocks on
// something the canvas does not see, such as a console read, so the window shows what was
// asked for while it waits. Does nothing without a window or with no frame owed.
void flush();
// On: every repaint copies the whole background and the whole frame pixel by pixel and
// paints every sprite directly, the straightforward way the fast path must match exactly.
// Off (the default): only what changed since the last frame is recomposed.
void setReferenceRepaint(bool on);
bool referenceRepaint();

// While receiver is set, keys typed into the window go to receiver(code) on the window's
// thread (printable ASCII, '\r', '\b', '\t', 27) instead of to the canvas's events; null
// gives them back. For a program that reads a console line meanwhile.
void setTypedKeyReceiver(void (*receiver)(int code));
// Pauses duration seconds (milliseconds truncated toward zero).
void wait(float duration);
// The same pause, during which the window's title reads titlePrefix and the time left
// ("16:40"), counting down each second; the window's title comes back after.
void waitShowingTimeLeft(float duration, const char* titlePrefix);
// u + (v - u) * r / 32768 with r in 0..32767 from the generator seeded by srand.
double randuv(double u, double v);
void srand(unsigned seed);
[[noreturn]] void abort();
// "Count: n" and one "[]-->address" line per registered sprite, on standard output.
void spriteStatus();

// --- drawing primitives ---
// Each draws on the current drawing page: the composition page during a repaint, the
// background during an imprint, otherwise the shown page. Integer halving truncates.

void drawLine(XPoint start, XPoint end, Color line_color, unsigned line_width);
// Same as drawLine; it draws on the current page, not on the background.
void imprintLine(short x1, short y1, short x2, short y2, Color line_color, unsigned line_width);
void drawPoint(XPoint point, Color point_color);
// A circle centred on centre. Filled, it is a ring radius/2 with thickness radius, which
// covers the disc.
void drawCircle(XPoint centre, int radius, Color fill_color, bool fill, unsigned line_width,
                int line_style);
// Half-axes width/2 and height/2; filled or outlined with line_width.
void drawEllipse(XPoint centre, int width, int height, Color fill_color, bool fill,
                 unsigned line_width, int line_style);
// Closed outline through the points, or filled (outline and fill both fill_color).
void drawPolygon(const XPoint* points, int npoints, Color fill_color, bool fill,
                 unsigned line_width, int line_style);

int textWidth(char op);
int textWidth(const std::string& text);
int textHeight();   // 16
int textDescent();  // 0
// Centred: top-left at (x - textWidth/2, y - 8).
void drawText(XPoint position, const std::string& message, Color clr);
// Top-left corner at position.
void drawText(XPoint position, const char* text, Color clr);
// Top-left corner at the position truncated toward zero.
void drawText(Position position, const std::string& text, Color clr);
void drawText(float x, float y, const std::string& text, Color clr);

// --- events ---
// A poll takes at most one event of each kind (press, release, drag, key); event.type is
// the last kind found in that order, xbutton the position of the last mouse event taken.

// Kind codes found by the last poll (1, 2, 3, 4), 0 when that kind was not found.
extern int ButtonPress;
extern int ButtonRelease;
extern int MotionNotify;
extern int KeyPress;
// The key read by the last poll that found one.
extern char chr;
// The left button is held; also written by Up_handler on the input thread.
extern std::atomic<bool> Button_Down;
// 1 until the first echoKey.
extern int flag;

// Ignores presses and releases queued before the call, then waits for any event.
void nextEvent(XEvent& event);
// One poll without waiting; true when it found any event.
bool checkEvent(XEvent& event);
bool mouseButtonPressEvent(XEvent& event);
bool mouseButtonReleaseEvent(XEvent& event);
bool mouseDragEvent(XEvent& event);
bool keyPressEvent(XEvent& event);
// A key waiting in the window if any, otherwise chr.
char charFromEvent(XEvent& event);
// Writes the next key in blue at the text cursor kept in event.xkey, then advances it.
void echoKey(XEvent& event);
// Waits for a left-button press made after the call; returns x * 65536 + y.
int getClick();
void Up_handler(int x, int y);

}  // namespace canvas
