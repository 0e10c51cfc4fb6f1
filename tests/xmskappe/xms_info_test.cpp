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
  void show(const StateFigures& z, uint8_t error3 = 0) {
    start();
    cls(OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
    sXms.wVersion = z.version;
    sXms.wRevision = z.revision;
    sXms.wBlock2 = z.largest2;
    sXms.wGesamt2 = z.total2;
    sXms.lBlock3 = z.largest3;
    sXms.lGesamt3 = z.total3;
    sXms.bFehler3 = z.without_xms3 ? 0x80 : error3;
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
  StateFigures z;
  z.largest3 = f.kb;
  z.total3 = f.kb;
  show(z);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 14, 26, 44), f.amounts) << f.kb << " KB";
  EXPECT_EQ(b.text(0, 15, 26, 44), f.amounts) << f.kb << " KB";
  EXPECT_EQ(b.char_at(0, 14, 70), ' ') << "nothing beyond column 69";
  EXPECT_EQ(b.attr(0, 14, 70), 0x0F);
  // The last digit of each figure stands under the last letter of its heading.
  EXPECT_EQ(b.char_at(0, 13, 36), 'B');
  EXPECT_EQ(b.text(0, 13, 46, 2), "KB");
  EXPECT_EQ(b.text(0, 13, 57, 2), "MB");
  EXPECT_EQ(b.text(0, 13, 68, 2), "GB");
  EXPECT_TRUE(same(b, 0, state_page(z)));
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
  StateFigures z = state_free(65535, 65535);
  z.revision = 0x035F;
  show(z);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 4, 21, 5), "03.00");
  EXPECT_EQ(b.text(0, 5, 21, 5), "03.5F");
  EXPECT_EQ(b.text(0, 10, 26, 44), "   67107840      65535         63          0");
  EXPECT_TRUE(same(b, 0, state_page(z)));
}

TEST_F(XmsInfo, WithoutTheXms3QueryTheRedLineEndsTheScreen) {
  StateFigures z = state_free(30000, 40000);
  z.version = 0x0200;
  z.without_xms3 = true;
  z.largest3 = 12345;  // not shown
  show(z);
  const boxtest::Picture b = now();
  EXPECT_EQ(b.text(0, 4, 21, 5), "02.00");
  EXPECT_EQ(b.row_text(0, 15), "");
  EXPECT_TRUE(same(b, 0, state_page(z)));
}

TEST_F(XmsInfo, OtherErrorsShowTheFigures) {
  StateFigures z = state_free(0, 0);
  show(z, 0xA0);
  EXPECT_TRUE(same(now(), 0, state_page(z)));
}

TEST_F(XmsInfo, EveryBufferIsGivenBack) {
  StateFigures z;
  z.largest3 = 5242880;
  z.total3 = 3145728;
  show(z);
  EXPECT_EQ(basis.wSpeiAnz, 0);
  memtest = 0;  // as the tool runs
  speireset();
  EXPECT_EQ(stdout_, "");
}

}  // namespace
}  // namespace tooltest
