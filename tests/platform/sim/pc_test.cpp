/*
 * Drives the simulated PC through the platform's service calls and checks the answers in
 * registers, simulated memory and the host's callbacks. Most tests share a fixture that installs
 * its machine, so platform functions that take no machine argument work on the same memory and
 * clock that the test inspects through pc. Some tests with another profile build a machine of
 * their own and call its interrupt directly. Under the fixture a fatal end becomes an exception,
 * while the death tests let a child process end and check its exit code.
 */
#include "platform/sim/pc.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/runtime.h"
#include "tests/support/screen.h"
#include "tests/support/test_host.h"

namespace sim {
namespace {

using platform::CpuRegs;
using platform::FarProc;
using platform::FarPtr;

// A type of its own, so that fatal_of catches just the ends thrown by the host callbacks; any
// other exception passes through it to the test framework.
struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A machine installed for the services, whose fatal ends throw.
class PcTest : public ::testing::Test {
 protected:
  // on_fatal is set in the body, after pc and in are built, so a fatal end while the machine is
  // being constructed would not arrive as a Fatal.
  explicit PcTest(const Profile& p = Profile()) : pc(p, host), in(pc) {
    host.on_fatal = [](const std::string& why) { throw Fatal(why); };
  }
  // Returns the message of the Fatal that ended f, or "" if f returned normally. The throw unwinds
  // out of the middle of the service call, so nothing after that call in f runs.
  std::string fatal_of(const std::function<void()>& f) {
    try {
      f();
    } catch (const Fatal& e) {
      return e.what();
    }
    return "";
  }
  // The order of these members matters: host exists before pc, which is built on it, and
  // destruction runs backwards, so the installation ends while pc is still alive.
  TestHost host;
  Pc pc;
  ScopedInstall in;
};

Profile mouse_profile(bool present) {
  Profile p;
  p.mouse = present;
  return p;
}

TEST_F(PcTest, VectorTablePointsAtTheSimulatedServices) {
  const struct {
    uint8_t n;
    FarProc where;
  } kVectors[] = {{0x10, addr::kInt10}, {0x13, addr::kInt13}, {0x15, addr::kInt15},
                  {0x16, addr::kInt16}, {0x1A, addr::kInt1A}, {0x21, addr::kInt21},
                  {0x2F, addr::kInt2F}, {0x33, addr::kIret},  {0x08, addr::kIret},
                  {0xFF, addr::kIret}};
  for (const auto& v : kVectors) {
    EXPECT_EQ(platform::interrupt_vector(v.n), v.where) << "INT " << std::hex << int(v.n);
    // The vector of INT n is at 0:n*4 with the offset word first, so INT 21h has its offset at
    // 0:0084. The segment word behind it is covered by the comparison above.
    EXPECT_EQ(pc.mem.rd16(0, static_cast<uint16_t>(v.n * 4)), platform::far_proc_off(v.where));
  }
  EXPECT_EQ(pc.mem.rd8(0xFFF53), 0xCF) << "the dummy handler is an IRET";
  EXPECT_EQ(platform::bios_crtc_base(), 0x3D4);
  EXPECT_EQ(pc.mem.bda(bda::kEquipment) & 0x30, 0x20) << "equipment word: 80x25 colour";
}

TEST_F(PcTest, CallIntoNowhereEndsTheRun) {
  EXPECT_EQ(fatal_of([&] {
              CpuRegs r;
              pc.call(0x12345678, r);
            }),
            "call into nowhere at 1234:5678");
  // Through a vector a program set itself.
  pc.mem.wr16(0, 0x60 * 4, 0x0010);
  // The segment goes in the word behind the offset: 60h * 4 = 180h, so the offset is at 0:0180 and
  // the segment at 0:0182. The interrupt then leads to 9000:0010, where no handler is placed.
  pc.mem.wr16(0, 0x60 * 4 + 2, 0x9000);
  EXPECT_EQ(fatal_of([&] {
              CpuRegs r;
              pc.interrupt(0x60, r);
            }),
            "call into nowhere at 9000:0010");
  // The mouse driver's address without a driver.
  EXPECT_EQ(fatal_of([&] {
              CpuRegs r;
              platform::call_vector(addr::kInt33, r);
            }),
            "call into nowhere at C800:0010");
}

TEST_F(PcTest, DummyHandlerChangesNothing) {
  CpuRegs r;
  r.eax = 0x12345678;
  r.ebx = 0x9ABCDEF0;
  r.carry = true;
  r.es = 0x1234;
  pc.interrupt(0x08, r);
  EXPECT_EQ(r.eax, 0x12345678u);
  EXPECT_EQ(r.ebx, 0x9ABCDEF0u);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.es, 0x1234);
}

TEST_F(PcTest, HandlersCanBePlacedAtAnAddress) {
  int calls = 0;
  pc.set_handler(0x90000010, [&](CpuRegs& r) {
    ++calls;
    r.set_ax(0x4242);
  });
  CpuRegs r;
  platform::far_call(0x90000010, r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.ax(), 0x4242);
  // A null handler takes the address out of use again, so the same far call that worked before now
  // ends the run.
  pc.set_handler(0x90000010, nullptr);
  EXPECT_NE(fatal_of([&] { platform::far_call(0x90000010, r); }), "");
}

TEST_F(PcTest, WaitServiceMovesTheClock) {
  uint64_t t0 = pc.clock.now_ms();
  CpuRegs r;
  // AH=86h takes its wait in CX:DX with the high word in CX: 0Fh * 65536 + 4240h = 983,040 +
  // 16,960 microseconds.
  r.set_ax(0x8600);
  r.set_cx(0x000F);
  r.set_dx(0x4240);  // 1,000,000 microseconds
  pc.interrupt(0x15, r);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(pc.clock.now_ms() - t0, 1000u);
  platform::rt_delay(250);
  EXPECT_EQ(pc.clock.now_ms() - t0, 1250u + Clock::kPollTickMs) << "and the tick count read first";
  // The served wait left carry clear in r, so a carry seen after AH=C0h was set by this call.
  r.set_ax(0xC000);
  pc.interrupt(0x15, r);
  EXPECT_TRUE(r.carry);
}

// INT 1Ah AH=00h: ticks since midnight (18.2 per second) in CX:DX and in
// the data area; AL reports a passed midnight once.
TEST(PcTimeOfDayTest, TicksSinceMidnightAndTheMidnightFlag) {
  // The clock starts 10 s before midnight, so the waits of 5 s and 6 s below end on either side of
  // it.
  Profile p;
  p.clock.start.hour = 23;
  p.clock.start.minute = 59;
  p.clock.start.second = 50;
  Pc pc(p);
  // Reads the count and checks it against the data area. Each call also uses up the midnight flag,
  // so the order of the calls decides which one sees AL = 1.
  auto ticks = [&](uint8_t* al) {
    CpuRegs r;
    pc.interrupt(0x1A, r);
    *al = r.al();
    uint32_t t = (static_cast<uint32_t>(r.cx()) << 16) | r.dx();
    EXPECT_EQ(t, pc.mem.bda(bda::kTimerTicks));
    return t;
  };
  uint8_t al = 0;
  const uint32_t before = ticks(&al);
  EXPECT_EQ(al, 0);
  // The timer runs at 1193182 / 65536 = 18.2065 ticks a second, which makes about 1,572,861 ticks
  // for 86,390 s. The tolerance of 1 takes up the rounding.
  EXPECT_NEAR(before, (86400.0 - 10) * 1193182.0 / 65536.0, 1.0);
  pc.clock.wait_ms(5000);
  EXPECT_NEAR(ticks(&al) - before, 91, 1) << "5 s are 91 ticks";
  pc.clock.wait_ms(6000);
  const uint32_t after = ticks(&al);
  EXPECT_EQ(al, 1) << "midnight passed";
  // 11 s after the start it is 1 s past midnight, and the count has begun again from 0: 18 ticks.
  EXPECT_NEAR(after, 18, 1);
  ticks(&al);
  EXPECT_EQ(al, 0) << "reported once";
  EXPECT_LT(after, platform::bda::kTicksPerDay);
}

TEST_F(PcTest, BiosWithoutTheWaitServiceSetsCarry) {
  Profile p;
  p.wait_service = false;
  Pc other(p);
  CpuRegs r;
  r.set_ax(0x8600);
  // 1000 microseconds are 1 ms, so a wait that was carried out in spite of the carry would show as
  // 1 on the clock.
  r.set_dx(1000);
  other.interrupt(0x15, r);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(other.clock.now_ms(), 0u);
}

// Bochs' BIOS: the wait is done, and CF = 1 all the same.
TEST_F(PcTest, BiosWhoseWaitSetsCarry) {
  Profile p;
  p.wait_sets_carry = true;
  Pc other(p);
  CpuRegs r;
  r.set_ax(0x8600);
  r.set_cx(0x0007);
  r.set_dx(0xA120);  // 500,000 microseconds
  other.interrupt(0x15, r);
  // Carry alone does not tell a caller that the wait was refused: here the clock has moved by the
  // full 500 ms.
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(other.clock.now_ms(), 500u);
}

// The host hears of each XMS call that changed the blocks, after it.
TEST_F(PcTest, TheHostSeesEachChangeOfTheXmsBlocks) {
  std::vector<uint8_t> seen;  // the function of each change
  uint8_t now = 0;
  host.on_xms_change = [&](const XmsDriver& x) {
    EXPECT_EQ(&x, &pc.xms);
    seen.push_back(now);
  };
  const auto xms = [&](uint8_t fn, uint32_t edx) {
    CpuRegs r;
    r.set_ax(static_cast<uint16_t>(fn << 8));
    r.edx = edx;
    // The callback is not told which function ran, so the number is noted before the call for it
    // to pick up.
    now = fn;
    pc.call(addr::kXmsEntry, r);
    return r;
  };
  const uint16_t h = xms(0x89, 100).dx();
  xms(0x08, 0);           // a query
  xms(0x0C, h);           // lock
  xms(0x0A, h);           // refused: locked
  xms(0x89, 0xFFFFFFF0);  // refused: too big
  xms(0x0D, h);           // unlock
  xms(0x0A, h);           // free
  // Of seven calls four are reported. The single 0Ah is the second attempt to free the block, as
  // it comes after the unlock 0Dh.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x89, 0x0C, 0x0D, 0x0A}));
}

TEST_F(PcTest, ProgramEndsWithFunction4Ch) {
  // No uint8_t exit code can be -1, so this value would show that the callback never ran.
  int seen = -1;
  host.on_exit = [&](uint8_t code) {
    seen = code;
    throw Fatal("ended");
  };
  CpuRegs r;
  r.set_ax(0x4C07);
  EXPECT_EQ(fatal_of([&] { pc.interrupt(0x21, r); }), "ended");
  EXPECT_EQ(seen, 7);
}

TEST(PcDeathTest, Function4ChEndsTheHostProcessWithItsCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The machine is built inside the statement, so it lives in the child process alone. AL = 5
  // becomes the exit code of that process.
  EXPECT_EXIT(
      {
        Pc pc;
        CpuRegs r;
        r.set_ax(0x4C05);
        pc.interrupt(0x21, r);
      },
      ::testing::ExitedWithCode(5), "");
}

TEST_F(PcTest, StandardOutputGoesToTheDisplayedPage) {
  std::string echo;
  host.on_output = [&](char c) { echo += c; };
  platform::video_select_page(1);
  platform::rt_puts("Hallo ");
  platform::rt_put_far(FarPtr("Welt"));
  platform::rt_printf("\r\n%d-%s", 42, "x");
  EXPECT_TRUE(screen::screen_starts_with(pc, 1, {"Hallo Welt", "42-x"}));
  EXPECT_EQ(screen::row_text(pc, 0, 0), "");
  EXPECT_EQ(echo, "Hallo Welt\r\n42-x");
  // Long output is not cut at the formatting buffer.
  platform::rt_printf("%s", std::string(700, 'y').c_str());
  // The first 16 characters are "Hallo Welt" (10), CR and LF (2) and "42-x" (4).
  EXPECT_EQ(echo.size(), 16u + 700u);
}

TEST_F(PcTest, DosOutputAndVectorFunctions) {
  pc.mem.wr8(0x3000, 0, 'o');
  pc.mem.wr8(0x3000, 1, 'k');
  pc.mem.wr8(0x3000, 2, '$');
  CpuRegs r;
  // AH=09h prints from DS:DX up to the '$', which is not printed itself.
  r.set_ax(0x0900);
  r.ds = 0x3000;
  r.set_dx(0);
  pc.interrupt(0x21, r);
  EXPECT_EQ(screen::row_text(pc, 0, 0), "ok");
  r = CpuRegs();
  // AL carries the interrupt number: 2560h sets vector 60h to DS:DX, and 3560h below reads it back
  // into ES:BX.
  r.set_ax(0x2560);
  r.ds = 0x1234;
  r.set_dx(0x5678);
  pc.interrupt(0x21, r);
  EXPECT_EQ(platform::interrupt_vector(0x60), 0x12345678u);
  r = CpuRegs();
  r.set_ax(0x3560);
  pc.interrupt(0x21, r);
  EXPECT_EQ(r.es, 0x1234);
  EXPECT_EQ(r.bx(), 0x5678);
}

TEST_F(PcTest, VideoStateThroughTheServices) {
  // A near buffer goes through the transfer buffer and comes back whole.
  uint8_t block[64];
  // The filling differs from each value expected below, so the 0 in the last byte proves that the
  // copy back covers all 64 bytes.
  for (uint8_t& b : block) b = 0xEE;
  EXPECT_EQ(platform::video_get_state(FarPtr::of(block)), 0x1B);
  EXPECT_EQ(block[0x04], 3);
  EXPECT_EQ(block[0x22], 25);
  EXPECT_EQ(block[0x3F], 0);
  // A buffer in the machine's memory is filled in place.
  EXPECT_EQ(platform::video_get_state(FarPtr::at(0x2100, 0x0010)), 0x1B);
  EXPECT_EQ(pc.mem.rd8(0x2100, 0x0010 + 0x05), 80);

  platform::video_set_mode(0x03);
  platform::video_load_rom_font(0x12);
  const platform::FarProc int10 = platform::interrupt_vector(0x10);
  platform::video_cursor_call(int10, 0x0200, 0x0200, 0, 0x0A14);  // page 2, row 10, column 20
  platform::video_cursor_call(int10, 0x0100, 0, 0x2607, 0);
  platform::CursorInfo c = platform::video_get_cursor(2);
  EXPECT_EQ(c.row, 10);
  EXPECT_EQ(c.col, 20);
  EXPECT_EQ(c.start, 0x26);
  EXPECT_EQ(c.end, 0x07);
  platform::video_select_page(2);
  platform::VideoModeInfo m = platform::video_get_mode();
  EXPECT_EQ(m.mode, 3);
  EXPECT_EQ(m.columns, 80);
  EXPECT_EQ(m.page, 2);
  platform::video_set_border(9);
  platform::video_set_blink(0);
  EXPECT_EQ(pc.video.border(), 9);
  EXPECT_FALSE(pc.video.blink());
  EXPECT_EQ(pc.video.rows(), 50);
}

class EgaPcTest : public PcTest {
 protected:
  // Static, because the profile is needed for the base class's constructor, before any part of
  // this object exists.
  static Profile ega() {
    Profile p;
    p.video.adapter = VideoAdapter::kEga;
    return p;
  }
  EgaPcTest() : PcTest(ega()) {}
};

TEST_F(EgaPcTest, NearBufferStaysAsItWasWithoutTheService) {
  uint8_t block[64];
  // Each byte holds its own index, so a changed or a shifted byte would both be noticed.
  for (int i = 0; i < 64; ++i) block[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(platform::video_get_state(FarPtr::of(block)), 0x00);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], i);
}

