// A few threads that compute long runs of independent values, a chunk at a time, while the
// application thread uses them in order. The application thread computes chunks too, so a pool
// of n threads has n - 1 of its own; a pool of one thread (a machine with one core) computes
// every chunk on the application thread, right before using it.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    // threads: the computing threads in all, the caller's included; at least 1. Fewer when
    // the system starts no more (threads() says how many); the results are the same.
    explicit WorkerPool(int threads);
    // Stops the pool's threads and waits for them; no run may be going on.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The application's pool: one computing thread per core it may run on, at most 8. It is
    // never destroyed: its threads wait, idle, until the process ends.
    static WorkerPool& shared();

    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Runs produce(chunk, slot) for chunk = 0 .. chunks - 1 on any of the pool's threads and
    // consume(chunk, slot) for each on the calling thread, in order, after its produce. slot
    // (< ahead) names the storage the chunk is produced into: chunk % ahead, free again once
    // its consume returned, so at most ahead chunks are computed before they are used.
    // consume returns false to stop: no later chunk is consumed, no new one is produced, and
    // run returns false once no produce is running any more (also when consume throws). One
    // run at a time per pool; produce must not throw.
    bool run(std::size_t chunks, std::size_t ahead,
             const std::function<void(std::size_t, std::size_t)>& produce,
             const std::function<bool(std::size_t, std::size_t)>& consume);

private:
    void work();
    // Whether a chunk may be claimed for producing now.
    bool claimable() const;
    void produceOne(std::unique_lock<std::mutex>& lock);
    void finish(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable work_;  // workers: a chunk may be claimed, or the pool ends
    std::condition_variable done_;  // the caller: a chunk was produced, or a produce ended
    std::vector<std::thread> workers_;
    bool quit_ = false;
    // The run going on; produce_ is null between runs.
    const std::function<void(std::size_t, std::size_t)>* produce_ = nullptr;
    std::size_t chunks_ = 0;
    std::size_t ahead_ = 1;
    std::size_t next_ = 0;      // chunks claimed for producing
    std::size_t consumed_ = 0;  // chunks consumed
    std::size_t running_ = 0;   // produce calls going on
    bool stopped_ = false;
    std::vector<std::size_t> produced_;  // per slot: 1 + the chunk last produced there
};

// The values of items 0 .. count - 1, computed in chunks of `chunk` items by
// compute(first, size, out), which writes out[0 .. size) for items first .. first + size - 1
// on any thread (so it may only read what the run shares), and handed in order to
// use(first, size, values) on the calling thread. use returns false to stop (see run); so
// does computeInOrder then. Value is default-constructible and copyable.
template <typename Value, typename Compute, typename Use>
bool computeInOrder(WorkerPool& pool, std::size_t count, std::size_t chunk, Compute compute,
                    Use use) {
    if (count == 0) return true;
    chunk = std::max<std::size_t>(chunk, 1);
    const std::size_t chunks = (count + chunk - 1) / chunk;
    // Two chunks in hand per thread keep every thread busy while the caller uses one.
    const std::size_t ahead = std::min(chunks, 2 * static_cast<std::size_t>(pool.threads()));
    std::vector<Value> storage(ahead * chunk);
    const auto size = [&](std::size_t c) { return std::min(chunk, count - c * chunk); };
    return pool.run(
        chunks, ahead,
        [&](std::size_t c, std::size_t slot) {
            compute(c * chunk, size(c), &storage[slot * chunk]);
        },
        [&](std::size_t c, std::size_t slot) {
            return use(c * chunk, size(c), static_cast<const Value*>(&storage[slot * chunk]));
        });
}
