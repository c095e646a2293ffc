#pragma once
// The bench's frame probe: wall time per section of the world's frame, summed over the frames
// it sees, with the physics step split by service.
#include <array>
#include <chrono>
#include <map>

#include "engine/core/frame_probe.h"

namespace bench {

class SectionTimer : public engine::FrameProbe {
 public:
  void section(engine::FrameSection s, const engine::WorldService* service) override {
    const auto now = Clock::now();
    close(now);
    current_ = s;
    service_ = service;
    open_ = true;
  }
  void frame_end() override {
    close(Clock::now());
    open_ = false;
  }
  void reset() {
    totals_.fill(0);
    services_.clear();
  }
  // Milliseconds spent in a section (all services together for PhysicsService).
  double ms(engine::FrameSection s) const { return totals_[size_t(s)]; }
  double service_ms(const engine::WorldService* service) const {
    auto it = services_.find(service);
    return it == services_.end() ? 0.0 : it->second;
  }

 private:
  using Clock = std::chrono::steady_clock;
  void close(Clock::time_point now) {
    if (!open_) {
      last_ = now;
      return;
    }
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    totals_[size_t(current_)] += ms;
    if (current_ == engine::FrameSection::PhysicsService) services_[service_] += ms;
    last_ = now;
  }
  std::array<double, engine::kFrameSectionCount> totals_{};
  std::map<const engine::WorldService*, double> services_;
  engine::FrameSection current_ = engine::FrameSection::Queue;
  const engine::WorldService* service_ = nullptr;
  Clock::time_point last_;
  bool open_ = false;
};

}  // namespace bench