TEST_F(PcTest, MemoryAndClockServices) {
  platform::DosResult d = platform::dos_alloc(0x100);
  ASSERT_FALSE(d.carry);
  EXPECT_EQ(platform::dos_mcb_size(d.ax), 0x100);
  // A block's header is in the paragraph before it, with the size word at offset 3; the service
  // must agree with that memory.
  EXPECT_EQ(platform::dos_mcb_size(pc.dos.psp()), pc.mem.rd16(pc.dos.psp() - 1, 3));
  EXPECT_FALSE(platform::dos_resize(d.ax, 0x80).carry);
  EXPECT_EQ(platform::dos_mcb_size(d.ax), 0x80);
  EXPECT_FALSE(platform::dos_free(d.ax).carry);
  // The CMOS clock through its ports: 09:05:03 in BCD at the start.
  EXPECT_EQ(platform::cmos_read(0x04), 0x09);
  EXPECT_EQ(platform::cmos_read(0x02), 0x05);
  EXPECT_EQ(platform::cmos_read(0x84), 0x09) << "the NMI bit of the index is masked";
}

TEST(PcMouseTest, DriverAnswersOnlyWhenPresent) {
  for (bool present : {false, true}) {
    Pc pc(mouse_profile(present));
    ScopedInstall in(pc);
    EXPECT_EQ(platform::interrupt_vector(0x33), present ? addr::kInt33 : addr::kIret);
    CpuRegs r;
    // The driver answers function 0 with FFFFh in AX. Without one the vector leads to the dummy
    // handler, and AX keeps its 0.
    r.set_ax(0x0000);
    pc.interrupt(0x33, r);
    EXPECT_EQ(r.ax(), present ? 0xFFFF : 0x0000);
    platform::mouse_show();
    platform::mouse_hide();
    platform::mouse_hide();
    platform::mouse_show();
    platform::mouse_set_page(3);
    EXPECT_EQ(pc.mouse.show_calls(), present ? 2 : 0);
    EXPECT_EQ(pc.mouse.hide_calls(), present ? 2 : 0);
    EXPECT_EQ(pc.mouse.page(), present ? 3 : 0);
    // The level starts at -1 and the calls above balance: 0, -1, -2, -1. One more show brings it
    // to 0, where the cursor is visible.
    EXPECT_EQ(pc.mouse.cursor_level(), present ? -1 : -1);
    platform::mouse_show();
    EXPECT_EQ(pc.mouse.visible(), present);
  }
}

