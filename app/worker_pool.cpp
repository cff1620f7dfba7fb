// The worker pool. One mutex guards the run's counters; produce and consume run outside it.
#include "worker_pool.h"

#include <limits>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace {

constexpr int kMaxThreads = 8;

// The cores this process may run on: its affinity mask where there is one (taskset, a
// container's quota of cores), else what the machine reports; 1 where threads cannot run.
int coresAvailable() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return 1;
#else
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
#endif
}

}  // namespace

WorkerPool::WorkerPool(int threads) {
    // Threads only share the work: where the system gives no more (a limit of processes or of
    // address space), the pool makes do with those it has, down to the caller alone.
    try {
        workers_.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
        for (int k = 1; k < threads; ++k) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    work_.notify_all();
    for (std::thread& t : workers_) t.join();
}

WorkerPool& WorkerPool::shared() {
    // Never destroyed: a thread may still end the process (exit) while a run goes on.
    static WorkerPool* const pool = new WorkerPool(std::min(coresAvailable(), kMaxThreads));
    return *pool;
}

bool WorkerPool::claimable() const {
    return produce_ != nullptr && !stopped_ && next_ < chunks_ && next_ < consumed_ + ahead_;
}

// Claims the next chunk and produces it, with the lock released meanwhile.
void WorkerPool::produceOne(std::unique_lock<std::mutex>& lock) {
    const std::size_t chunk = next_++;
    const std::size_t slot = chunk % ahead_;
    const auto& produce = *produce_;
    ++running_;
    lock.unlock();
    produce(chunk, slot);
    lock.lock();
    --running_;
    produced_[slot] = chunk + 1;
    done_.notify_all();
}

void WorkerPool::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return quit_ || claimable(); });
        if (quit_) return;
        produceOne(lock);
    }
}

// Ends the run: nothing new is claimed, and no produce is running once this returns.
void WorkerPool::finish(std::unique_lock<std::mutex>& lock) {
    stopped_ = true;
    done_.wait(lock, [this] { return running_ == 0; });
    produce_ = nullptr;
}

bool WorkerPool::run(std::size_t chunks, std::size_t ahead,
                     const std::function<void(std::size_t, std::size_t)>& produce,
                     const std::function<bool(std::size_t, std::size_t)>& consume) {
    std::unique_lock<std::mutex> lock(mutex_);
    produce_ = &produce;
    chunks_ = chunks;
    ahead_ = std::max<std::size_t>(ahead, 1);
    next_ = consumed_ = 0;
    stopped_ = false;
    produced_.assign(ahead_, 0);
    // However consume leaves (false, or an exception), the workers are done with this run's
    // produce before it goes out of scope.
    struct Finish {
        WorkerPool& pool;
        std::unique_lock<std::mutex>& lock;
        ~Finish() {
            if (!lock.owns_lock()) lock.lock();
            pool.finish(lock);
        }
    } end{*this, lock};
    work_.notify_all();
    for (std::size_t chunk = 0; chunk < chunks; ++chunk) {
        const std::size_t slot = chunk % ahead_;
        // Waiting for a worker's chunk, the caller produces a later one if it may.
        while (produced_[slot] != chunk + 1) {
            if (claimable()) {
                produceOne(lock);
            } else {
                done_.wait(lock);
            }
        }
        lock.unlock();
        const bool go = consume(chunk, slot);
        lock.lock();
        ++consumed_;
        if (!go) return false;
        work_.notify_all();
    }
    return true;
}
