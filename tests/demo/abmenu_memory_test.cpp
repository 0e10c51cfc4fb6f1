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
  const Ran knapp = run_to_end("abmenu", {"--dos-free=33440", "--keys=Enter", "--screens=waits"});
  EXPECT_EQ(knapp.rc, 8) << knapp.err;
  EXPECT_NE(knapp.out.find("ABMENU braucht 33456 Bytes (33 KB) freien DOS-Speicher,"), std::string::npos)
      << knapp.out;
  EXPECT_NE(knapp.out.find("frei sind nur 33440 Bytes (32 KB)."), std::string::npos) << knapp.out;
  EXPECT_EQ(knapp.out.find("Eingabe    Hilfe"), std::string::npos);
  const Ran genug = run_to_end("abmenu", {"--dos-free=33456", "--keys=Esc,Esc", "--screens=waits"});
  EXPECT_EQ(genug.rc, 0) << genug.err;
  EXPECT_NE(genug.out.find("ABMENU beenden?"), std::string::npos) << genug.out;
  EXPECT_EQ(genug.out.find("ABMENU braucht"), std::string::npos);
}

}  // namespace