TEST(PcDefaultTest, DefaultMachineIsMadeOnFirstUseAndProfileCanChange) {
  // With no machine installed, the services fall back to the default one, which is built from the
  // default profile.
  install(nullptr);
  Profile mono;
  mono.video.adapter = VideoAdapter::kVgaMono;
  set_default_profile(mono);
  EXPECT_EQ(platform::bios_crtc_base(), 0x3B4);
  EXPECT_EQ(&current(), &current());
  // The new profile takes effect although a default machine was already in use, and later tests in
  // this process get a colour machine again.
  set_default_profile(Profile());
  EXPECT_EQ(platform::bios_crtc_base(), 0x3D4);
  EXPECT_EQ(platform::video_get_mode().mode, 3);
  // The default machine's memory is what far pointers reach.
  EXPECT_EQ(bda::get(bda::kVideoMode), 3);
}

TEST(PcDefaultTest, DestroyedMachineIsUninstalled) {
  {
    Pc pc;
    install(&pc);
    pc.mem.wr8(0x40, 0xF0, 0x5A);
    EXPECT_EQ(FarPtr::at(0x40, 0xF0).get8(), 0x5A);
  }
  // pc went out of scope while installed, so current() must now refer to a live machine, not to
  // the destroyed one.
  EXPECT_NE(&current(), nullptr);
  EXPECT_EQ(platform::video_get_mode().columns, 80);
}

TEST(PcDeathTest, FatalWithoutHandlerExitsWithMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The last argument is matched against what the child writes to standard error.
  EXPECT_EXIT(
      {
        Pc pc;
        pc.fatal("call into nowhere at 1234:5678");
      },
      ::testing::ExitedWithCode(3), "simulated PC: call into nowhere at 1234:5678");
}

}  // namespace
}  // namespace sim
