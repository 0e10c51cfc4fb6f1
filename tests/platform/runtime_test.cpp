// The run time on the simulated PC: every service enters the machine
// through its vector table, as on DOS. A hook in front of a vector records
// the calls and hands them on to the machine's own handler.
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/bda.h"
#include "platform/machine.h"
#include "platform/sim/pc.h"
#include "tests/support/bios_waits.h"
#include "tests/support/test_host.h"

namespace {

using platform::CpuRegs;
using platform::FarProc;
using platform::FarPtr;

struct Exit {
  uint8_t code;
};

class RuntimeTest : public ::testing::Test {
 protected:
  explicit RuntimeTest(const sim::Profile& p = sim::Profile()) : pc(p, host), in(pc) {
    host.on_output = [this](char c) { out += c; };
    host.on_fatal = [](const std::string& why) { throw std::runtime_error(why); };
    host.on_exit = [](uint8_t code) { throw Exit{code}; };
  }

  // Points vector n at a hook that records the registers (and the bytes at
  // DS:DX for CX bytes when `with_text`) and then enters the machine's
  // handler the vector had.
  void hook(uint8_t n) {
    const FarProc hook_at = 0x9F000000u | n;
    const FarProc was = platform::interrupt_vector(n);
    pc.mem.wr16(0, static_cast<uint16_t>(n * 4), platform::far_proc_off(hook_at));
    pc.mem.wr16(0, static_cast<uint16_t>(n * 4 + 2), platform::far_proc_seg(hook_at));
    pc.set_handler(hook_at, [this, n, was](CpuRegs& r) {
      Call c{n, r, ""};
      if (n == 0x21 && r.ah() == 0x40) {
        for (uint16_t i = 0; i < r.cx(); ++i) {
          c.text += static_cast<char>(pc.mem.rd8(r.ds, static_cast<uint16_t>(r.dx() + i)));
        }
      }
      calls.push_back(c);
      pc.call(was, r);
    });
  }

  struct Call {
    uint8_t n;
    CpuRegs r;
    std::string text;
  };

  sim::TestHost host;
  sim::Pc pc;
  sim::ScopedInstall in;
  std::string out;
  std::vector<Call> calls;
};

// Output of every kind goes to DOS as AH=40h on handle 1, from a buffer in
// the machine's memory, in pieces the machine can take, and nothing else
// reaches the screen or the listeners.
TEST_F(RuntimeTest, OutputIsDosWriteToHandleOne) {
  hook(0x21);
  std::string big(5000, '.');
  for (size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>('a' + i % 26);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string want;
  } const cases[] = {
      {"rt_putc", [] { platform::rt_putc('Q'); }, "Q"},
      {"rt_puts", [] { platform::rt_puts("Hallo\r\n"); }, "Hallo\r\n"},
      {"rt_put_far near", [] { platform::rt_put_far(FarPtr("nah")); }, "nah"},
      {"rt_write of nothing", [] { platform::rt_write(FarPtr("ab"), 0); }, ""},
      {"rt_write with a zero", [] { platform::rt_write(FarPtr("a\0b"), 3); },
       std::string("a\0b", 3)},
      {"rt_printf", [] { platform::rt_printf("%d-%s-%04X", -7, "x", 0xBEEFu); }, "-7-x-BEEF"},
      {"rt_printf beyond any buffer",
       [&] { platform::rt_printf("<%s|%s>", big.c_str(), big.c_str()); },
       "<" + big + "|" + big + ">"},
      {"rt_puts beyond the transfer buffer", [&] { platform::rt_puts(big.c_str()); }, big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    out.clear();
    calls.clear();
    c.call();
    EXPECT_EQ(out, c.want);
    std::string through_dos;
    for (const Call& k : calls) {
      EXPECT_EQ(k.r.ah(), 0x40);
      EXPECT_EQ(k.r.bx(), 1);
      EXPECT_GE(k.r.cx(), 1);
      EXPECT_LE(k.r.cx(), 64);
      through_dos += k.text;
    }
    EXPECT_EQ(through_dos, c.want);
  }
  out.clear();
  EXPECT_EQ(platform::rt_printf("%s%s", big.c_str(), big.c_str()), 10000) << "the whole length";
}

TEST_F(RuntimeTest, FarTextInTheMachineIsWrittenInPlace) {
  hook(0x21);
  const char text[] = "im DOS-Block";
  for (uint16_t i = 0; i < sizeof text; ++i)
    pc.mem.wr8(0x3000, static_cast<uint16_t>(0x10 + i), text[i]);
  platform::rt_put_far(FarPtr::at(0x3000, 0x10));
  EXPECT_EQ(out, "im DOS-Block");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r.ds, 0x3000);
  EXPECT_EQ(calls[0].r.dx(), 0x10);
}

// A DOS that refuses the write (handle 1 closed) ends the output there.
TEST_F(RuntimeTest, RefusedWriteStopsTheOutput) {
  int tries = 0;
  pc.set_handler(sim::addr::kInt21, [&](CpuRegs& r) {
    ++tries;
    r.carry = true;
    r.set_ax(6);
  });
  platform::rt_puts(std::string(300, 'z').c_str());
  EXPECT_EQ(tries, 1);
  EXPECT_EQ(out, "");
}

TEST_F(RuntimeTest, DelayIsTheBiosWait) {
  hook(0x15);
  const uint64_t t0 = pc.clock.now_ms();
  platform::rt_delay(1500);
  EXPECT_EQ(pc.clock.now_ms() - t0, 1500u + sim::Clock::kPollTickMs)
      << "the BIOS's wait and one reading of the tick count before it";
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r.ah(), 0x86);
  EXPECT_EQ((static_cast<uint32_t>(calls[0].r.cx()) << 16) | calls[0].r.dx(), 1500000u);
  // ES:SI holds a zeroed move table in the machine's memory (DOSBox 0.74).
  for (uint16_t i = 0; i < 48; ++i) {
    ASSERT_EQ(pc.mem.rd8(calls[0].r.es, static_cast<uint16_t>(calls[0].r.esi + i)), 0) << i;
  }
  calls.clear();
  platform::rt_delay(0);
  EXPECT_TRUE(calls.empty());
}

