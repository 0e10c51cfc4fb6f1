// The tool's XMS wrappers against the simulated driver: what lands in the
// records after each call, for XMS 3.0 and 2.0 drivers and no driver.
#include "xmskappe/xms_treiber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "a_basis/screen/adressen.h"
#include "platform/sim/pc.h"

namespace {

// Runs the XMS wrappers against a simulated PC and checks what they leave in shared globals: sXms,
// lAdrXms, bErfolgXms and the wReg/lReg copies. A test first builds a machine with start(); it
// then normally calls xms_da() and holadr_xms(), because the later wrappers call the driver
// through the address in lAdrXms. These globals outlive a test, so values must be read before the
// next wrapper call overwrites them.
class XmsTreiber : public ::testing::Test {
 protected:
  void start(const sim::XmsProfile& xms) {
    sim::Profile p;
    p.xms = xms;
    pc_ = std::make_unique<sim::Pc>(p);
    sim::install(pc_.get());
    // Results and the entry address of a previous machine would otherwise survive into this one,
    // also when a loop calls start() repeatedly.
    sXms = XMS_ZUSTAND{};
    lAdrXms = 0;
    adr_sichern();
  }
  void start_with_kb(uint32_t kb) {
    sim::XmsProfile x;
    x.free_kb = kb;
    start(x);
  }
  // Runs before the fixture's members are destroyed, so the simulation is uninstalled while pc_
  // still exists.
  void TearDown() override { sim::install(nullptr); }

  sim::XmsDriver& driver() { return pc_->xms; }

  std::unique_ptr<sim::Pc> pc_;
};

TEST_F(XmsTreiber, DetectsDriverAndReadsVersion) {
  start_with_kb(64512);
  ASSERT_EQ(xms_da(), 1);
  // Comparing the whole word checks AH as well: the installation check answers in AL only.
  EXPECT_EQ(wRegAx, 0x80);
  holadr_xms();
  EXPECT_EQ(lAdrXms, sim::addr::kXmsEntry);
  EXPECT_EQ(sXms.wVersion, 0x0300);
  EXPECT_EQ(sXms.wRevision, 0x0301);
  EXPECT_EQ(wRegAx, 0x0300);
  EXPECT_EQ(wRegBx, 0x0301);
}

TEST_F(XmsTreiber, NoDriverIsNotTakenForOne) {
  sim::XmsProfile x;
  x.installed = false;
  start(x);
  EXPECT_EQ(xms_da(), 0);
  EXPECT_NE(wRegAx, 0x80);
  EXPECT_EQ(wRegAx & 0xFF00, 0) << "high byte of AX is cleared";
}

// 65535 KB is the last size that 16 bits can hold. At 65536 the XMS 2 figures must stay at FFFFh
// and not wrap to 0, while the 32-bit query returns the exact size. With nothing free, both
// queries report A0h.
TEST_F(XmsTreiber, FreeMemoryQueriesAboveAndBelow64MB) {
  struct Fall {
    uint32_t free_kb;
    uint16_t largest2;
  } const cases[] = {
      {0, 0},          {1024, 1024},      {65535, 65535},
      {65536, 0xFFFF}, {1044481, 0xFFFF}, {4194303, 0xFFFF},  // 4 GiB - 1 KiB
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.free_kb);
    start_with_kb(f.free_kb);
    ASSERT_EQ(xms_da(), 1);
    holadr_xms();
    holinfo_xms2();
    EXPECT_EQ(sXms.wBlock2, f.largest2);
    EXPECT_EQ(sXms.wGesamt2, f.largest2);
    EXPECT_EQ(sXms.bFehler2, f.free_kb == 0 ? 0xA0 : 0);
    holinfo_xms3();
    EXPECT_EQ(sXms.lBlock3, f.free_kb);
    EXPECT_EQ(sXms.lGesamt3, f.free_kb);
    EXPECT_EQ(lRegEAx, f.free_kb);
    EXPECT_EQ(lRegEDx, f.free_kb);
    EXPECT_EQ(sXms.bFehler3, f.free_kb == 0 ? 0xA0 : 0);
  }
}

