#include "platform/sim/xms.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <memory>
#include <string>

#include "platform/sim/pc.h"

namespace sim {
namespace {

using platform::CpuRegs;

constexpr uint32_t k1020Mb = 0xFF000;  // the tool's default target, KB

// A far call to the driver with the registers the tool loads: BL cleared
// first; `bl` lets a test see whether the driver writes BL.
CpuRegs xcall(XmsDriver& x, uint8_t ah, uint32_t edx = 0, uint8_t bl = 0, uint32_t ebx = 0) {
  CpuRegs r;
  r.ebx = ebx ? ebx : bl;  // EBX carries a size (8Fh) or just BL
  r.edx = edx;
  r.set_ah(ah);
  x.call(r);
  return r;
}

XmsProfile with_free(uint32_t kb) {
  XmsProfile p;
  p.free_kb = kb;
  return p;
}

class XmsTest : public ::testing::Test {
 protected:
  Memory mem;
};

TEST_F(XmsTest, MultiplexFindsTheDriver) {
  XmsDriver x(mem, XmsProfile());
  CpuRegs r;
  r.eax = 0x4300;
  x.multiplex(r);
  EXPECT_EQ(r.al(), 0x80);
  r = CpuRegs();
  r.eax = 0x4310;
  x.multiplex(r);
  EXPECT_EQ(r.es, addr::kXmsEntry >> 16);
  EXPECT_EQ(r.bx(), addr::kXmsEntry & 0xFFFF);
  r = CpuRegs();
  r.eax = 0x4A10;  // someone else's multiplex function
  r.ebx = 0x1234;
  x.multiplex(r);
  EXPECT_EQ(r.eax, 0x4A10u);
  EXPECT_EQ(r.ebx, 0x1234u);
}

TEST_F(XmsTest, WithoutDriverTheMultiplexLeavesAx) {
  XmsProfile p;
  p.installed = false;
  XmsDriver x(mem, p);
  EXPECT_FALSE(x.installed());
  for (uint16_t ax : {0x4300, 0x4310}) {
    CpuRegs r;
    r.eax = ax;
    x.multiplex(r);
    EXPECT_EQ(r.ax(), ax);
    EXPECT_EQ(r.es, 0);
    EXPECT_EQ(r.bx(), 0);
  }
}

TEST_F(XmsTest, Version) {
  struct Case {
    uint16_t version, revision;
    bool hma;
  };
  for (const Case& k : {Case{0x0300, 0x0301, true}, Case{0x0200, 0x0270, false}}) {
    XmsProfile p;
    p.version = k.version;
    p.revision = k.revision;
    p.hma = k.hma;
    XmsDriver x(mem, p);
    CpuRegs r = xcall(x, 0x00);
    EXPECT_EQ(r.ax(), k.version);
    EXPECT_EQ(r.bx(), k.revision);
    EXPECT_EQ(r.dx(), k.hma ? 1 : 0);
  }
}

TEST_F(XmsTest, FreeMemoryQueries) {
  struct Case {
    uint32_t free_kb;
    uint16_t ax08;  // 08h caps at 64 MB - 1 KB
    uint8_t bl;
    uint32_t ecx;  // highest address of extended memory
  };
  const Case cases[] = {
      {0, 0, 0xA0, 0x10FFFF},
      {1, 1, 0, 0x1103FF},
      {64512, 64512, 0, 0x400FFFF},  // DOSBox's default machine
      {65535, 0xFFFF, 0, 0x410FBFF},
      {65536, 0xFFFF, 0, 0x410FFFF},
      {k1020Mb, 0xFFFF, 0, 0x3FD0FFFF},
      {2097152, 0xFFFF, 0, 0x8010FFFF},
      {0x3FFFFF, 0xFFFF, 0, 0xFFFFFFFF},  // 4 GiB - 1 KiB: the end lies beyond 4 GiB
  };
  for (const Case& k : cases) {
    XmsDriver x(mem, with_free(k.free_kb));
    CpuRegs r = xcall(x, 0x08, 0, 0x55);
    EXPECT_EQ(r.eax, k.ax08) << k.free_kb;
    EXPECT_EQ(r.edx, k.ax08) << k.free_kb;
    EXPECT_EQ(r.bl(), k.bl) << k.free_kb;
    r = xcall(x, 0x88, 0, 0x55);
    EXPECT_EQ(r.eax, k.free_kb);
    EXPECT_EQ(r.edx, k.free_kb);
    EXPECT_EQ(r.ecx, k.ecx) << k.free_kb;
    EXPECT_EQ(r.bl(), k.bl) << k.free_kb;
  }
}

TEST_F(XmsTest, Xms2DriverLacksThe8xFunctions) {
  XmsProfile p = with_free(2097152);
  p.version = 0x0200;
  XmsDriver x(mem, p);
  for (uint8_t fn : {0x88, 0x89, 0x8E, 0x8F}) {
    CpuRegs r = xcall(x, fn, fn == 0x89 ? k1020Mb : 0);
    EXPECT_EQ(r.eax, 0u) << std::hex << int(fn);  // the tool cleared EAX: stays 0
    EXPECT_EQ(r.bl(), 0x80) << std::hex << int(fn);
  }
  EXPECT_TRUE(x.handle_list().empty());
  CpuRegs r = xcall(x, 0x08);
  EXPECT_EQ(r.ax(), 0xFFFF);
  EXPECT_EQ(r.bl(), 0);
}

TEST_F(XmsTest, UnknownFunction) {
  XmsDriver x(mem, XmsProfile());
  for (uint8_t fn : {0x0B, 0x13, 0x42, 0x90, 0xFF}) {
    CpuRegs r = xcall(x, fn);
    EXPECT_EQ(r.ax(), 0) << std::hex << int(fn);
    EXPECT_EQ(r.bl(), 0x80) << std::hex << int(fn);
  }
}

// The tool's reservation: target block, query again, largest block, lock it,
// free the target block.
TEST_F(XmsTest, ReservationSequence) {
  XmsDriver x(mem, with_free(2097152));
  CpuRegs r = xcall(x, 0x89, k1020Mb, 0x55);
  ASSERT_EQ(r.ax(), 1);
  EXPECT_EQ(r.bl(), 0);  // DOSBox writes the result code 0 into BL
  const uint16_t a = r.dx();

  r = xcall(x, 0x88);
  EXPECT_EQ(r.eax, 2097152u - k1020Mb);
  EXPECT_EQ(r.edx, 2097152u - k1020Mb);
  const uint32_t largest = r.eax;

  r = xcall(x, 0x89, largest);
  ASSERT_EQ(r.ax(), 1);
  const uint16_t b = r.dx();
  EXPECT_NE(a, b);
  EXPECT_EQ(xcall(x, 0x88).eax, 0u);
  EXPECT_EQ(xcall(x, 0x88).bl(), 0xA0);

  r = xcall(x, 0x0C, b);
  ASSERT_EQ(r.ax(), 1);
  const uint32_t linear = (static_cast<uint32_t>(r.dx()) << 16) | r.bx();
  EXPECT_EQ(linear, 0x110000u + k1020Mb * 1024);
  EXPECT_EQ(r.bl(), linear & 0xFF);  // BL is part of the address now

  r = xcall(x, 0x0A, a, 0x55);
  EXPECT_EQ(r.ax(), 1);
  EXPECT_EQ(r.bl(), 0);

  r = xcall(x, 0x88);
  EXPECT_EQ(r.eax, k1020Mb);
  EXPECT_EQ(r.edx, k1020Mb);
  EXPECT_EQ(xcall(x, 0x08).ax(), 0xFFFF);
  ASSERT_EQ(x.handle_list().size(), 1u);
  EXPECT_EQ(x.handle_list()[0].handle, b);
  EXPECT_EQ(x.handle_list()[0].locks, 1);
}

TEST_F(XmsTest, HandleErrors) {
  XmsDriver x(mem, with_free(4096));
  const uint16_t h = xcall(x, 0x89, 100).dx();
  const uint16_t gone = xcall(x, 0x89, 100).dx();
  ASSERT_EQ(xcall(x, 0x0A, gone).ax(), 1);
  struct Case {
    uint8_t fn;
    uint16_t handle;
    uint8_t bl;
  };
  const Case cases[] = {
      {0x0A, 0, 0xA2},    {0x0A, 999, 0xA2},  {0x0A, gone, 0xA2}, {0x0C, 0, 0xA2},
      {0x0C, gone, 0xA2}, {0x0D, gone, 0xA2}, {0x0E, gone, 0xA2}, {0x8E, 0xFFFF, 0xA2},
      {0x0F, gone, 0xA2}, {0x0D, h, 0xAA},  // not locked
  };
  for (const Case& k : cases) {
    CpuRegs r = xcall(x, k.fn, k.handle);
    EXPECT_EQ(r.ax(), 0) << std::hex << int(k.fn) << " " << k.handle;
    EXPECT_EQ(r.bl(), k.bl) << std::hex << int(k.fn) << " " << k.handle;
  }
}

TEST_F(XmsTest, LockedBlockCannotBeFreedUntilUnlocked) {
  XmsDriver x(mem, with_free(4096));
  const uint16_t h = xcall(x, 0x89, 100).dx();
  ASSERT_EQ(xcall(x, 0x0C, h).ax(), 1);
  ASSERT_EQ(xcall(x, 0x0C, h).ax(), 1);
  CpuRegs r = xcall(x, 0x0A, h);
  EXPECT_EQ(r.ax(), 0);
  EXPECT_EQ(r.bl(), 0xAB);
  r = xcall(x, 0x0F, h, 0, 50);  // nor resized
  EXPECT_EQ(r.bl(), 0xAB);
  ASSERT_EQ(xcall(x, 0x0D, h).ax(), 1);
  EXPECT_EQ(xcall(x, 0x0A, h).bl(), 0xAB);  // still locked once
  ASSERT_EQ(xcall(x, 0x0D, h).ax(), 1);
  EXPECT_EQ(xcall(x, 0x0A, h).ax(), 1);
  EXPECT_EQ(x.free_kb(), 4096u);
}

TEST_F(XmsTest, LockCountOverflow) {
  XmsDriver x(mem, with_free(4096));
  const uint16_t h = xcall(x, 0x89, 1).dx();
  for (int i = 0; i < 255; ++i) ASSERT_EQ(xcall(x, 0x0C, h).ax(), 1) << i;
  CpuRegs r = xcall(x, 0x0C, h);
  EXPECT_EQ(r.ax(), 0);
  EXPECT_EQ(r.bl(), 0xAC);
  r = xcall(x, 0x0E, h);
  EXPECT_EQ(r.bh(), 255);
}

TEST_F(XmsTest, AllocationLimits) {
  struct Case {
    const char* what;
    uint32_t free_kb;
    uint32_t request;
    bool ok;
    uint8_t bl;
  };
  const Case cases[] = {
      {"zero-length block, memory free", 1024, 0, true, 0},
      {"zero-length block, nothing free", 0, 0, true, 0},
      {"1 KB, nothing free", 0, 1, false, 0xA0},
      {"all", 1024, 1024, true, 0},
      {"one more than all", 1024, 1025, false, 0xA0},
      {"4 GiB - 1 KiB, all of it", 0x3FFFFF, 0x3FFFFF, true, 0},
      {"above 64 MB needs 89h", 2097152, 2000000, true, 0},
  };
  for (const Case& k : cases) {
    XmsDriver x(mem, with_free(k.free_kb));
    CpuRegs r = xcall(x, 0x89, k.request);
    EXPECT_EQ(r.ax(), k.ok ? 1 : 0) << k.what;
    EXPECT_EQ(r.bl(), k.bl) << k.what;
    if (k.ok) {
      EXPECT_NE(r.dx(), 0) << k.what;
      EXPECT_EQ(x.free_kb(), k.free_kb - k.request) << k.what;
    } else {
      EXPECT_EQ(r.dx(), 0) << k.what;
      EXPECT_EQ(x.free_kb(), k.free_kb) << k.what;
    }
  }
}

TEST_F(XmsTest, SixteenBitAllocationUsesDxOnly) {
  XmsDriver x(mem, with_free(200000));
  CpuRegs r = xcall(x, 0x09, 0x00010010);  // EDX upper half is not part of the size
  ASSERT_EQ(r.ax(), 1);
  EXPECT_EQ(x.free_kb(), 200000u - 0x10);
}

TEST_F(XmsTest, HandlesRunOut) {
  XmsProfile p = with_free(100);
  p.table_entries = 4;  // handles 1..3
  XmsDriver x(mem, p);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(xcall(x, 0x89, 0).ax(), 1);
  CpuRegs r = xcall(x, 0x89, 0);
  EXPECT_EQ(r.ax(), 0);
  EXPECT_EQ(r.bl(), 0xA1);
  r = xcall(x, 0x8E, 1);
  EXPECT_EQ(r.cx(), 0);  // free handles
}

TEST_F(XmsTest, FragmentedMemory) {
  XmsProfile p;
  p.layout = {{1000, false, 0}, {500, true, 1}, {3000, false, 0}, {200, true, 0}, {2000, false, 0}};
  XmsDriver x(mem, p);
  EXPECT_EQ(x.total_kb(), 6700u);
  CpuRegs r = xcall(x, 0x88);
  EXPECT_EQ(r.eax, 3000u);
  EXPECT_EQ(r.edx, 6000u);
  r = xcall(x, 0x08);
  EXPECT_EQ(r.ax(), 3000);
  EXPECT_EQ(r.dx(), 6000);

  // The other programs' blocks hold handles 1 and 2; the first is locked.
  const std::vector<XmsHandleInfo> others = x.handle_list();
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(others[0].handle, 1);
  EXPECT_EQ(others[0].locks, 1);
  EXPECT_EQ(others[0].linear, 0x110000u + 1000 * 1024);
  EXPECT_EQ(xcall(x, 0x0A, 1).bl(), 0xAB);

  // Best fit, as DOSBox places blocks.
  struct Step {
    uint32_t kb;
    uint32_t at_kb;
  };
  for (const Step& s : {Step{1500, 4700}, Step{900, 0}, Step{2999, 1500}, Step{500, 6200}}) {
    r = xcall(x, 0x89, s.kb);
    ASSERT_EQ(r.ax(), 1) << s.kb;
    r = xcall(x, 0x0C, r.dx());
    EXPECT_EQ((static_cast<uint32_t>(r.dx()) << 16 | r.bx()), 0x110000u + s.at_kb * 1024) << s.kb;
  }
  EXPECT_EQ(x.free_kb(), 6000u - 1500 - 900 - 2999 - 500);
  EXPECT_EQ(x.largest_kb(), 100u);
}

TEST_F(XmsTest, SixteenBitQueryCapsLargestAndTotalSeparately) {
  struct Case {
    uint32_t first, second;
    uint16_t ax, dx;
  };
  for (const Case& k : {Case{70000, 100, 0xFFFF, 0xFFFF}, Case{30000, 40000, 40000, 0xFFFF},
                        Case{30000, 30000, 30000, 60000}}) {
    XmsProfile p;
    p.layout = {{k.first, false, 0}, {10, true, 0}, {k.second, false, 0}};
    XmsDriver x(mem, p);
    CpuRegs r = xcall(x, 0x08);
    EXPECT_EQ(r.ax(), k.ax) << k.first << "+" << k.second;
    EXPECT_EQ(r.dx(), k.dx) << k.first << "+" << k.second;
    EXPECT_EQ(xcall(x, 0x88).edx, k.first + k.second);
  }
}

TEST_F(XmsTest, HandleInformation) {
  XmsProfile p = with_free(200000);
  p.table_entries = 10;
  XmsDriver x(mem, p);
  const uint16_t h = xcall(x, 0x89, 70000).dx();
  xcall(x, 0x0C, h);
  CpuRegs r = xcall(x, 0x8E, h);
  EXPECT_EQ(r.ax(), 1);
  EXPECT_EQ(r.bh(), 1);
  EXPECT_EQ(r.cx(), 8);
  EXPECT_EQ(r.edx, 70000u);
  r = xcall(x, 0x0E, h);
  EXPECT_EQ(r.ax(), 1);
  EXPECT_EQ(r.bh(), 1);
  EXPECT_EQ(r.bl(), 8);
  EXPECT_EQ(r.edx, 70000u & 0xFFFF);  // DOSBox: the low word
}

TEST_F(XmsTest, Resize) {
  XmsDriver x(mem, with_free(1000));
  const uint16_t a = xcall(x, 0x89, 100).dx();
  const uint16_t b = xcall(x, 0x89, 100).dx();
  ASSERT_EQ(xcall(x, 0x0F, a, 0, 50).ax(), 1);   // shrink in place
  ASSERT_EQ(xcall(x, 0x8F, a, 0, 100).ax(), 1);  // and grow back
  ASSERT_EQ(xcall(x, 0x8F, a, 0, 300).ax(), 1);  // moves: b is in the way
  EXPECT_EQ(x.handle_list()[0].offset_kb, 200u);
  ASSERT_EQ(xcall(x, 0x8F, b, 0, 200).ax(), 1);  // too big for its place: to the best hole
  EXPECT_EQ(x.handle_list()[1].offset_kb, 0u);
  CpuRegs r = xcall(x, 0x8F, b, 0, 801);
  EXPECT_EQ(r.bl(), 0xA0);
  EXPECT_EQ(x.handle_list()[1].size_kb, 200u);
  EXPECT_EQ(x.free_kb(), 1000u - 300 - 200);
}

TEST_F(XmsTest, StateSurvivesANewDriver) {
  XmsProfile p = with_free(2097152);
  uint16_t locked;
  // The next run on the same PC: a new driver resumes the state.
  auto next = [&p](const XmsDriver& before) {
    p.resume = true;
    p.saved = before.state();
  };
  {
    XmsDriver first(mem, p);
    const uint16_t a = xcall(first, 0x89, k1020Mb).dx();
    locked = xcall(first, 0x89, xcall(first, 0x88).eax).dx();
    ASSERT_EQ(xcall(first, 0x0C, locked).ax(), 1);
    ASSERT_EQ(xcall(first, 0x0A, a).ax(), 1);
    next(first);
  }
  p.free_kb = 5;  // not used: the saved PC keeps its memory
  XmsDriver second(mem, p);
  EXPECT_EQ(second.total_kb(), 2097152u);
  EXPECT_EQ(xcall(second, 0x88).eax, k1020Mb);
  ASSERT_EQ(second.handle_list().size(), 1u);
  EXPECT_EQ(second.handle_list()[0].handle, locked);
  EXPECT_EQ(second.handle_list()[0].locks, 1);
  EXPECT_EQ(xcall(second, 0x0A, locked).bl(), 0xAB);
  // A second reservation run takes the next block.
  const uint16_t a = xcall(second, 0x89, 512 * 1024).dx();
  const uint16_t b = xcall(second, 0x89, xcall(second, 0x88).eax).dx();
  xcall(second, 0x0C, b);
  xcall(second, 0x0A, a);
  next(second);
  XmsDriver third(mem, p);
  EXPECT_EQ(xcall(third, 0x88).eax, 512u * 1024);
  EXPECT_EQ(third.handle_list().size(), 2u);
}

TEST_F(XmsTest, TheStateHoldsEveryBlockAndEachChangeIsAnnounced) {
  XmsProfile p;
  p.layout = {{1000, false, 0}, {500, true, 3}, {3000, false, 0}};
  XmsDriver x(mem, p);
  const uint16_t zero = xcall(x, 0x89, 0).dx();
  const uint16_t b = xcall(x, 0x89, 700).dx();
  xcall(x, 0x0C, b);
  xcall(x, 0x0D, b);
  xcall(x, 0x8F, b, 0, 800);
  xcall(x, 0x0A, zero);
  EXPECT_EQ(x.changes(), 6u);
  xcall(x, 0x0A, zero);    // fails: no change
  xcall(x, 0x88);          // a query
  xcall(x, 0x89, 100000);  // too big
  EXPECT_EQ(x.changes(), 6u);
  const XmsState s = x.state();
  EXPECT_EQ(s.total_kb, 4500u);
  ASSERT_EQ(s.blocks.size(), 2u);
  EXPECT_EQ(s.blocks[0].handle, 1);
  EXPECT_EQ(s.blocks[0].offset_kb, 1000u);
  EXPECT_EQ(s.blocks[0].size_kb, 500u);
  EXPECT_EQ(s.blocks[0].locks, 3);
  EXPECT_EQ(s.blocks[1].handle, b);
  EXPECT_EQ(s.blocks[1].size_kb, 800u);
}

TEST_F(XmsTest, AStateThatNoDriverCanHoldIsNamed) {
  struct Case {
    uint32_t total_kb;
    std::vector<XmsBlock> blocks;
    std::string why;  // "" = fine
    size_t bad;       // the block named (blocks.size(): extended memory or none)
  };
  const Case cases[] = {
      {100, {{1, 0, 10, 0}, {2, 10, 0, 0}, {3, 10, 90, 255}}, "", 3},
      {100, {{1, 0, 10, 0}, {5, 5, 0, 0}}, "", 2},  // 0 KB inside another block takes no memory
      {XmsDriver::kMaxKb, {}, "", 0},
      {XmsDriver::kMaxKb + 1,
       {},
       "extended_kb 4194304 is more than the driver can manage (4194303 KB = 4 GiB - 1 KiB)",
       0},
      {100, {{0, 0, 10, 0}}, "handle 0 outside 1..127", 0},
      {100, {{1, 0, 10, 0}, {128, 20, 10, 0}}, "handle 128 outside 1..127", 1},
      {100, {{1, 0, 10, 0}, {1, 20, 10, 0}}, "handle 1 given twice", 1},
      {100, {{1, 0, 10, 0}, {2, 9, 10, 0}}, "block of handle 2 overlaps handle 1", 1},
      {100, {{1, 50, 10, 0}, {2, 45, 10, 0}}, "block of handle 2 overlaps handle 1", 1},
      {100, {{1, 50, 10, 0}, {2, 0, 100, 0}}, "block of handle 2 overlaps handle 1", 1},
      {100, {{1, 95, 10, 0}}, "block of handle 1 ends beyond extended memory", 0},
      {0xFFFFFFFF,
       {},
       "extended_kb 4294967295 is more than the driver can manage (4194303 KB = 4 GiB - 1 KiB)",
       0},
  };
  for (const Case& c : cases) {
    XmsState s;
    s.total_kb = c.total_kb;
    s.blocks = c.blocks;
    size_t bad = 99;
    const std::string why = XmsDriver::check_state(s, 128, &bad);
    EXPECT_EQ(why, c.why) << "extended_kb " << c.total_kb << ", " << c.blocks.size() << " blocks";
    EXPECT_EQ(bad, c.why.empty() ? c.blocks.size() : c.bad) << c.why;
  }
}

TEST_F(XmsTest, AResumedStateKeepsOnlyWhatFits) {
  // A caller that did not check: the blocks up to the first bad one.
  XmsProfile p;
  p.resume = true;
  p.saved.total_kb = 1000;
  p.saved.blocks = {{3, 0, 100, 1}, {4, 50, 100, 0}, {5, 500, 100, 0}};
  XmsDriver x(mem, p);
  EXPECT_EQ(x.total_kb(), 1000u);
  ASSERT_EQ(x.handle_list().size(), 1u);
  EXPECT_EQ(x.handle_list()[0].handle, 3);
  EXPECT_EQ(x.free_kb(), 900u);
}

TEST_F(XmsTest, ZeroLengthBlockHasAnAddress) {
  XmsDriver x(mem, with_free(1000));
  xcall(x, 0x89, 300);
  const uint16_t z = xcall(x, 0x89, 0).dx();
  CpuRegs r = xcall(x, 0x0C, z);
  ASSERT_EQ(r.ax(), 1);
  EXPECT_EQ((static_cast<uint32_t>(r.dx()) << 16 | r.bx()), 0x110000u + 300 * 1024);
  EXPECT_EQ(x.free_kb(), 700u);
}

TEST_F(XmsTest, HmaAndA20) {
  XmsDriver x(mem, XmsProfile());
  EXPECT_EQ(xcall(x, 0x01).bl(), 0x91);  // DOS=HIGH has it
  EXPECT_EQ(xcall(x, 0x02).bl(), 0x93);
  for (uint8_t fn : {0x03, 0x04, 0x05, 0x06, 0x07}) {
    CpuRegs r = xcall(x, fn, 0, 0x55);
    EXPECT_EQ(r.ax(), 1) << int(fn);
    EXPECT_EQ(r.bl(), 0) << int(fn);
  }
}

// ---- a handle table that keeps free extents too (HimemX) ----------------------

// 300 KB free, a block of another program, 200 KB free: 3 of `entries`
// entries in use.
XmsProfile himemx(uint16_t entries) {
  XmsProfile p;
  p.free_entries = true;
  p.table_entries = static_cast<uint16_t>(entries + 1);
  p.placement = XmsPlacement::kFirstFit;
  p.layout = {{300, false, 0}, {64, true, 0}, {200, false, 0}};
  return p;
}

TEST_F(XmsTest, FreeExtentsTakeEntries) {
  struct Case {
    uint16_t entries;
    uint32_t kb;
    uint8_t code;
  };
  const Case cases[] = {
      {3, 300, 0},                     // a whole extent takes over its entry
      {3, 200, 0xA1},                  // first fit: the bottom of the 300 KB extent, a split
      {3, 100, 0xA1}, {3, 0, 0xA1},    // a block of 0 KB needs an entry of its own
      {4, 100, 0},                     // the one unused entry takes the split
      {4, 0, 0},      {3, 400, 0xA0},  // no extent that large: out of memory first
      {8, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + std::to_string(c.kb) + " KB");
    XmsDriver x(mem, himemx(c.entries));
    EXPECT_EQ(x.entries_used(), 3);
    const CpuRegs r = xcall(x, 0x89, c.kb);
    EXPECT_EQ(r.bl(), c.code);
    EXPECT_EQ(r.ax(), c.code == 0 ? 1 : 0);
    if (c.code != 0) {
      EXPECT_EQ(x.handle_list().size(), 1u) << "nothing allocated";
      EXPECT_EQ(x.free_kb(), 500u);
      EXPECT_EQ(x.entries_used(), 3);
      continue;
    }
    const uint16_t used = c.kb == 300 ? 3 : 4;
    EXPECT_EQ(x.entries_used(), used);
    EXPECT_EQ(xcall(x, 0x8E, r.dx()).cx(), c.entries - used) << "unused entries";
  }
}

TEST_F(XmsTest, AFullTableHandsOutTheWholeExtentWithTheSwitch) {
  // HimemX 3.35: no entry for the rest of a split, so the block gets all of
  // the extent (AX = 1, no A1h); a whole extent or 400 KB go as before.
  struct Case {
    uint32_t kb;
    uint8_t code;
    uint32_t size_kb;  // 0Eh's size of the block handed out
  };
  const Case cases[] = {
      {200, 0, 300},                               // first fit: the 300 KB extent, all of it
      {100, 0, 300}, {1, 0, 300},    {0, 0, 300},  // 0 KB is a split too: the lowest extent whole
      {300, 0, 300}, {400, 0xA0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kb) + " KB");
    XmsProfile p = himemx(3);
    p.whole_extent_when_full = true;
    XmsDriver x(mem, p);
    const CpuRegs r = xcall(x, 0x89, c.kb);
    EXPECT_EQ(r.bl(), c.code);
    EXPECT_EQ(r.ax(), c.code == 0 ? 1 : 0);
    if (c.code != 0) {
      EXPECT_EQ(x.handle_list().size(), 1u) << "nothing allocated";
      continue;
    }
    const CpuRegs i = xcall(x, 0x8E, r.dx());
    EXPECT_EQ(i.edx, c.size_kb);
    EXPECT_EQ(i.cx(), 0) << "still no unused entry";
    EXPECT_EQ(x.free_kb(), 200u);
    EXPECT_EQ(x.entries_used(), 3);
  }
  // With an entry unused, a split as before.
  XmsProfile p = himemx(4);
  p.whole_extent_when_full = true;
  XmsDriver x(mem, p);
  EXPECT_EQ(xcall(x, 0x8E, xcall(x, 0x89, 100).dx()).edx, 100u);
  EXPECT_EQ(x.free_kb(), 400u);
  // The same full table with no free memory left: a block of 0 KB finds no
  // extent to take and still needs an entry of its own.
  XmsProfile q = himemx(2);
  q.whole_extent_when_full = true;
  q.layout = {{64, true, 0}};
  XmsDriver y(mem, q);
  EXPECT_EQ(xcall(y, 0x89, 0).ax(), 1) << "the second entry";
  EXPECT_EQ(xcall(y, 0x89, 0).bl(), 0xA1);
}

TEST_F(XmsTest, AFreeJoinsNeighboursAndGivesTheirEntriesBack) {
  XmsProfile p = himemx(5);
  p.layout = {{100, false, 0}, {100, false, 0}, {64, true, 0}};  // one extent of 200 KB
  XmsDriver x(mem, p);
  EXPECT_EQ(x.entries_used(), 2);
  const uint16_t a = xcall(x, 0x89, 50).dx();
  const uint16_t b = xcall(x, 0x89, 50).dx();
  EXPECT_EQ(x.entries_used(), 4);               // a, b, the 100 KB behind them, the other block
  const uint16_t c = xcall(x, 0x89, 100).dx();  // the rest whole
  EXPECT_EQ(x.entries_used(), 4);
  ASSERT_EQ(xcall(x, 0x0A, b).ax(), 1);  // between a and c: a free extent of its own
  EXPECT_EQ(x.entries_used(), 4);
  ASSERT_EQ(xcall(x, 0x0A, a).ax(), 1);  // joins b's extent
  EXPECT_EQ(x.entries_used(), 3);
  ASSERT_EQ(xcall(x, 0x0A, c).ax(), 1);  // all one extent again
  EXPECT_EQ(x.entries_used(), 2);
  EXPECT_EQ(x.free_list(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, 200}}));
}

