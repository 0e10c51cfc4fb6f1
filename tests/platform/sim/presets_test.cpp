// The QEMU and Bochs presets give the figures measured there with
// DOSINFO.EXE: the XMS driver's answers per RAM size and machine type
// (FreeCOM's block allocated) and FreeDOS's memory chain in front of and
// behind the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/bochs_profile.h"
#include "platform/sim/pc.h"
#include "platform/sim/qemu_profile.h"

namespace sim {
namespace {

using platform::CpuRegs;

CpuRegs xcall(Pc& pc, uint8_t ah, uint32_t edx = 0) {
  CpuRegs r;
  r.edx = edx;
  r.set_ah(ah);
  pc.xms.call(r);
  return r;
}

struct Measured {
  const char* machine;
  Profile profile;
  uint32_t free_kb;  // 88h EAX and EDX: one free block
  uint32_t highest;  // 88h ECX
};

std::vector<Measured> measured() {
  using C = QemuChipset;
  return {
      {"qemu 16 MB", qemu_profile(16), 15066, 0x00FDFFFF},
      {"qemu 64 MB", qemu_profile(64), 64218, 0x03FDFFFF},
      {"qemu 1536 MB", qemu_profile(1536), 1571546, 0x5FFDFFFF},
      {"qemu 2048 MB", qemu_profile(2048), 2095834, 0x7FFDFFFF},
      {"qemu 3072 MB", qemu_profile(3072), 3144410, 0xBFFDFFFF},
      {"qemu 3583 MB", qemu_profile(3583), 3667674, 0xDFEDFFFF},
      {"qemu 3584 MB: 3 GB below 4 GB", qemu_profile(3584), 3144410, 0xBFFDFFFF},
      {"qemu 4095 MB", qemu_profile(4095), 3144410, 0xBFFDFFFF},
      {"qemu 6144 MB", qemu_profile(6144), 3144410, 0xBFFDFFFF},
      {"qemu-q35 16 MB", qemu_profile(16, C::kQ35), 15062, 0x00FDEFFF},
      {"qemu-q35 2048 MB", qemu_profile(2048, C::kQ35), 2095830, 0x7FFDEFFF},
      {"qemu-q35 2560 MB", qemu_profile(2560, C::kQ35), 2620118, 0x9FFDEFFF},
      {"qemu-q35 2816 MB: 2 GB below 4 GB", qemu_profile(2816, C::kQ35), 2095830, 0x7FFDEFFF},
      {"qemu-q35 4096 MB", qemu_profile(4096, C::kQ35), 2095830, 0x7FFDEFFF},
      {"bochs 16 MB", bochs_profile(16), 15130, 0x00FEFFFF},
      {"bochs 512 MB", bochs_profile(512), 523034, 0x1FFEFFFF},
      {"bochs 1536 MB", bochs_profile(1536), 1571610, 0x5FFEFFFF},
      {"bochs 2048 MB", bochs_profile(2048), 2095898, 0x7FFEFFFF},
  };
}

TEST(Presets, HimemXAnswersAsMeasuredWithFreeComsBlock) {
  for (const Measured& m : measured()) {
    SCOPED_TRACE(m.machine);
    Pc pc(m.profile);
    CpuRegs v = xcall(pc, 0x00);
    EXPECT_EQ(v.ax(), 0x0300);
    EXPECT_EQ(v.bx(), 0x0323);
    EXPECT_EQ(v.dx(), 1) << "the HMA";
    CpuRegs f = xcall(pc, 0x08);
    const uint16_t capped = m.free_kb > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(m.free_kb);
    EXPECT_EQ(f.ax(), capped);
    EXPECT_EQ(f.dx(), capped);
    CpuRegs g = xcall(pc, 0x88);
    EXPECT_EQ(g.eax, m.free_kb);
    EXPECT_EQ(g.edx, m.free_kb);
    EXPECT_EQ(g.ecx, m.highest);
    EXPECT_EQ(g.bl(), 0);
    // FreeCOM's swap block: 102 KB at the bottom, unlocked.
    const std::vector<XmsHandleInfo> blocks = pc.xms.handle_list();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].offset_kb, 0u);
    EXPECT_EQ(blocks[0].size_kb, kFreeComXmsKb);
    EXPECT_EQ(blocks[0].locks, 0);
    // A block goes to the bottom of the free memory, behind FreeCOM's.
    CpuRegs a = xcall(pc, 0x89, 1024);
    ASSERT_EQ(a.ax(), 1);
    CpuRegs l = xcall(pc, 0x0C, a.dx());
    ASSERT_EQ(l.ax(), 1);
    EXPECT_EQ((static_cast<uint32_t>(l.dx()) << 16 | l.bx()),
              XmsDriver::kBase + kFreeComXmsKb * 1024);
  }
}

TEST(Presets, FreeDosChainInFrontOfAndBehindTheProgram) {
  // DOSINFO.EXE's block (05D5h paragraphs) found 952Dh free behind it and
  // the 6 paragraphs behind DOS's block, which first fit hands to a small
  // request before the memory behind the program.
  for (const Profile& p :
       {qemu_profile(), qemu_profile(2048, QemuChipset::kQ35), bochs_profile()}) {
    Pc pc(p);
    std::vector<McbInfo> chain;
    ASSERT_TRUE(pc.dos.walk(&chain));
    ASSERT_GE(chain.size(), 4u);
    EXPECT_EQ(chain.front().mcb, 0x0270);
    EXPECT_EQ(chain[1].owner, 0);
    EXPECT_EQ(chain[1].size, 6);
    EXPECT_EQ(chain[chain.size() - 2].owner, pc.dos.psp());
    EXPECT_EQ(chain[chain.size() - 2].size, 0x05D5);
    EXPECT_EQ(chain.back().owner, 0);
    EXPECT_EQ(chain.back().size, 0x952D);
    uint16_t seg = 0, largest = 0;
    ASSERT_EQ(pc.dos.allocate(6, &seg, &largest), 0);
    EXPECT_EQ(seg, chain[1].mcb + 1) << "the small block first";
    EXPECT_EQ(pc.dos.largest_free(), 0x952D);
  }
}

TEST(Presets, TheSwitchesOfTheseBiosesAreSet) {
  const Profile q = qemu_profile(), b = bochs_profile();
  for (const Profile* p : {&q, &b}) {
    EXPECT_EQ(p->video.adapter, VideoAdapter::kVgaColour);
    EXPECT_EQ(p->video.regen, RegenRule::kRound2K);
    EXPECT_TRUE(p->video.state_rows_minus_one) << "byte 22h of AH=1Bh = rows - 1";
    EXPECT_EQ(p->xms.revision, 0x0323) << "HimemX 3.35";
    EXPECT_TRUE(p->xms.free_entries);
    EXPECT_EQ(p->xms.table_entries, 49) << "48 entries";
    EXPECT_EQ(p->xms.placement, XmsPlacement::kFirstFit);
    EXPECT_TRUE(p->wait_service);
    EXPECT_FALSE(p->mouse);
  }
  EXPECT_FALSE(q.wait_sets_carry);
  EXPECT_TRUE(b.wait_sets_carry) << "Bochs' AH=86h waits and returns CF = 1";
  EXPECT_EQ(q.video.teletype, TeletypeRule::kDosBox) << "scrolled-in line 07h";
  EXPECT_EQ(b.video.teletype, TeletypeRule::kIbm)
      << "scrolled-in line takes the cursor's attribute";
}

}  // namespace
}  // namespace sim
