// ABMENU's memory check as a whole run of build/abmenu: with one paragraph
// less than its heap needs behind it (--dos-free) its one message, naming
// both amounts, a key and exit code 8; with exactly that much the menu bar.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

using test_support::Proc;

struct Lauf {
  int rc = -1;
  std::string out, err;
};

Lauf abmenu(const std::vector<std::string>& args) {
  Proc p("abmenu", args, Proc::Setup());
  Lauf l;
  EXPECT_TRUE(p.started());
  l.rc = p.finish(60);
  l.out = p.out;
  l.err = p.err;
  return l;
}

TEST(AbmenuSpeicher, JustUnderAndJustOverWhatItsHeapNeeds) {
  struct stat st;
  if (stat(test_support::beside_test("abmenu").c_str(), &st) != 0) GTEST_SKIP() << "no build/abmenu";
  const Lauf knapp = abmenu({"--dos-free=33440", "--keys=Enter", "--screens=waits"});
  EXPECT_EQ(knapp.rc, 8) << knapp.err;
  EXPECT_NE(knapp.out.find("ABMENU braucht 33456 Bytes (33 KB) freien DOS-Speicher,"), std::string::npos)
      << knapp.out;
  EXPECT_NE(knapp.out.find("frei sind nur 33440 Bytes (32 KB)."), std::string::npos) << knapp.out;
  EXPECT_EQ(knapp.out.find("Eingabe    Hilfe"), std::string::npos);
  const Lauf genug = abmenu({"--dos-free=33456", "--keys=Esc,Esc", "--screens=waits"});
  EXPECT_EQ(genug.rc, 0) << genug.err;
  EXPECT_NE(genug.out.find("ABMENU beenden?"), std::string::npos) << genug.out;
  EXPECT_EQ(genug.out.find("ABMENU braucht"), std::string::npos);
}

}  // namespace
