#pragma once

#include <cstddef>
#include <functional>

namespace dispatch {

// The number of cores the calling thread may run on (its affinity, as `taskset` sets it),
// at least 1.
std::size_t usableCoreCount();

// Runs work(0) ... work(count - 1), each once, spread over the calling thread and the
// shared thread pool, and returns when all have returned. The calling thread takes
// indices itself until none are left, so the call ends even when every pool thread is
// busy or the caller is a pool thread itself (nested use does not dead-lock); pool
// threads that start late find nothing to do. Indices run in no fixed order and on any
// thread: work must only read what no one changes meanwhile and write what no other
// index writes. When work throws, the remaining indices still run, and the first
// exception is thrown again on the calling thread. Pool threads help only on the cores the
// caller may use besides its own: on one core everything runs on the caller.
void apply(std::size_t count, const std::function<void(std::size_t)>& work);

// apply() for work whose input the calling thread makes: produce(0) ... produce(count - 1)
// run on the calling thread, in that order, and work(i) runs once produce(i) has returned,
// spread over the shared thread pool while the caller goes on producing, and over the
// caller once it is done (on one core, each index is worked right after it is produced).
// Returns when every index has been worked. For input only the
// calling thread may read (objects of the main thread), so that the pool works while it
// is read. work(i) may read what produce(0) ... produce(i) wrote. When produce throws, no
// further index is produced or worked, and the exception is thrown again once the work
// under way has ended; when work throws, as apply().
void applyAsProduced(std::size_t count, const std::function<void(std::size_t)>& produce,
                     const std::function<void(std::size_t)>& work);

}  // namespace dispatch
