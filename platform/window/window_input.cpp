// A real window's presses, motion and keys, mapped into the surface's queues.
#include "window_input.h"

#include <atomic>

#include "backend.h"
#include "graphics.h"

namespace surface {

// Maps window positions to page positions through one WindowFit and passes them to deliverMouse,
// while typed codes go to a registered handler or else to deliverKey. A press outside the picture
// is remembered so that its release is dropped too, hence events must arrive in order.
void Pointer::resized(int windowWidth, int windowHeight) {
    fit_ = WindowFit(fit_.pageWidth(), fit_.pageHeight(), windowWidth, windowHeight);
}

void Pointer::press(int x, int y) {
    int pageX = 0;
    int pageY = 0;
    pressInBar_ = !fit_.toPage(x, y, pageX, pageY);
    if (!pressInBar_) {
        deliverMouse(WM_LBUTTONDOWN, pageX, pageY);
    }
}

void Pointer::release(int x, int y) {
    if (pressInBar_) {
        // Only this one release is swallowed; the next one is delivered again.
        pressInBar_ = false;
        return;
    }
    deliverNearest(WM_LBUTTONUP, x, y);
}

void Pointer::move(int x, int y) { deliverNearest(WM_MOUSEMOVE, x, y); }

void Pointer::deliverNearest(int kind, int x, int y) {
    int pageX = 0;
    int pageY = 0;
    fit_.toNearestPage(x, y, pageX, pageY);
    deliverMouse(kind, pageX, pageY);
}

namespace {
std::atomic<void (*)(int)> typedKeyHandler{nullptr};
}  // namespace

void deliverTyped(int code) {
    if ((code >= 0x20 && code < 0x7f) || code == '\r' || code == '\b' || code == '\t' ||
        code == 27) {
        // Loaded once into fn, so unregistering between the test and the call cannot make it null.
        if (void (*fn)(int) = typedKeyHandler.load()) {
            fn(code);
            return;
        }
        deliverKey(code);
    }
}

bool typedKeysTaken() { return typedKeyHandler.load() != nullptr; }

}  // namespace surface

void registertypedkeyhandler(void (*fn)(int)) { surface::typedKeyHandler.store(fn); }
