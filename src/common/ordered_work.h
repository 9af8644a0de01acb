#pragma once
// Work on every core with the results taken in index order: what turns a
// folder of files into records in the order of its file list, in memory
// bounded by a small window however many files there are.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace vx {

// Results a worker may run ahead of the taker, per worker.
inline constexpr size_t kOrderedWindowPerThread = 16;

// Runs work(i, scratch) -> R for i in [0, count) on all cores and hands the
// results to take(R&) in index order, each as soon as it is next. Workers run
// at most a window ahead of take, so memory stays bounded. take returning
// false stops the run. When the next result keeps take waiting for `pause`,
// idle() is called (to pass on what was taken so far), then again after each
// further pause. Each worker has a Scratch of its own, reused between items.
// Large results call for a smaller window.
template <class R, class Scratch, class Work, class Take, class Idle>
void ForEachInOrder(size_t count, const Work& work, const Take& take, const Idle& idle,
                    std::chrono::milliseconds pause,
                    size_t windowPerThread = kOrderedWindowPerThread) {
    if (count == 0) return;
    const size_t threads =
        std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), count);
    const size_t window = std::max<size_t>(1, windowPerThread) * threads;
    std::vector<std::optional<R>> slots(window);
    std::mutex mu;
    std::condition_variable readyCv, spaceCv;
    size_t next = 0, taken = 0;
    bool stop = false;
    // Whether the taker sleeps for result `taken`, and how many workers
    // sleep for room in the window: nobody is woken who is not asleep.
    bool takerWaits = false;
    size_t spaceWaiters = 0;
    // A sleeping taker is woken once this many results are ready in a row
    // (or every claimed one is): for files read from the store in
    // microseconds, waking it for each result cost a fifth of the run.
    const size_t wakeRun = std::max<size_t>(1, window / 2);

    const auto worker = [&] {
        Scratch scratch;
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(mu);
                ++spaceWaiters;
                spaceCv.wait(lock, [&] { return stop || next >= count || next < taken + window; });
                --spaceWaiters;
                if (stop || next >= count) return;
                i = next++;
            }
            R r = work(i, scratch);
            bool wake = false;
            {
                std::lock_guard lock(mu);
                slots[i % window] = std::move(r);
                if (takerWaits && slots[taken % window]) {
                    size_t run = 0;
                    while (run < wakeRun && taken + run < next && slots[(taken + run) % window])
                        ++run;
                    wake = run >= wakeRun || taken + run >= next;
                }
            }
            if (wake) readyCv.notify_one();
        }
    };

    std::vector<std::jthread> pool;
    // Destroyed before the pool: stops the workers, which the pool then joins.
    struct StopOnExit {
        std::mutex& mu;
        bool& stop;
        std::condition_variable& cv;
        ~StopOnExit() {
            {
                std::lock_guard lock(mu);
                stop = true;
            }
            cv.notify_all();
        }
    } stopOnExit{mu, stop, spaceCv};
    try {
        for (size_t k = 0; k < threads; ++k) pool.emplace_back(worker);
    } catch (const std::system_error&) {
        // No more threads to be had: go on with those there are.
    }

    if (pool.empty()) {
        Scratch scratch;
        for (size_t i = 0; i < count; ++i) {
            R r = work(i, scratch);
            if (!take(r)) return;
        }
        return;
    }
    // Takes every result that is ready in a row at once, outside the lock.
    std::vector<R> got;
    got.reserve(window);
    for (size_t w = 0; w < count;) {
        bool wakeWorkers = false;
        {
            std::unique_lock lock(mu);
            const auto ready = [&] { return slots[w % window].has_value(); };
            takerWaits = true;
            while (!readyCv.wait_for(lock, pause, ready)) {
                takerWaits = false;
                lock.unlock();
                idle();
                lock.lock();
                takerWaits = true;
            }
            takerWaits = false;
            while (w < count && slots[w % window]) {
                got.push_back(std::move(*slots[w % window]));
                slots[w % window].reset();
                ++w;
            }
            taken = w;
            wakeWorkers = spaceWaiters > 0;
        }
        if (wakeWorkers) spaceCv.notify_all();
        for (R& r : got)
            if (!take(r)) return;
        got.clear();
    }
}

}  // namespace vx
