#pragma once
// How a traced value that may change every frame is written: its first change at once, then
// nothing while it keeps changing (a fade) until it holds still, when its settled value is
// written; with an interval of N frames also every N frames while it changes.
#include <cstdint>

namespace engine {

template <typename V>
class TraceRamp {
 public:
  // Looks at the value of this frame; true when it is to be written now.
  bool update(const V& value, uint64_t frame, int every) {
    if (!seen_) {
      seen_ = true;
      last_ = value;
      return false;
    }
    if (!(value == last_)) {
      last_ = value;
      if (!moving_) {
        moving_ = true;
        written_ = frame;
        return true;
      }
      if (every > 0 && frame - written_ >= uint64_t(every)) {
        written_ = frame;
        pending_ = false;
        return true;
      }
      pending_ = true;
      return false;
    }
    const bool settle = moving_ && pending_;
    moving_ = false;
    pending_ = false;
    return settle;
  }
  // The first look takes this value as the one before (a source seen for the first time
  // already playing at a volume is not a change of volume).
  const V& value() const { return last_; }

 private:
  V last_{};
  uint64_t written_ = 0;
  bool seen_ = false;
  bool moving_ = false;
  bool pending_ = false;
};

}  // namespace engine
