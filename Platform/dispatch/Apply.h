#pragma once

#include <cstddef>
#include <functional>

namespace dispatch {

// Runs work(0) ... work(count - 1), each once, spread over the calling thread and the
// shared thread pool, and returns when all have returned. The calling thread takes
// indices itself until none are left, so the call ends even when every pool thread is
// busy or the caller is a pool thread itself (nested use does not dead-lock); pool
// threads that start late find nothing to do. Indices run in no fixed order and on any
// thread: work must only read what no one changes meanwhile and write what no other
// index writes. When work throws, the remaining indices still run, and the first
// exception is thrown again on the calling thread.
void apply(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace dispatch
