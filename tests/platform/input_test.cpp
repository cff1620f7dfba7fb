// Input queues: order, clearing, enabled kinds, bounds, handlers, a producer thread, waits.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "backend.h"
#include "surface_fixture.h"

namespace {

// Empties one kind's queue, oldest event first. It asks ismouseclick before each take because
// getmouseclick on an empty queue yields (-1, -1) instead of waiting.
std::vector<std::pair<int, int>> drain(int kind) {
    std::vector<std::pair<int, int>> out;
    while (ismouseclick(kind)) {
        int x, y;
        getmouseclick(kind, x, y);
        out.push_back({x, y});
    }
    return out;
}

// Atomic because the producer test delivers events from a second thread. The counters outlive a
// single test, so a test that counts calls sets gHandlerCalls to zero first.
std::atomic<int> gHandlerCalls{0};
std::atomic<int> gHandlerLast{0};
void countingHandler(int x, int y) {
    ++gHandlerCalls;
    // Packs the point into one number: (12, 34) becomes 12034. Points stay distinguishable only
    // while y is within 0 to 999.
    gHandlerLast = x * 1000 + y;
}

}  // namespace

using Events = std::vector<std::pair<int, int>>;

TEST_F(SurfaceTest, ClicksComeOutOldestFirstPerKind) {
    headless::down(1, 2);
    headless::up(3, 4);
    headless::down(5, 6);
    // pressAt is a down followed by an up at one point, so (7, 8) shows up in both queues.
    headless::pressAt(7, 8);
    EXPECT_EQ(drain(WM_LBUTTONDOWN), (Events{{1, 2}, {5, 6}, {7, 8}}));
    EXPECT_EQ(drain(WM_LBUTTONUP), (Events{{3, 4}, {7, 8}}));
    int x = 0, y = 0;
    // Both variables start at 0, so the -1 values must have been written by the call on the
    // drained queue.
    getmouseclick(WM_LBUTTONDOWN, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1));
    getmouseclick(0x999, x, y);  // no such kind
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-1, -1));
    EXPECT_FALSE(ismouseclick(0x999));
}

TEST_F(SurfaceTest, ClearingEmptiesOnlyThatKind) {
    setmousequeuestatus(WM_MOUSEMOVE);
    headless::pressAt(1, 1);
    headless::move(2, 2);
    clearmouseclick(WM_LBUTTONDOWN);
    EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
    EXPECT_TRUE(ismouseclick(WM_LBUTTONUP));
    EXPECT_TRUE(ismouseclick(WM_MOUSEMOVE));
    clearmouseclick(0x999);
}

TEST_F(SurfaceTest, DisabledKindsAreNotQueuedButMoveThePointer) {
    headless::move(10, 20);  // moves are off until asked for
    EXPECT_FALSE(ismouseclick(WM_MOUSEMOVE));
    EXPECT_EQ(mousex(), 10);
    EXPECT_EQ(mousey(), 20);
    setmousequeuestatus(WM_MOUSEMOVE, true);
    headless::move(11, 21);
    EXPECT_EQ(drain(WM_MOUSEMOVE), (Events{{11, 21}}));
    // Only the down half of the following press is switched off; its up is still queued and the
    // pointer still moves.
    setmousequeuestatus(WM_LBUTTONDOWN, false);
    headless::pressAt(30, 40);
    EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
    EXPECT_TRUE(ismouseclick(WM_LBUTTONUP));
    EXPECT_EQ(mousex(), 30);
    EXPECT_EQ(mousey(), 40);
}

TEST_F(SurfaceTest, QueuesAreBounded) {
    setmousequeuestatus(WM_MOUSEMOVE);
    for (int k = 0; k < 5000; ++k) headless::move(k, 0);
    const Events moves = drain(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 4096u);
    // Of 5000 moves the first 904 (x = 0 to 903) are gone, so the front is 904 and the back is the
    // last one sent.
    EXPECT_EQ(moves.front().first, 5000 - 4096);  // the oldest were dropped
    EXPECT_EQ(moves.back().first, 4999);
}