class NoBiosWaitTest : public RuntimeTest {
 protected:
  static sim::Profile no_wait(uint8_t hour, uint8_t minute, uint8_t second) {
    sim::Profile p;
    p.wait_service = false;
    p.clock.start.hour = hour;
    p.clock.start.minute = minute;
    p.clock.start.second = second;
    return p;
  }
  NoBiosWaitTest() : RuntimeTest(no_wait(23, 59, 59)) {}
};

// Without INT 15h AH=86h the delay counts the BIOS's timer ticks (INT 1Ah),
// also across midnight, and leaves DOS the midnight flag it consumed.
TEST_F(NoBiosWaitTest, DelayCountsTimerTicksAcrossMidnight) {
  hook(0x1A);
  const uint64_t t0 = pc.clock.now_ms();
  platform::rt_delay(2000);
  const uint64_t waited = pc.clock.now_ms() - t0;
  EXPECT_GE(waited, 2000u - 55u);
  EXPECT_LE(waited, 2000u + 110u);
  ASSERT_FALSE(calls.empty());
  for (const Call& c : calls) EXPECT_EQ(c.r.ah(), 0x00);
  EXPECT_EQ(pc.mem.bda(platform::bda::kTimerTicks) >> 16, 0u) << "the count started again";
  EXPECT_EQ(pc.mem.bda(platform::bda::kTimerMidnight), 1) << "DOS still sees the new day";
}

// A delay lasts its time on the three kinds of BIOS: one whose AH=86h
// waits (CF = 0), one that waits and still reports CF = 1 (Bochs), one
// without the wait (CF = 1 at once); also when midnight falls into it.
TEST(RuntimeDelayTest, LastsItsTimeWhateverTheBiosWaitReports) {
  struct Start {
    uint8_t hour, minute, second;
  } const starts[] = {{9, 5, 3}, {23, 59, 59}};
  for (const abtest::BiosWait& b : abtest::kBiosWaits) {
    for (const Start& st : starts) {
      for (uint16_t ms : {1000, 100, 2500}) {
        sim::Profile p;
        b.apply(&p);
        p.clock.start.hour = st.hour;
        p.clock.start.minute = st.minute;
        p.clock.start.second = st.second;
        sim::Pc pc(p);
        sim::ScopedInstall in(pc);
        pc.clock.wait_ms(700);  // midnight 300 ms into the delay
        const uint64_t t0 = pc.clock.now_ms();
        platform::rt_delay(ms);
        const uint64_t waited = pc.clock.now_ms() - t0;
        const std::string fall = std::string(b.name) + ", " + std::to_string(ms) + " ms from " +
                                 std::to_string(st.hour) + ":" + std::to_string(st.minute);
        // The tick count: within one tick (54.9 ms) of the time. The
        // simulated count runs on to 1573042 before midnight, three ticks
        // past a BIOS's last (0x1800AF); a wait across midnight that began
        // before them does not count them.
        const uint64_t extra = st.hour == 23 && b.wait_sets_carry ? 3 * 55u : 0u;
        EXPECT_GE(waited, ms - 55u) << fall;
        EXPECT_LE(waited, ms + 56u + extra) << fall;
        if (b.wait_service && !b.wait_sets_carry) {
          EXPECT_LE(waited, ms + 2u) << fall << ": the BIOS's wait alone";
        }
      }
    }
  }
}

TEST_F(RuntimeTest, ExitIsDosFunction4Ch) {
  hook(0x21);
  try {
    platform::rt_exit(42);
    FAIL() << "rt_exit came back";
  } catch (const Exit& e) {
    EXPECT_EQ(e.code, 42);
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r.ax(), 0x4C2A);
}

TEST_F(RuntimeTest, KeyTestAsksTheKeyboardBios) {
  hook(0x16);
  EXPECT_FALSE(platform::rt_kbhit());
  pc.keyboard.push(0x1C0D);
  EXPECT_TRUE(platform::rt_kbhit());
  EXPECT_TRUE(platform::rt_kbhit()) << "the key stays";
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r.ah(), 0x11);
}

}  // namespace

namespace {

// Text output ends lines as a C run time's text mode does; raw output and
// line ends already written as CR LF stay as they are.
TEST_F(RuntimeTest, TextOutputEndsLinesWithCrLf) {
  struct Fall {
    std::vector<std::string> parts;  // written one after another
    std::string expected_value;
  } const cases[] = {
      {{"a\nb"}, "a\r\nb"},
      {{"\n\n"}, "\r\n\r\n"},
      {{"a\r\nb"}, "a\r\nb"},
      {{"a\r", "\nb"}, "a\r\nb"},  // CR at the end of one call, LF at the start of the next
      {{"x", "\n"}, "x\r\n"},
      {{""}, ""},
  };
  for (const Fall& f : cases) {
    out.clear();
    for (const std::string& t : f.parts) platform::rt_put_far(FarPtr(t.c_str()));
    EXPECT_EQ(out, f.expected_value) << "first part: " << f.parts[0];
  }
  out.clear();
  platform::rt_printf("%d\n%s", 7, "z\n");
  EXPECT_EQ(out, "7\r\nz\r\n");
  out.clear();
  platform::rt_write(FarPtr("a\nb"), 3);
  EXPECT_EQ(out, "a\nb");
}

}  // namespace
