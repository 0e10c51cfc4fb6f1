// build/selftest's command line: --help says what it does and runs no
// check, any other argument is refused before a check runs.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/process.h"

namespace {

TEST(SelftestCommandLine, HelpSaysWhatItDoesAndRunsNoCheck) {
  if (!test_support::built("selftest")) GTEST_SKIP() << "no build/selftest";
  const struct {
    std::vector<std::string> args;
    int rc;
    const char* first;  // its first line
  } cases[] = {
      {{"--help"}, 0, "usage: selftest"},
      {{"/?"}, 0, "usage: selftest"},
      {{"-x"}, 2, "selftest: unknown argument -x"},
      {{"--help", "more"}, 2, "selftest: unknown argument --help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const test_support::Ran r = test_support::run_to_end("selftest", c.args);
    EXPECT_EQ(r.rc, c.rc) << r.out << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.first) << r.out;
    EXPECT_NE(r.out.find("one line per check"), std::string::npos) << r.out;
    EXPECT_FALSE(std::regex_search(r.out, std::regex("[0-9]+ passed, [0-9]+ failed")))
        << "no check ran:\n"
        << r.out;
  }
}

}  // namespace
