// The number of rows on VGA BIOSes whose state block gives the data area's
// rows - 1 (SeaVGABIOS, the LGPL VGABIOS of QEMU, Bochs and VirtualBox):
// the library takes the rows all the same, at initialisation and after
// every mode change, and its screens equal those on a BIOS that gives the
// rows, cell for cell.
#include <ostream>
#include <string>

#include "tests/a_basis/screen/screen_support.h"

namespace {

using boxtest::Bild;
using scrtest::profil;

sim::Profile bios(bool minus_eins) {
  sim::Profile p = profil();
  p.video.state_rows_minus_one = minus_eins;
  return p;
}

struct Modus {
  uint16_t code;  // 0: the start mode, no change
  uint16_t spalten;
  uint8_t zeilen;
};

std::ostream& operator<<(std::ostream& o, const Modus& m) { return o << m.code; }

class ScreenRows : public scrtest::Screen, public ::testing::WithParamInterface<Modus> {
 protected:
  // The library on one BIOS in the mode: the rows it took, a cleared
  // screen (checked down to its last row and not one cell further), text
  // on the last row and a message box over it, as the box's wait shows it.
  Bild lauf(bool minus_eins) {
    const Modus& m = GetParam();
    start_bios(bios(minus_eins), {sim::key::enter});
    init_dprint();
    if (m.code != 0) setvideomode(m.code, 0);
    EXPECT_EQ(pc().video.rows(), m.zeilen);
    EXPECT_EQ(vga.wSpalten, m.spalten);
    EXPECT_EQ(vga.bZeilen, m.zeilen);
    roh_fuellen(0xAA);
    cls(1, 14, 0);
    const Bild b = jetzt();
    EXPECT_TRUE(boxtest::seite_leer(b, 0, 0x1E));
    EXPECT_EQ(roh_anders(2u * m.zeilen * m.spalten, 0xAA), 0x8000u)
        << "nothing written after the last row";
    anzt("letzte Zeile", 1, static_cast<int16_t>(vga.bZeilen), OHNE_ANGABE, 1, 1, 15,
         OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
    EXPECT_EQ(jetzt().text(0, m.zeilen, 1, 12), "letzte Zeile");
    anzerrt1("Zeilen gezaehlt");
    EXPECT_EQ(bilder_.size(), 1u);
    return bilder_.empty() ? Bild() : bilder_[0];
  }
};

TEST_P(ScreenRows, EveryModeHasItsRowsOnBothBioses) {
  const Bild mit_zeilen = lauf(false);
  if (HasFailure()) return;
  TearDown();
  const Bild minus_eins = lauf(true);
  EXPECT_EQ(minus_eins.puffer, mit_zeilen.puffer) << "the box's screen, cell for cell";
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenRows,
                         ::testing::Values(Modus{0, 80, 25}, Modus{8025, 80, 25},
                                           Modus{8028, 80, 28}, Modus{8050, 80, 50},
                                           Modus{4025, 40, 25}, Modus{4028, 40, 28},
                                           Modus{4050, 40, 50}),
                         [](const ::testing::TestParamInfo<Modus>& i) {
                           return "Code" + std::to_string(i.param.code);
                         });

class ScreenRowRule : public scrtest::Screen {};

// The block is taken as rows - 1 only where it equals the data area's
// rows - 1 and one row more still fits 400 scan lines.
TEST_F(ScreenRowRule, BlockAndDataAreaDecide) {
  struct Fall {
    const char* name;
    uint8_t block, datenbereich;  // 22h, 0040:0084
    uint8_t hoehe;                // 23h
    uint8_t zeilen;
  } const faelle[] = {
      {"rows - 1 in both", 24, 24, 16, 25},
      {"rows - 1 in both at 50 rows", 49, 49, 8, 50},
      {"the block has the rows", 25, 24, 16, 25},
      {"the data area holds the rows too", 25, 25, 16, 25},
      {"one row more would not fit the scan lines", 24, 24, 17, 24},
      {"no rows in either", 0, 0, 16, 0},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    start_bios(profil());
    block_ = [this, &f](uint8_t* p) {
      p[0x22] = f.block;
      p[0x23] = f.hoehe;
      p[0x24] = 0;
      pc().mem.set_bda(platform::bda::kVideoRowsMinus1, f.datenbereich);
    };
    init_dprint();
    EXPECT_EQ(vga.bZeilen, f.zeilen);
    TearDown();
  }
}

}  // namespace
