#pragma once
// Work posted from outside the frame (SDK callbacks and the like), run at the start of the
// next frame on the game thread. Never runs inside the call that posted it.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainLoopQueue {
 public:
  // Safe to call from any thread.
  void post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
  }
  // Runs what was posted before this call; work posted while draining waits for the next one.
  void drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& work : batch) work();
  }
  bool empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

}  // namespace engine