TEST_F(XmsTreiber, Xms2DriverLeavesXms3ValuesZeroEvenAfterAWideRequest) {
  sim::XmsProfile x;
  x.version = 0x0200;
  x.free_kb = 16384;
  start(x);
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  EXPECT_EQ(sXms.wVersion, 0x0200);
  // The failed 89h leaves the whole of EDX loaded; the query must clear it.
  holspei_xms3(0x12345678);
  EXPECT_EQ(sXms.bFehler3, 0x80);
  EXPECT_EQ(bErfolgXms, 0);
  holinfo_xms3();
  EXPECT_EQ(sXms.lBlock3, 0u);
  EXPECT_EQ(sXms.lGesamt3, 0u);
  EXPECT_EQ(sXms.bFehler3, 0x80);
  // 08h still works on this driver, and its error goes to bFehler2, apart from the 80h that 88h
  // left in bFehler3.
  holinfo_xms2();
  EXPECT_EQ(sXms.wBlock2, 16384);
  EXPECT_EQ(sXms.bFehler2, 0);
}

TEST_F(XmsTreiber, AllocatesTheWholeTargetIn32Bits) {
  start_with_kb(2u * 1024 * 1024);
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  // FF000h KB is 1044480 KB (1020 MB). Cut to 16 bits, the request would be F000h, just 61440 KB.
  uint16_t h = holspei_xms3(0xFF000);
  EXPECT_EQ(bErfolgXms, 1);
  EXPECT_EQ(sXms.bFehler3, 0);
  ASSERT_EQ(driver().handle_list().size(), 1u);
  EXPECT_EQ(driver().handle_list()[0].handle, h);
  EXPECT_EQ(driver().handle_list()[0].size_kb, 1044480u);
  holinfo_xms3();
  EXPECT_EQ(sXms.lGesamt3, 2u * 1024 * 1024 - 1044480);
}

TEST_F(XmsTreiber, LockReturnsHighWordAndLowByteOfTheAddress) {
  start_with_kb(65536);
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  uint16_t a = holspei_xms3(1000);
  uint16_t b = holspei_xms3(3);
  // Covers the second allocation only, since each call overwrites bErfolgXms.
  ASSERT_EQ(bErfolgXms, 1);
  uint16_t up = sperrspei_xms(b);
  EXPECT_EQ(bErfolgXms, 1);
  uint32_t linear = driver().handle_list()[1].linear;
  ASSERT_EQ(driver().handle_list()[1].handle, b);
  EXPECT_EQ(up, linear >> 16);
  // After a successful lock bFehler3 holds address bits, not an error code: a linear address of
  // 00212340h would give 0021h as the result and 40h here. Success has to be read from bErfolgXms.
  EXPECT_EQ(sXms.bFehler3, linear & 0xFF);
  EXPECT_EQ(wRegBx, linear & 0xFF);

  // A locked block cannot be freed; the other one can, once.
  speifrei_xms(b);
  EXPECT_EQ(bErfolgXms, 0);
  EXPECT_EQ(sXms.bFehler3, 0xAB);
  speifrei_xms(a);
  EXPECT_EQ(bErfolgXms, 1);
  EXPECT_EQ(sXms.bFehler3, 0);
  speifrei_xms(a);
  EXPECT_EQ(bErfolgXms, 0);
  EXPECT_EQ(sXms.bFehler3, 0xA2);
  sperrspei_xms(0x7777);
  EXPECT_EQ(sXms.bFehler3, 0xA2);
}

TEST_F(XmsTreiber, RefusedAllocationIsReportedAsFailure) {
  start_with_kb(4096);
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  // One KB more than is free: the request is refused outright, not shortened, and no handle
  // remains.
  holspei_xms3(4097);
  EXPECT_EQ(bErfolgXms, 0);
  EXPECT_EQ(sXms.bFehler3, 0xA0);
  EXPECT_TRUE(driver().handle_list().empty());
}

