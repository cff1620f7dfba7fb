// BGI-style window surface: in-memory pages, a software raster, a built-in font and input
// queues. Only the canvas library calls it.
//
// Pixels, origin top-left, y downward. Colours are 0x00RRGGBB values made by COLOR(r, g, b).
// At least three pages exist (0, 1, 2); the window shows page 0. Drawing, getimage and
// putimage act on the active page and are clipped to it.
//
// Backends provide the window side (see backend.h): the real windows (SDL2, Win32), each on
// a thread of its own, the browser's canvas, and the headless one, with a virtual clock and
// scripted input.
#pragma once

#include <atomic>

// Mouse event kinds (Windows message numbers). <windows.h> defines the same names as macros
// of the same values; where it came first, those serve.
#ifndef WM_MOUSEMOVE
enum {
    WM_MOUSEMOVE = 0x200,
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
};
#else
static_assert(WM_MOUSEMOVE == 0x200 && WM_LBUTTONDOWN == 0x201 && WM_LBUTTONUP == 0x202,
              "mouse event kinds");
#endif

enum { ALL_WINDOWS = -2 };
enum { SOLID_LINE = 0 };
enum { SOLID_FILL = 1 };
enum { COPY_PUT = 0 };

unsigned long COLOR(int r, int g, int b);
int RED_VALUE(unsigned long c);
int GREEN_VALUE(unsigned long c);
int BLUE_VALUE(unsigned long c);

// Opens the titled window (width x height) at the screen's top-left; returns 0, the window
// number, which is also the page it shows. Without a display the SDL backend prints one line
// on stderr and exits with status 1. A width or height of 0 or less means 1300 or 700 (so a
// canvas of "window minus 100" is 1200 x 600); sides are capped at 8192. Pages start black,
// the pen white and 1 pixel wide. Opening again closes the window first.
int initwindow(int width, int height, const char* title, int left = 0, int top = 0,
               bool dbflag = false, bool closeflag = true);
void closegraph(int wid = ALL_WINDOWS);
int getwindowwidth();
int getwindowheight();

// Button presses and releases are queued from the start, moves only once enabled here.
// Each queue keeps at most the 4096 newest events.
void setmousequeuestatus(int kind, bool status = true);

void setbkcolor(unsigned long c);
void cleardevice();  // fills the active page with the background colour
void setactivepage(int page);
int getactivepage();
int getvisualpage();

// Rectangle copies, bounds inclusive, clipped to the page. The buffer holds a small header
// (size and tile versions) and the pixels; imagesize tells how many bytes it needs.
// putimage puts the buffer's pixels back with their top-left corner at (left, top).
// Parts of the rectangle outside the page are stored as black and never written back
// outside it. An empty or inverted rectangle, or one of more than 2^26 pixels, gives an
// empty image (header only) that putimage ignores, as it ignores a buffer not made by
// getimage. The surface remembers the last few buffers it wrote: when the same buffer
// takes the same tile-aligned rectangle again, only changed tiles are copied, so a caller
// must not write into a buffer it keeps reusing (reading is fine).
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* buf);
void putimage(int left, int top, void* buf, int op);

void setcolor(unsigned long c);
unsigned long getcolor();
// Only solid lines: the style and pattern are not read. Thickness in pixels, 1 to
// getmaxthickness(); outside that range it is clamped.
void setlinestyle(int style, unsigned pattern, int thickness);
void setfillstyle(int pattern, unsigned long c);

// Lines are a square pen of the line thickness stamped along the one-pixel line; outlines of
// arcs and ellipses are a band of that thickness around the radius (raster.cpp has the
// exact rules). Arc angles are degrees counter-clockwise from 3 o'clock; 0 to 360 is full.
// Any int coordinates are accepted; drawing costs what is visible, not what is off the page.
void line(int x1, int y1, int x2, int y2);
void putpixel(int x, int y, unsigned long c);
unsigned long getpixel(int x, int y);  // 0 outside the page
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
// Filled in the fill colour, outlined in the current colour; negative radii draw nothing.
void fillellipse(int x, int y, int xradius, int yradius);
void drawpoly(int numpoints, const int* polypoints);  // open polyline
// Closed, filled (even-odd, pixel centres inside) in the fill colour, outlined in the current
// colour. Fewer than 3 points draw only the outline; none draws nothing.
void fillpoly(int numpoints, const int* polypoints);

