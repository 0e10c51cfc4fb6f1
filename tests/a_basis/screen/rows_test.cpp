// The number of rows on VGA BIOSes whose state block gives the data area's
// rows - 1 (SeaVGABIOS, the LGPL VGABIOS of QEMU, Bochs and VirtualBox):
// the library takes the rows all the same, at initialisation and after
// every mode change, and its screens equal those on a BIOS that gives the
// rows, cell for cell.
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::Picture;
using screentest::profile_of;

sim::Profile bios(bool minus_one) {
  sim::Profile p = profile_of();
  p.video.state_rows_minus_one = minus_one;
  return p;
}

struct Modus {
  uint16_t code;  // 0: the start mode, no change
  uint16_t columns;
  uint8_t rows;
};

std::ostream& operator<<(std::ostream& o, const Modus& m) { return o << m.code; }

class ScreenRows : public screentest::Screen, public ::testing::WithParamInterface<Modus> {
 protected:
  // The library on one BIOS in the mode: the rows it took, a cleared
  // screen (checked down to its last row and not one cell further), text
  // on the last row and a message box over it, as the box's wait shows it.
  Picture run(bool minus_one) {
    const Modus& m = GetParam();
    start_logged(bios(minus_one), {sim::key::enter});
    init_dprint();
    if (m.code != 0) setvideomode(m.code, 0);
    EXPECT_EQ(pc().video.rows(), m.rows);
    EXPECT_EQ(vga.wSpalten, m.columns);
    EXPECT_EQ(vga.bZeilen, m.rows);
    fill_raw(0xAA);
    cls(1, 14, 0);
    const Picture b = now();
    EXPECT_TRUE(boxtest::page_cleared(b, 0, 0x1E));
    EXPECT_EQ(raw_differs(2u * m.rows * m.columns, 0xAA), 0x8000u)
        << "nothing written after the last row";
    anzt("letzte Zeile", 1, static_cast<int16_t>(vga.bZeilen), OHNE_ANGABE, 1, 1, 15, OHNE_ANGABE,
         OHNE_ANGABE, OHNE_ANGABE);
    EXPECT_EQ(now().text(0, m.rows, 1, 12), "letzte Zeile");
    anzerrt1("Zeilen gezaehlt");
    EXPECT_EQ(pictures_.size(), 1u);
    return pictures_.empty() ? Picture() : pictures_[0];
  }
};

TEST_P(ScreenRows, EveryModeHasItsRowsOnBothBioses) {
  const Picture with_rows = run(false);
  if (HasFailure()) return;
  TearDown();
  const Picture minus_one = run(true);
  EXPECT_EQ(minus_one.buffer, with_rows.buffer) << "the box's screen, cell for cell";
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenRows,
                         ::testing::Values(Modus{0, 80, 25}, Modus{8025, 80, 25},
                                           Modus{8028, 80, 28}, Modus{8050, 80, 50},
                                           Modus{4025, 40, 25}, Modus{4028, 40, 28},
                                           Modus{4050, 40, 50}),
                         [](const ::testing::TestParamInfo<Modus>& i) {
                           return "Code" + std::to_string(i.param.code);
                         });

class ScreenRowRule : public screentest::Screen {};

// The block is taken as rows - 1 only where it equals the data area's
// rows - 1 and one row more still fits 400 scan lines.
TEST_F(ScreenRowRule, BlockAndDataAreaDecide) {
  struct Fall {
    const char* name;
    uint8_t block, data_area;  // 22h, 0040:0084
    uint8_t height;            // 23h
    uint8_t rows;
  } const cases[] = {
      {"rows - 1 in both", 24, 24, 16, 25},
      {"rows - 1 in both at 50 rows", 49, 49, 8, 50},
      {"the block has the rows", 25, 24, 16, 25},
      {"the data area holds the rows too", 25, 25, 16, 25},
      {"one row more would not fit the scan lines", 24, 24, 17, 24},
      {"no rows in either", 0, 0, 16, 0},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(f.name);
    start_logged(profile_of());
    block_ = [this, &f](uint8_t* p) {
      p[0x22] = f.block;
      p[0x23] = f.height;
      p[0x24] = 0;
      pc().mem.set_bda(platform::bda::kVideoRowsMinus1, f.data_area);
    };
    init_dprint();
    EXPECT_EQ(vga.bZeilen, f.rows);
    TearDown();
  }
}

}  // namespace
