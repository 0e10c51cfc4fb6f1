/*
 * Checks how simulated time passes, first on a clock alone and then through the machine's
 * interrupts. In virtual time only waits and polls move the clock; after set_real_time it follows
 * real time and leaves waits to the host. The test host's callbacks record polls, waits and
 * entries into the machine, which is how the tests see what reached the host. Callbacks are set
 * after the clock or machine is built but before the calls they should observe.
 */
#include "platform/sim/clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine.h"
#include "platform/sim/pc.h"
#include "tests/support/test_host.h"

namespace sim {
namespace {

using platform::CpuRegs;

// Fields not set here keep the profile's defaults, and the tests count on one of them: a clock
// built from this profile starts in virtual time.
ClockProfile at(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
  ClockProfile p;
  p.start.year = y;
  p.start.month = mo;
  p.start.day = d;
  p.start.hour = h;
  p.start.minute = mi;
  p.start.second = s;
  return p;
}

TEST(ClockTest, VirtualTimeMovesOnlyByWaitsAndPolls) {
  TestHost host;
  Clock c(at(1999, 12, 31, 23, 59, 58), host);
  int polls = 0;
  host.on_poll = [&] { ++polls; };
  host.on_wait = [](uint64_t) { ADD_FAILURE() << "a virtual wait is no real one"; };
  EXPECT_TRUE(c.is_virtual());
  c.wait_ms(1500);
  EXPECT_EQ(c.now_ms(), 1500u);
  c.poll();
  EXPECT_EQ(c.now_ms(), 1500u + Clock::kPollTickMs);
  EXPECT_EQ(polls, 1) << "polls are seen in virtual time too";
  // From 23:59:58 the two waits add 1999 ms, 1 ms short of midnight. The poll's tick carries the
  // clock over it, and day, month and year have to roll together.
  c.wait_ms(499);
  const DateTime t = c.now();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
}

TEST(ClockTest, RealTimeGoesOnFromTheVirtualMoment) {
  TestHost host;
  Clock c(at(2024, 2, 29, 12, 0, 0), host);
  c.wait_ms(90 * 1000);  // virtual: 12:01:30
  c.set_real_time();
  EXPECT_FALSE(c.is_virtual());
  const uint64_t t0 = c.now_ms();
  EXPECT_GE(t0, 90u * 1000u) << "no jump back";
  EXPECT_LT(t0, 90u * 1000u + 60u * 1000u) << "no jump ahead";
  const DateTime d = c.now();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29) << "the simulated date, not the host's";
  EXPECT_EQ(d.hour, 12);
  EXPECT_EQ(d.minute, 1);

  // A real wait is passed by the host with its length; polls no longer
  // move the time by a tick.
  std::vector<uint64_t> waits;
  // The callback only records the length and returns at once. A clock that added the wait itself
  // would be 15 seconds ahead in the check below.
  host.on_wait = [&](uint64_t ms) { waits.push_back(ms); };
  c.wait_ms(15000);
  EXPECT_EQ(waits, std::vector<uint64_t>{15000});
  EXPECT_LT(c.now_ms() - t0, 15000u) << "the host passes the time, the clock only follows";
  c.set_real_time();  // already real: no change
  EXPECT_FALSE(c.is_virtual());
}

TEST(ClockTest, RealTimeFromPowerOnWithTheHostDateOrAGivenOne) {
  ClockProfile p = at(1995, 8, 24, 8, 0, 0);
  p.virtual_time = false;
  p.host_date = false;
  Clock given(p);
  EXPECT_FALSE(given.is_virtual());
  EXPECT_EQ(given.now().year, 1995);
  EXPECT_EQ(given.now().month, 8);

  p.host_date = true;
  Clock host(p);
  // Only a lower bound is possible, since the date depends on the machine running the test.
  EXPECT_GE(host.now().year, 2024) << "the host's date";
}

TEST(ClockTest, WaitServiceAndTimeOfDayReachTheHost) {
  Profile prof;
  prof.clock = at(1999, 12, 24, 9, 0, 0);
  TestHost host;
  Pc pc(prof, host);
  pc.clock.set_real_time();
  std::vector<uint64_t> waits;
  int polls = 0;
  host.on_wait = [&](uint64_t ms) { waits.push_back(ms); };
  host.on_poll = [&] { ++polls; };
  CpuRegs r;
  r.set_ax(0x8600);
  // CX:DX is the wait in microseconds: 000F4240h is 1,000,000, which reaches the host as 1000 ms.
  r.set_cx(0x000F);
  r.set_dx(0x4240);  // 1,000,000 us
  pc.interrupt(0x15, r);
  EXPECT_FALSE(r.carry);
  // Fresh registers keep the calls apart: a CX still at 000Fh would add 983,040 us to the short
  // wait.
  r = CpuRegs();
  r.set_ax(0x8600);
  r.set_dx(1500);  // 1.5 ms: rounded up
  pc.interrupt(0x15, r);
  EXPECT_EQ(waits, (std::vector<uint64_t>{1000, 2}));
  r = CpuRegs();
  r.set_ax(0x0000);
  pc.interrupt(0x1A, r);
  r = CpuRegs();
  r.set_ax(0x1100);
  pc.interrupt(0x16, r);
  // Counting began before the two waits, so exactly 2 also means that they did not poll.
  EXPECT_EQ(polls, 2) << "time of day and keyboard check are polls";
}

TEST(PcHostTest, EveryCallIntoTheMachineIsSeen) {
  TestHost host;
  Pc pc(host);
  int calls = 0;
  host.on_entered = [&] { ++calls; };
  CpuRegs r;
  r.set_ax(0x0F00);
  pc.interrupt(0x10, r);
  r.set_ax(0x4300);
  pc.interrupt(0x2F, r);
  pc.interrupt(0x60, r);  // the BIOS's dummy handler
  // The exact count means one notice per interrupt, even where the vector leads only to a dummy
  // handler.
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace sim