TEST_F(XmsTest, AShrinkNeedsAnEntryForTheFreedTail) {
  XmsDriver x(mem, himemx(3));
  const uint16_t h = xcall(x, 0x89, 300).dx();
  ASSERT_NE(h, 0);
  CpuRegs r = xcall(x, 0x8F, h, 0, 100);  // the freed 200 KB would need an entry
  EXPECT_EQ(r.bl(), 0xA1);
  EXPECT_EQ(x.handle_list().back().size_kb, 300u);
  XmsDriver y(mem, himemx(4));
  const uint16_t g = xcall(y, 0x89, 300).dx();
  EXPECT_EQ(xcall(y, 0x8F, g, 0, 100).ax(), 1);
  EXPECT_EQ(y.entries_used(), 4);
}

TEST_F(XmsTest, WithoutTheSwitchFreeExtentsTakeNoEntries) {
  XmsProfile p = himemx(3);
  p.free_entries = false;
  XmsDriver x(mem, p);
  EXPECT_EQ(x.entries_used(), 1);
  EXPECT_EQ(xcall(x, 0x89, 100).ax(), 1);
  EXPECT_EQ(xcall(x, 0x89, 100).ax(), 1);
  EXPECT_EQ(xcall(x, 0x89, 100).bl(), 0xA1);
}

