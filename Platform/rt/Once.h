#pragma once

#include <atomic>
#include <functional>
#include <mutex>

namespace rt {

// A once-guard: the first call of run() executes its function, every later call
// (from any thread) does nothing and returns after the first one has finished.
class Once {
  public:
    void run(const std::function<void()>& fn) { std::call_once(flag_, fn); }

  private:
    std::once_flag flag_;
};

}  // namespace rt
