// State the canvas sources share with each other; not part of the public interface.
#pragma once

#include <cstddef>
#include <vector>

class Sprite;

namespace canvas {
namespace detail {

// Page roles. The window shows page screen_number (its window number, 0 once a canvas
// exists); frames are composed on screenTmp; screenBG holds the background (white plus
// everything imprinted).
extern int screen_number;
constexpr int screenTmp = 1;
constexpr int screenBG = 2;
// The page the primitives draw on: screenTmp while a frame is painted, screenBG during an
// imprint, otherwise screen_number.
extern int curr_d;

// True between initCanvas and closeCanvas: the surface's pages exist.
extern bool window_open;
inline bool windowOpen() { return window_open; }
// True once initCanvas has run (screen_number is no longer 999).
bool canvasExists();
// Prints the no-canvas message, waits 5 seconds and exits with status 1.
[[noreturn]] void fatalNoCanvas();
// Composes an owed frame now: called before a change that asks for no repaint, so that the
// change does not reach a frame asked for before it.
void flushBeforeChange();
// Paints s on the background page (c_imprint without its flush).
void imprintOnBackground(Sprite* s);
// The registry of top-level sprites, in ascending z-index, equal ones in the order they
// came. Each sprite knows how many entries it has, so a sprite that has none is dismissed
// at once and the last one registered leaves from the end, without a search.
class Registry {
public:
    Registry();
    void insert(Sprite* s);
    // The first entry equal to s, or every one; false when there was none.
    bool eraseFirst(Sprite* s);
    bool eraseAll(Sprite* s);
    void clear();
    std::vector<Sprite*>::const_iterator begin() const { return sprites_.begin(); }
    std::vector<Sprite*>::const_iterator end() const { return sprites_.end(); }
    size_t size() const { return sprites_.size(); }
    Sprite* operator[](size_t k) const { return sprites_[k]; }

private:
    std::vector<Sprite*> sprites_;
};

// Registry changes without a repaint. unregisterAll removes every entry equal to s and
// says whether there was one.
bool unregisterAll(Sprite* s);
// Hands the labelled areas that are shown to the surface, if a window is open and they are
// not what it last received, or always (a new window starts with none) (labelled_area.cpp).
void publishLabelledAreas(bool always = false);
// Areas came or went since they were last handed down.
bool labelledAreasChanged();
// Back to the state before the first poll (kind variables, chr, flag, Button_Down).
void resetInput();

}  // namespace detail
}  // namespace canvas
