#pragma once
// Window tests: a private X server with SDL pointed at it (skipped where Xvfb is not
// installed), and one frame of a world drawn by the viewer and read back as a picture.
#include <gtest/gtest.h>

#include <memory>

#include "engine/viewer/png_io.h"
#include "engine/viewer/viewer.h"
#include "support/xvfb.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace testing_support {

// The window system, the GL driver and the session bus keep allocations of their own until
// the process ends; a test that drives them itself (not through the viewer, which does the
// same) has leak checking look away while this lives.
struct ForeignAllocations {
#if defined(__SANITIZE_ADDRESS__)
  ForeignAllocations() { __lsan_disable(); }
  ~ForeignAllocations() { __lsan_enable(); }
#else
  ForeignAllocations() = default;
#endif
  ForeignAllocations(const ForeignAllocations&) = delete;
  ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(int width = 1920, int height = 1080) : width_(width), height_(height) {}
  // A fixture's own SetUp calls this first and returns if the test was skipped or failed.
  void SetUp() override;
  bool window_ready() const { return !IsSkipped() && !HasFatalFailure(); }

  std::unique_ptr<XvfbDisplay> xvfb_;

 private:
  int width_, height_;
};

// Draws `frames` frames of `world` as `options` say (a screenshot file is made up for it and
// removed) and returns the last one; an empty picture, with the test failed, if it could not.
engine::RgbaImage draw_frames(engine::World& world, engine::ViewerOptions options, int64_t frames = 1);

}  // namespace testing_support