TEST_F(XmsTreiber, ReservationSequenceLeavesTheTargetFree) {
  // Fragmented memory: only the largest free block is taken.
  sim::XmsProfile x;
  // The 500 KB block in use keeps the free blocks apart, so the total is 2003000 KB but the
  // largest block only 2000000 KB.
  x.layout = {{3000, false}, {500, true}, {2000000, false}};
  start(x);
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  holinfo_xms3();
  EXPECT_EQ(sXms.lBlock3, 2000000u);
  EXPECT_EQ(sXms.lGesamt3, 2003000u);

  const uint32_t target = 524288;
  uint16_t a = holspei_xms3(target);
  ASSERT_EQ(bErfolgXms, 1);
  holinfo_xms2();
  holinfo_xms3();
  // With the target held, the largest free block is 2000000 - 524288 = 1475712 KB. Freeing a
  // before this step would let b take the target's memory too.
  uint16_t b = holspei_xms3(sXms.lBlock3);
  ASSERT_EQ(bErfolgXms, 1);
  sperrspei_xms(b);
  ASSERT_EQ(bErfolgXms, 1);
  speifrei_xms(a);
  ASSERT_EQ(bErfolgXms, 1);

  holinfo_xms3();
  EXPECT_EQ(sXms.lBlock3, target);
  // The 3000 KB block was never allocated, so 527288 KB are free in all although the largest block
  // is exactly the target.
  EXPECT_EQ(sXms.lGesamt3, target + 3000);
}

// Each call hands the driver a clean register block: nothing that a driver
// (or an earlier call, or an earlier test) left in the registers reaches
// the next call. A driver that returns junk in every register records what
// it is given.
TEST_F(XmsTreiber, EveryCallStartsFromCleanRegisters) {
  start_with_kb(4096);
  const platform::FarProc kEntry = 0x9E000010;
  std::vector<platform::CpuRegs> seen;
  pc_->set_handler(kEntry, [&](platform::CpuRegs& r) {
    // Recorded before the junk is written, so seen holds what the wrapper passed in.
    seen.push_back(r);
    r.eax = 0xDEAD0001;
    r.ebx = 0xBEEF5A5A;
    r.ecx = r.esi = r.edi = 0xA5A5A5A5;
    r.edx = 0x77778888;
    r.es = 0x4321;
  });
  // Set directly, which bypasses xms_da() and holadr_xms() and sends the wrappers to the recording
  // handler.
  lAdrXms = kEntry;
  struct Fall {
    const char* name;
    std::function<void()> call;
    uint32_t eax, edx;
  } const cases[] = {
      {"holinfo_xms2", [] { holinfo_xms2(); }, 0x0800, 0},
      {"holinfo_xms3", [] { holinfo_xms3(); }, 0x8800, 0},
      {"holspei_xms3", [] { holspei_xms3(0xFF000); }, 0x8900, 0xFF000},
      {"sperrspei_xms", [] { sperrspei_xms(0x0102); }, 0x0C00, 0x0102},
      {"speifrei_xms", [] { speifrei_xms(0x0102); }, 0x0A00, 0x0102},
      {"holinfo_xms3 again", [] { holinfo_xms3(); }, 0x8800, 0},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.name);
    seen.clear();
    f.call();
    // One wrapper call must reach the driver exactly once.
    ASSERT_EQ(seen.size(), 1u);
    const platform::CpuRegs& r = seen[0];
    EXPECT_EQ(r.eax, f.eax);
    EXPECT_EQ(r.edx, f.edx);
    EXPECT_EQ(r.ebx, 0u);
    EXPECT_EQ(r.ecx, 0u);
    EXPECT_EQ(r.esi, 0u);
    EXPECT_EQ(r.edi, 0u);
    EXPECT_EQ(r.es, platform::CpuRegs().es);
  }
  // The results are still the driver's.
  EXPECT_EQ(lRegEAx, 0xDEAD0001u);
  // These values come from the last row, holinfo_xms3: EAX and EDX arrive in full, while BEEF5A5Ah
  // in EBX is reduced to its low byte, 5Ah.
  EXPECT_EQ(sXms.lGesamt3, 0x77778888u);
  EXPECT_EQ(wRegBx, 0x5A);
}

// The version query after the entry address: the multiplex call's ES:BX
// (the entry) does not reach the driver.
TEST_F(XmsTreiber, VersionQueryGetsItsOwnRegisters) {
  start_with_kb(4096);
  std::vector<platform::CpuRegs> seen;
  // Takes the place of the driver's entry, so the version call made inside holadr_xms() is
  // recorded.
  pc_->set_handler(sim::addr::kXmsEntry, [&](platform::CpuRegs& r) {
    seen.push_back(r);
    r.set_ax(0x0300);
    r.set_bx(0x0301);
  });
  ASSERT_EQ(xms_da(), 1);
  holadr_xms();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].eax, 0u);
  EXPECT_EQ(seen[0].ebx, 0u);
  EXPECT_EQ(seen[0].edx, 0u);
  EXPECT_EQ(sXms.wVersion, 0x0300);
}

}  // namespace
