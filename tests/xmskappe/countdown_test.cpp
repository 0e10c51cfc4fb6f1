// The warning's countdown takes its 15 seconds on every kind of BIOS wait:
// AH=86h that waits (CF = 0), one that waits and reports CF = 1 (Bochs),
// none at all; also when midnight falls into it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/bios_waits.h"
#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

class Countdown : public Tool {};

TEST_F(Countdown, CountdownTakesFifteenSecondsOnEveryBios) {
  for (const abtest::BiosWait& b : abtest::kBiosWaits) {
    for (bool midnight : {false, true}) {
      SCOPED_TRACE(std::string(b.name) + (midnight ? ", over midnight" : ""));
      sim::Profile p = machine_with(64512);
      b.apply(&p);
      if (midnight) {
        p.clock.start.hour = 23;
        p.clock.start.minute = 59;
        p.clock.start.second = 52;
      }
      ASSERT_EQ(run(p, {}, keys_for(1)), 0);
      ASSERT_EQ(delays_.size(), 15u);
      // The run's other steps take a few ms of the simulated clock.
      const uint64_t ms = pc().clock.now_ms();
      EXPECT_GE(ms, 15000u - 15 * 55u) << ms << " ms";
      EXPECT_LE(ms, 15000u + 15 * 55u) << ms << " ms";
      ASSERT_EQ(pictures_.size(), 1u);
      EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(64512, 64512))));
      TearDown();
    }
  }
}

}  // namespace
}  // namespace tooltest
