#pragma once
// Shares a list of independent jobs out over worker threads.

#include <cstddef>
#include <functional>

namespace pw {

// Calls work(index, worker) once for every index in 0..count-1, on `workers`
// threads (worker = 0..workers-1, so each thread can keep its own state).
// The calling thread waits, calling onWait (when given) about every 200 ms.
// An exception thrown by a job is thrown again here once all threads stop.
void runParallel(std::size_t count, int workers, const std::function<void(std::size_t index, int worker)>& work,
                 const std::function<void()>& onWait = {});

// The number of cores (at least 1), the default number of workers.
int coreCount();

}  // namespace pw
