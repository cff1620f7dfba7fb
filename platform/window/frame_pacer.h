// When a real window presents: at most once per display refresh. A present costs a few
// milliseconds under X, and a plot asks for thousands of repaints; the drawing thread never
// waits for one. Shared by the real-window backends; only the window thread uses a pacer.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>

#include "graphics.h"

namespace surface {

class FramePacer {
public:
    static constexpr std::chrono::milliseconds kRefresh{16};  // about 60 Hz

    // How long the window thread may wait for events before the next present is due.
    int waitMs() const {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            next_ - std::chrono::steady_clock::now());
        return int(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kRefresh.count()));
    }

    // True when a present is due; it then tells the drawing thread, which composes a pending
    // frame at its next repaint request for the next refresh to show.
    bool due() {
        const auto now = std::chrono::steady_clock::now();
        if (now < next_) return false;
        presentdue().store(true, std::memory_order_relaxed);
        next_ = now + kRefresh;
        return true;
    }

private:
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

}  // namespace surface
