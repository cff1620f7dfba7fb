// Input side of the canvas: polling the surface's queues, clicks, typed keys, colour names.
#include <cstring>
#include <string>

#include "canvas.h"
#include "canvas_internal.h"
#include "platform/graphics.h"

namespace canvas {

int ButtonPress = 0;
int ButtonRelease = 0;
int MotionNotify = 0;
int KeyPress = 0;
char chr = 0;
std::atomic<bool> Button_Down{false};
int flag = 1;

namespace {

// How long a waiting loop sleeps when a poll found nothing; input wakes it earlier.
constexpr int kIdleWaitMs = 20;

// One poll: at most one event of each kind. event.type ends as the last kind found. The
// user looks at the window while the program polls, so an owed frame is composed first.
bool poll(XEvent& event) {
    flush();
    ButtonPress = 0;
    ButtonRelease = 0;
    MotionNotify = 0;
    KeyPress = 0;
    clearmouseclick(WM_MOUSEMOVE);

    int x = 0;
    int y = 0;
    if (ismouseclick(WM_LBUTTONDOWN)) {
        ButtonPress = 1;
        event.type = 1;
        getmouseclick(WM_LBUTTONDOWN, x, y);
        event.xbutton.x = event.xmotion.x = x;
        event.xbutton.y = event.xmotion.y = y;
        Button_Down = true;
    }
    if (ismouseclick(WM_LBUTTONUP)) {
        Button_Down = false;
        ButtonRelease = 2;
        event.type = 2;
        getmouseclick(WM_LBUTTONUP, x, y);
        event.xbutton.x = event.xmotion.x = x;
        event.xbutton.y = event.xmotion.y = y;
    }
    if (Button_Down && ismouseclick(WM_MOUSEMOVE)) {
        MotionNotify = 3;
        event.type = 3;
        getmouseclick(WM_MOUSEMOVE, x, y);
        event.xbutton.x = mousex();
        event.xbutton.y = mousey();
        registermousehandler(WM_LBUTTONUP, Up_handler);
    }
    if (kbhit()) {
        chr = static_cast<char>(getch());
        KeyPress = 4;
        event.type = 4;
    }
    return ButtonPress || ButtonRelease || MotionNotify || KeyPress;
}

}  // namespace

namespace detail {

void resetInput() {
    ButtonPress = ButtonRelease = MotionNotify = KeyPress = 0;
    chr = 0;
    Button_Down = false;
    flag = 1;
}

}  // namespace detail

void nextEvent(XEvent& event) {
    clearmouseclick(WM_LBUTTONDOWN);
    clearmouseclick(WM_LBUTTONUP);
    while (!poll(event)) waitforinput(kIdleWaitMs);
}

bool checkEvent(XEvent& event) { return poll(event); }

bool mouseButtonPressEvent(XEvent& event) { return event.type == ButtonPress; }
bool mouseButtonReleaseEvent(XEvent& event) { return event.type == ButtonRelease; }
bool mouseDragEvent(XEvent& event) { return event.type == MotionNotify; }
bool keyPressEvent(XEvent& event) { return event.type == KeyPress; }

char charFromEvent(XEvent& /*event*/) {
    if (kbhit()) return static_cast<char>(getch());
    return chr;
}

void echoKey(XEvent& event) {
    char c = charFromEvent(event);
    std::string text(1, c);
    int w = textwidth(text.c_str());
    if (flag == 1) {
        event.xkey.x = 0;
        event.xkey.y = 0;
        flag = 0;
    }
    drawText(static_cast<float>(event.xkey.x + w / 2), static_cast<float>(event.xkey.y), text,
             COLOR(0, 0, 255));
    event.xkey.x += w;
}

int getClick() {
    clearmouseclick(WM_LBUTTONDOWN);
    clearmouseclick(WM_LBUTTONUP);
    clearmouseclick(WM_MOUSEMOVE);
    XEvent event{};
    do {
        nextEvent(event);
    } while (ButtonPress == 0);
    // Unsigned arithmetic: the packing cannot overflow into undefined behaviour.
    unsigned code =
        static_cast<unsigned>(event.xbutton.x) * 65536u + static_cast<unsigned>(event.xbutton.y);
    return static_cast<int>(code);
}

void Up_handler(int /*x*/, int /*y*/) { Button_Down = false; }

}  // namespace canvas

Color COLOR(const char* name) {
    if (!canvas::detail::canvasExists()) canvas::detail::fatalNoCanvas();
    struct Named {
        const char* name;
        int r, g, b;
    };
    static const Named table[] = {
        {"red", 255, 0, 0},      {"green", 0, 255, 0}, {"blue", 0, 0, 255},
        {"yellow", 255, 255, 0}, {"black", 0, 0, 0},
    };
    if (name) {
        for (const Named& n : table)
            if (std::strcmp(name, n.name) == 0) return COLOR(n.r, n.g, n.b);
    }
    return COLOR(255, 255, 255);
}