// 8 x 16 bitmap font (Terminus) for ASCII 32..126; any other byte shows a hollow box.
// (x, y) is the top-left corner of the text; textwidth is 8 per byte.
void outtextxy(int x, int y, const char* text);
int textwidth(const char* text);
int textheight(const char* text);

bool ismouseclick(int kind);
void getmouseclick(int kind, int& x, int& y);  // removes the oldest; -1, -1 when none
void clearmouseclick(int kind);
int mousex();
int mousey();
// fn(x, y) is called for each event of that kind, on the thread that delivers input.
void registermousehandler(int kind, void (*fn)(int, int));

int kbhit();
int getch();  // 0 when no key waits

void delay(int msec);

// Extensions of ours.
//
// delay(msec), during which a real window's title reads titlePrefix followed by the time
// left as minutes:seconds ("16:40", "0:09"), updated each second; the window's own title
// comes back when the pause ends. Windows without a title bar ignore the title.
void delaycounting(int msec, const char* titlePrefix);
// While fn is registered, keys typed into a real window (as deliverTyped codes) go to
// fn(code) on the window's thread instead of the window's key queue; null gives them back.
// A program registers one while it reads a console line, so that a key typed into the
// window goes to that line.
void registertypedkeyhandler(void (*fn)(int code));
// Blocks until input arrives or msec pass; loops that wait for input call it instead of
// spinning. The headless backend delivers its next scripted press here.
void waitforinput(int msec);
// For a caller that composes the shown page lazily. presentdue() is set whenever the window
// is due to show a new picture, at most once per display refresh, by a real window's thread
// (the headless backend never sets it); the caller checks it cheaply and clears it
// when it brings the shown page up to date. The handler registered here is called, on the
// calling thread, before the headless backend reads a page for output (headless::pixel,
// headless::savePng); null removes it, and closegraph forgets it.
std::atomic<bool>& presentdue();
void registerpagereadhandler(void (*fn)());
// When false, page copies copy every pixel instead of skipping tiles known to be equal:
// the reference that tests and benchmarks compare the fast path with. Default true.
void setfastpagecopy(bool on);

// Words for parts of the shown picture (the canvas's labelled areas): a button, which a
// press at its centre acts on, a message a box shows, or a description of what is drawn. Each call
// replaces the whole list, which is kept (labels copied) until the next call or closegraph. Only
// the browser backend offers it to the user; the others ignore it.
enum { LABELLED_BUTTON = 0, LABELLED_MESSAGE = 1, LABELLED_DESCRIPTION = 2 };
struct labelledarea {
    int role;  // LABELLED_BUTTON, LABELLED_MESSAGE or LABELLED_DESCRIPTION
    int left, top, width, height;
    const char* label;
};
void setlabelledareas(const labelledarea* areas, int count);

// Drawing (lines, shapes, text, pixels) is confined to the rectangle left..right x
// top..bottom (inclusive) as well as the page, until cleardrawclip. Pixels inside come out
// exactly as without the clip. Page copies and cleardevice ignore it. closegraph clears it.
void setdrawclip(int left, int top, int right, int bottom);
void cleardrawclip();
// Side of the square tiles pages are versioned by.
int pagetilesize();
// The raster's limits, for callers that bound what a drawing call can touch: line and
// outline thicknesses are clamped to 1..getmaxthickness(), radii and half-axes to at most
// getmaxradius(). Text covers textwidth(text) x textheight(text) from its corner.
int getmaxthickness();
int getmaxradius();
// The page's tile versions, row-major, *tilesX x *tilesY: equal versions mean equal
// pixels, and any write gives the tiles it touches a new one. Valid until the window closes
// or reopens; null (and 0 x 0) without a window.
const unsigned long long* pagetileversions(int page, int* tilesX, int* tilesY);
// Changes (to a value it never had) whenever a write changes the page's pixels or tile
// versions: equal stamps mean the page and its versions are as they were.
unsigned long long pagestamp(int page);
// Copies the rectangle (inclusive, clipped to the page) from page src to the same place on
// page dst, skipping tiles whose versions already match (and, on the shown page, rows
// already equal). True when it wrote pixels of dst; the shown page's generation moves only
// when its pixels changed.
bool copypagerect(int src, int dst, int left, int top, int right, int bottom);
