// A small program for the real-window check (window_check.py): it opens the window, draws a
// known picture on page 0 and reports the input that reaches the surface.
//
// Usage: window_check DUMP.ppm [SECONDS]
// Standard output, one line each, flushed:
//   "ready"        the picture is drawn and DUMP.ppm holds page 0
//   "press X Y"    a left-button press taken from the queue; a marker is drawn there and
//                  DUMP.ppm rewritten before the line is printed
//   "release X Y"  a left-button release taken from the queue
//   "key N"        a key typed into the window, as its code; then for two keys:
//   "closed"       after 'c': closegraph() has returned; the program then ends with 0
//   "leaving"      after 'q': the program returns 0 from main with the window still open
// It ends by itself with status 2 after SECONDS (default 60), so it can never outlive a
// driver that lost it.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics.h"
#include "window/window_scale.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 600;
constexpr int kMarker = 5;  // half side of the square drawn at a press

void fillBox(int left, int top, int right, int bottom, unsigned long c) {
    const int corners[] = {left, top, right, top, right, bottom, left, bottom};
    setcolor(c);
    setfillstyle(SOLID_FILL, c);
    fillpoly(4, corners);
}

// The picture the driver knows: white page, three filled boxes, a black line and text.
void drawPicture() {
    setbkcolor(COLOR(255, 255, 255));
    cleardevice();
    fillBox(100, 100, 299, 199, COLOR(255, 0, 0));
    fillBox(400, 100, 599, 199, COLOR(0, 255, 0));
    fillBox(700, 100, 899, 199, COLOR(0, 0, 255));
    setcolor(COLOR(0, 0, 0));
    setlinestyle(SOLID_LINE, 1, 1);
    line(100, 400, 1099, 400);
    outtextxy(100, 300, "PLOT GRAPH WINDOW CHECK 0123456789");
}

// Page 0 as a binary PPM, written beside and renamed so a reader never sees half a file.
bool dumpPage(const std::string& path) {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned long c = getpixel(x, y);
            rgb.push_back(static_cast<unsigned char>(RED_VALUE(c)));
            rgb.push_back(static_cast<unsigned char>(GREEN_VALUE(c)));
            rgb.push_back(static_cast<unsigned char>(BLUE_VALUE(c)));
        }
    }
    const std::string partial = path + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    return std::fclose(f) == 0 && written && std::rename(partial.c_str(), path.c_str()) == 0;
}

void say(const char* format, int a = 0, int b = 0) {
    std::printf(format, a, b);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_check DUMP.ppm [SECONDS]\n");
        return 2;
    }
    const std::string dump = argv[1];
    const int seconds = argc > 2 ? std::stoi(argv[2]) : 60;
    // As plotgraph's entry does, so that the window opens as plotgraph's would.
    double scale = 0;
    const std::string scaleError = surface::chooseScale(nullptr, scale);
    if (!scaleError.empty()) {
        std::fprintf(stderr, "plotgraph: %s\n", scaleError.c_str());
        return 2;
    }
    surface::requestScale(scale);

    initwindow(kWidth, kHeight, "PLOTGRAPH WINDOW CHECK");
    setmousequeuestatus(WM_LBUTTONDOWN, true);
    setmousequeuestatus(WM_LBUTTONUP, true);
    setactivepage(0);
    drawPicture();
    if (!dumpPage(dump)) {
        std::fprintf(stderr, "window_check: cannot write %s\n", dump.c_str());
        return 2;
    }
    say("ready\n");

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        waitforinput(100);
        while (ismouseclick(WM_LBUTTONDOWN)) {
            int x = -1;
            int y = -1;
            getmouseclick(WM_LBUTTONDOWN, x, y);
            fillBox(x - kMarker, y - kMarker, x + kMarker, y + kMarker, COLOR(255, 0, 255));
            if (!dumpPage(dump)) {
                std::fprintf(stderr, "window_check: cannot write %s\n", dump.c_str());
                return 2;
            }
            say("press %d %d\n", x, y);
        }
        while (ismouseclick(WM_LBUTTONUP)) {
            int x = -1;
            int y = -1;
            getmouseclick(WM_LBUTTONUP, x, y);
            say("release %d %d\n", x, y);
        }
        while (kbhit()) {
            const int key = getch();
            say("key %d\n", key);
            if (key == 'c') {
                closegraph();
                say("closed\n");
                return 0;
            }
            if (key == 'q') {
                say("leaving\n");
                return 0;
            }
        }
    }
    std::fprintf(stderr, "window_check: no close after %d seconds\n", seconds);
    closegraph();
    return 2;
}
