// ABMENU's memory check as a whole run of build/abmenu: with one paragraph
// less than its heap needs behind it (--dos-free) its one message, naming
// both amounts, a key and exit code 8; with exactly that much the menu bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using test_support::Ran;
using test_support::run_to_end;

TEST(AbmenuMemory, JustUnderAndJustOverWhatItsHeapNeeds) {
  if (!test_support::built("abmenu")) GTEST_SKIP() << "no build/abmenu";
  const Ran tight_fit =
      run_to_end("abmenu", {"--dos-free=33440", "--keys=Enter", "--screens=waits"});
  EXPECT_EQ(tight_fit.rc, 8) << tight_fit.err;
  EXPECT_NE(tight_fit.out.find("ABMENU braucht 33456 Bytes (33 KB) freien DOS-Speicher,"),
            std::string::npos)
      << tight_fit.out;
  EXPECT_NE(tight_fit.out.find("frei sind nur 33440 Bytes (32 KB)."), std::string::npos)
      << tight_fit.out;
  EXPECT_EQ(tight_fit.out.find("Eingabe    Hilfe"), std::string::npos);
  const Ran enough =
      run_to_end("abmenu", {"--dos-free=33456", "--keys=Esc,Esc", "--screens=waits"});
  EXPECT_EQ(enough.rc, 0) << enough.err;
  EXPECT_NE(enough.out.find("ABMENU beenden?"), std::string::npos) << enough.out;
  EXPECT_EQ(enough.out.find("ABMENU braucht"), std::string::npos);
}

}  // namespace
