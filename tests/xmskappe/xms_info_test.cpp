// The XMS state screen from given records: version and revision in BCD,
// the four amounts of each value under their headings, unsigned byte
// figures from 2 GB on, the marker from 4 GB on, and the missing XMS 3
// query.
#include "xmskappe/xms_info.h"

#include <gtest/gtest.h>

#include "tests/xmskappe/tool_support.h"
#include "xmskappe/xms_treiber.h"

namespace tooltest {
namespace {

class XmsInfo : public boxtest::BoxFixture {
 protected:
  // The screen as the run flow shows it: cleared, then xms_info.
  void zeige(const Zustand& z, uint8_t fehler3 = 0) {
    start();
    cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
    sXms.wVersion = z.version;
    sXms.wRevision = z.revision;
    sXms.wBlock2 = z.block2;
    sXms.wGesamt2 = z.gesamt2;
    sXms.lBlock3 = z.block3;
    sXms.lGesamt3 = z.gesamt3;
    sXms.bFehler3 = z.ohne_xms3 ? 0x80 : fehler3;
    xms_info();
  }
};

struct Fall {
  uint32_t kb;
  const char* amounts;  // columns 26-69
};

class Amounts : public XmsInfo, public ::testing::WithParamInterface<Fall> {};

TEST_P(Amounts, UnderTheirHeadings) {
  const Fall& f = GetParam();
  Zustand z;
  z.block3 = f.kb;
  z.gesamt3 = f.kb;
  zeige(z);
  const boxtest::Bild b = jetzt();
  EXPECT_EQ(b.text(0, 14, 26, 44), f.amounts) << f.kb << " KB";
  EXPECT_EQ(b.text(0, 15, 26, 44), f.amounts) << f.kb << " KB";
  EXPECT_EQ(b.zeichen(0, 14, 70), ' ') << "nothing beyond column 69";
  EXPECT_EQ(b.attr(0, 14, 70), 0x0F);
  // The last digit of each figure stands under the last letter of its heading.
  EXPECT_EQ(b.zeichen(0, 13, 36), 'B');
  EXPECT_EQ(b.text(0, 13, 46, 2), "KB");
  EXPECT_EQ(b.text(0, 13, 57, 2), "MB");
  EXPECT_EQ(b.text(0, 13, 68, 2), "GB");
  EXPECT_TRUE(gleich(b, 0, zustand_seite(z)));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Amounts,
    ::testing::Values(
        Fall{0, "          0          0          0          0"},
        Fall{1, "       1024          1          0          0"},
        Fall{65535, "   67107840      65535         63          0"},
        Fall{1044480, " 1069547520    1044480       1020          0"},
        Fall{2097151, " 2147482624    2097151       2047          1"},
        Fall{2097152, " 2147483648    2097152       2048          2"},  // 2^31 bytes: unsigned
        Fall{3145728, " 3221225472    3145728       3072          3"},
        Fall{4194303, " 4294966272    4194303       4095          3"},
        Fall{4194304, ">4294967295    4194304       4096          4"},  // 4 GB: would wrap to 0
        Fall{5242880, ">4294967295    5242880       5120          5"},
        Fall{0xFFFFFFFFu, ">4294967295 4294967295    4194303       4095"}));

TEST_F(XmsInfo, VersionRevisionAndXms2Figures) {
  Zustand z = zustand_frei(65535, 65535);
  z.revision = 0x035F;
  zeige(z);
  const boxtest::Bild b = jetzt();
  EXPECT_EQ(b.text(0, 4, 21, 5), "03.00");
  EXPECT_EQ(b.text(0, 5, 21, 5), "03.5F");
  EXPECT_EQ(b.text(0, 10, 26, 44), "   67107840      65535         63          0");
  EXPECT_TRUE(gleich(b, 0, zustand_seite(z)));
}

TEST_F(XmsInfo, WithoutTheXms3QueryTheRedLineEndsTheScreen) {
  Zustand z = zustand_frei(30000, 40000);
  z.version = 0x0200;
  z.ohne_xms3 = true;
  z.block3 = 12345;  // not shown
  zeige(z);
  const boxtest::Bild b = jetzt();
  EXPECT_EQ(b.text(0, 4, 21, 5), "02.00");
  EXPECT_EQ(b.zeile(0, 15), "");
  EXPECT_TRUE(gleich(b, 0, zustand_seite(z)));
}

TEST_F(XmsInfo, OtherErrorsShowTheFigures) {
  Zustand z = zustand_frei(0, 0);
  zeige(z, 0xA0);
  EXPECT_TRUE(gleich(jetzt(), 0, zustand_seite(z)));
}

TEST_F(XmsInfo, EveryBufferIsGivenBack) {
  Zustand z;
  z.block3 = 5242880;
  z.gesamt3 = 3145728;
  zeige(z);
  EXPECT_EQ(basis.wSpeiAnz, 0);
  memtest = 0;  // as the tool runs
  speireset();
  EXPECT_EQ(stdout_, "");
}

}  // namespace
}  // namespace tooltest
