// The worker pool: every chunk produced once and used in order whatever the number of threads,
// a stop that ends production before run returns, the pool usable again afterwards, and a
// pool the system gives no thread.
#include "worker_pool.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What a chunk holds: a function of its items, so that a chunk in the wrong slot shows.
double itemValue(std::size_t item) { return static_cast<double>(item) * 0.5 + 3; }

TEST(WorkerPool, EveryItemOnceAndInOrder) {
    for (int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.threads(), threads);
        for (std::size_t count : {0, 1, 7, 64, 1000, 4099}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " items");
            std::vector<std::atomic<int>> computed(count);
            std::size_t nextItem = 0;
            bool inOrder = true;
            const bool finished = computeInOrder<double>(
                pool, count, 64,
                [&](std::size_t first, std::size_t size, double* out) {
                    for (std::size_t k = 0; k < size; ++k) {
                        out[k] = itemValue(first + k);
                        ++computed[first + k];
                    }
                },
                [&](std::size_t first, std::size_t size, const double* values) {
                    inOrder = inOrder && first == nextItem && size >= 1 && size <= 64;
                    for (std::size_t k = 0; k < size; ++k) {
                        inOrder = inOrder && values[k] == itemValue(first + k);
                    }
                    nextItem = first + size;
                    return true;
                });
            EXPECT_TRUE(finished);
            EXPECT_TRUE(inOrder);
            EXPECT_EQ(nextItem, count);
            for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(computed[k], 1) << "item " << k;
        }
    }
}

// A chunk takes long enough that the other threads are busy when the user stops.
void slowChunk(std::atomic<int>& running, std::atomic<std::size_t>& latest, std::size_t chunk) {
    ++running;
    std::size_t seen = latest;
    while (chunk > seen && !latest.compare_exchange_weak(seen, chunk)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --running;
}

TEST(WorkerPool, StopEndsTheRunBeforeItReturns) {
    for (int threads : {1, 2, 4}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        WorkerPool pool(threads);
        std::atomic<int> running{0};
        std::atomic<std::size_t> latest{0};
        std::vector<std::size_t> used;
        const bool finished = pool.run(
            1000, 6, [&](std::size_t chunk, std::size_t) { slowChunk(running, latest, chunk); },
            [&](std::size_t chunk, std::size_t) {
                used.push_back(chunk);
                return chunk != 5;
            });
        EXPECT_FALSE(finished);
        EXPECT_EQ(used, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(running, 0);  // no produce outlives the run
        // Never more than 6 chunks ahead of those used: chunk 11 needs chunk 5's slot back.
        EXPECT_LE(latest, 10u);

        // The pool runs again, to the end.
        std::size_t count = 0;
        EXPECT_TRUE(pool.run(
            20, 3, [](std::size_t, std::size_t) {},
            [&](std::size_t chunk, std::size_t slot) {
                EXPECT_EQ(slot, chunk % 3);
                return ++count > 0;
            }));
        EXPECT_EQ(count, 20u);
    }
}

TEST(WorkerPool, ExceptionFromTheUserEndsTheRun) {
    WorkerPool pool(3);
    std::atomic<int> running{0};
    std::atomic<std::size_t> latest{0};
    EXPECT_THROW(
        pool.run(
            500, 6, [&](std::size_t chunk, std::size_t) { slowChunk(running, latest, chunk); },
            [&](std::size_t chunk, std::size_t) -> bool {
                if (chunk == 2) throw std::runtime_error("console gone");
                return true;
            }),
        std::runtime_error);
    EXPECT_EQ(running, 0);
    std::size_t count = 0;
    EXPECT_TRUE(pool.run(
        4, 2, [](std::size_t, std::size_t) {},
        [&](std::size_t, std::size_t) { return ++count > 0; }));
    EXPECT_EQ(count, 4u);
}

TEST(WorkerPool, SharedPoolHasNoMoreThreadsThanCores) {
    const int threads = WorkerPool::shared().threads();
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, 8);
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores > 0) {
        EXPECT_LE(threads, static_cast<int>(cores));
    }
}

#if defined(__linux__) && !defined(__SANITIZE_THREAD__)  // no threads after its fork
TEST(WorkerPool, NoThreadToSpareLeavesTheWorkToTheCaller) {
    // A user at its limit of processes may start no thread: root is exempt, so a child
    // becomes an ordinary user (a spare uid) allowed one process.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become a user limited to one process";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never returns into the test program: whatever happens, it ends here.
        std::set_terminate([] { _exit(3); });
        const rlimit one{1, 1};
        if (setrlimit(RLIMIT_NPROC, &one) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        std::unique_ptr<WorkerPool> pool;
        try {
            pool = std::make_unique<WorkerPool>(4);
        } catch (...) {
            _exit(3);
        }
        std::size_t next = 0;
        bool right = pool->threads() == 1;
        right = computeInOrder<double>(
                    *pool, 1000, 64,
                    [](std::size_t first, std::size_t size, double* out) {
                        for (std::size_t k = 0; k < size; ++k) out[k] = itemValue(first + k);
                    },
                    [&](std::size_t first, std::size_t size, const double* values) {
                        for (std::size_t k = 0; k < size; ++k)
                            right =
                                right && first + k == next++ && values[k] == itemValue(first + k);
                        return true;
                    }) &&
                right && next == 1000;
        _exit(right ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