TEST_F(XmsTest, AStateMustFitATableThatKeepsFreeExtents) {
  XmsState s;
  s.total_kb = 1000;
  s.blocks = {{1, 100, 100, 0}, {2, 500, 100, 0}};  // three free extents around them
  size_t bad = 99;
  EXPECT_EQ(XmsDriver::check_state(s, 6, &bad, true), "");
  EXPECT_EQ(bad, 2u);
  EXPECT_EQ(XmsDriver::check_state(s, 5, &bad, true),
            "2 blocks and 3 free extents take more than the 4 entries of the handle table");
  EXPECT_EQ(bad, 2u);
  EXPECT_EQ(XmsDriver::check_state(s, 5, &bad), "") << "without the switch";
  // Handed over: the next driver has the same entries in use.
  XmsProfile p = himemx(5);
  XmsDriver a(mem, p);
  const uint16_t h = xcall(a, 0x89, 100).dx();
  ASSERT_EQ(xcall(a, 0x0C, h).ax(), 1);
  EXPECT_EQ(XmsDriver::check_state(a.state(), p.table_entries, nullptr, true), "");
  p.resume = true;
  p.saved = a.state();
  XmsDriver b(mem, p);
  EXPECT_EQ(b.entries_used(), a.entries_used());
  EXPECT_EQ(b.free_list(), a.free_list());
}

}  // namespace
}  // namespace sim