TEST_F(SurfaceTest, HandlersSeeEveryEventOfTheirKind) {
    gHandlerCalls = 0;
    registermousehandler(WM_LBUTTONUP, countingHandler);
    headless::pressAt(12, 34);
    headless::down(1, 1);
    EXPECT_EQ(gHandlerCalls, 1);
    EXPECT_EQ(gHandlerLast, 12034);
    setmousequeuestatus(WM_LBUTTONUP, false);  // not queued, still handled
    headless::up(5, 6);
    EXPECT_EQ(gHandlerCalls, 2);
    // A null handler unregisters the previous one, so the count stays at 2.
    registermousehandler(WM_LBUTTONUP, nullptr);
    headless::up(7, 8);
    EXPECT_EQ(gHandlerCalls, 2);
}

TEST_F(SurfaceTest, KeysComeOutInOrder) {
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(getch(), 0);
    headless::key('a');
    headless::key('\r');
    // A code above 127 must come back as 200, not as a negative char value.
    headless::key(200);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), '\r');
    EXPECT_EQ(getch(), 200);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_FALSE(surface::inputPending());
}

// A window thread delivers while the drawing thread polls and waits: run under
// ThreadSanitizer, this is the check that the queues are guarded.
TEST_F(SurfaceTest, ProducerThreadDeliversWhileTheMainThreadPolls) {
    // Kept below the 4096 events a queue was seen to hold, so no press is dropped even if the main
    // thread falls behind.
    constexpr int kEvents = 2000;
    gHandlerCalls = 0;
    registermousehandler(WM_LBUTTONDOWN, countingHandler);
    setmousequeuestatus(WM_MOUSEMOVE);
    std::thread producer([] {
        for (int k = 0; k < kEvents; ++k) {
            surface::deliverMouse(WM_LBUTTONDOWN, k, k + 1);
            surface::deliverMouse(WM_MOUSEMOVE, k, 0);
            // Sends 200 keys, for k = 0, 10, ... 1990. Some have code 0 (k = 640, for example),
            // which is also what getch returns when empty, so the loop below counts keys by kbhit
            // and not by value.
            if (k % 10 == 0) surface::deliverKey(k % 128);
        }
    });
    Events downs;
    int keys = 0;
    // Bounds the loop: if an event is lost, the size checks fail after 30 s instead of the test
    // hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((downs.size() < size_t(kEvents) || keys < kEvents / 10) &&
           std::chrono::steady_clock::now() < deadline) {
        for (auto e : drain(WM_LBUTTONDOWN)) downs.push_back(e);
        clearmouseclick(WM_MOUSEMOVE);
        while (kbhit()) getch(), ++keys;
        (void)mousex();
        surface::waitInputFor(5);
    }
    // Joined before the first ASSERT, because a fatal failure returns at once and destroying a
    // joinable std::thread terminates the program. After the join the handler count is final too.
    producer.join();
    ASSERT_EQ(downs.size(), size_t(kEvents));
    for (int k = 0; k < kEvents; ++k) ASSERT_EQ(downs[k], std::make_pair(k, k + 1));
    EXPECT_EQ(keys, kEvents / 10);
    EXPECT_EQ(gHandlerCalls, kEvents);
}

TEST_F(SurfaceTest, WaitInputForWakesOnDeliveryAndTimesOut) {
    surface::waitInputFor(1);  // nothing comes: returns after its time
    surface::waitInputFor(0);
    surface::waitInputFor(-5);
    EXPECT_FALSE(surface::inputPending());
    std::thread late([] {
        // The pause makes it likely that the main thread is already waiting when the key arrives;
        // the checks hold in either order.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        surface::deliverKey('k');
    });
    surface::waitInputFor(10000);  // returns when the key arrives
    late.join();
    EXPECT_TRUE(surface::inputPending());
    EXPECT_EQ(getch(), 'k');
}
