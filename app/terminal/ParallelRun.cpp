/*
 * Runs indexed jobs on a pool of threads that each take the next index from a shared atomic
 * counter, while the calling thread waits in 200 ms steps and calls onWait between them.
 */
#include "ParallelRun.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace pw {

int coreCount()
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(n);
}

void runParallel(std::size_t count, int workers, const std::function<void(std::size_t, int)>& work,
                 const std::function<void()>& onWait)
{
    if (count == 0)
        return;
    // At least one thread and at most count threads are started, e.g. 8 workers and 3 jobs start
    // 3.
    const int threads = int(std::min<std::size_t>(std::size_t(workers < 1 ? 1 : workers), count));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::condition_variable finished;
    int running = threads;
    std::exception_ptr firstError;

    const auto worker = [&](int id) {
        try {
            // Once any job throws, the other threads take no new indices; only the first exception
            // is kept.
            for (std::size_t i = next++; i < count && !failed; i = next++)
                work(i, id);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!firstError)
                firstError = std::current_exception();
            failed = true;
        }
        std::lock_guard lock(mutex);
        --running;
        finished.notify_all();
    };

    std::vector<std::thread> pool;
    pool.reserve(std::size_t(threads));
    for (int id = 0; id < threads; ++id)
        pool.emplace_back(worker, id);
    {
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; })) {
            if (onWait) {
                // onWait runs with the mutex released, so workers can still mark themselves
                // finished meanwhile.
                lock.unlock();
                onWait();
                lock.lock();
            }
        }
    }
    for (std::thread& t : pool)
        t.join();
    if (firstError)
        std::rethrow_exception(firstError);
}

}  // namespace pw
