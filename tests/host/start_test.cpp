// A program's start on the simulated PC as on DOS: its arguments reach it
// through the command tail at PSP:80h (at most 126 characters, as DOSBox's
// shell cuts a longer line) and the start-up's own splitting (at most 31
// arguments, at blanks and tabs), and the runner says what was cut.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/run.h"
#include "platform/sim/pc.h"
#include "tests/support/abasis.h"

namespace {

using Args = std::vector<std::string>;

// What the program found at its start.
std::vector<std::string> g_argv;
std::vector<uint8_t> g_psp_tail;  // PSP:80h..FFh

// Runs as the program itself, while the simulated PC is current. It copies the arguments and the
// 128 bytes from PSP:80h into globals, so the tests can look at them after the run.
int record_args(int argc, char** argv) {
  g_argv.assign(argv, argv + argc);
  sim::Pc& pc = sim::current();
  g_psp_tail.clear();
  for (uint16_t i = 0x80; i < 0x100; ++i) g_psp_tail.push_back(pc.mem.rd8(pc.dos.psp(), i));
  return 0;
}

struct Ran {
  int rc;
  std::string err;
};

// Clears `g_argv` first, so a run in which the program never starts leaves it empty instead of
// showing the arguments of the run before. The streams are local, and only the error text is
// handed back with the exit code.
Ran run(const Args& args) {
  abtest::library_reset();
  g_argv.clear();
  std::ostringstream out, err;
  Ran r;
  r.rc = runner::run_command_line(runner::program("args", "ARGS.EXE", record_args), args, out, err);
  r.err = err.str();
  abtest::library_reset();
  return r;
}

std::string x(size_t n) { return std::string(n, 'x'); }
Args repeated(const std::string& a, size_t n) { return Args(n, a); }
Args with(Args a, const std::string& last) {
  a.push_back(last);
  return a;
}

// The brackets keep the borders between arguments visible: {"a b"} gives "[a b]" but {"a", "b"}
// gives "[a][b]".
std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += "[" + a + "]";
  return s;
}

TEST(RunnerStart, TheProgramGetsItsArgumentsAsTheDosStartUpSplitsTheTail) {
  struct Case {
    const char* what;
    Args args;         // the runner's program arguments
    Args argv;         // what the program gets behind argv[0]
    const char* note;  // in the runner's messages ("" none)
  };
  // The blank in front counts: 1 + 122 + 1 + 2 = 126 characters just fit, and one more x loses the
  // "a". In "far beyond", 126 characters hold the blank, the slash and 124 of 130 x, so "xxxxxx
  // /a" is cut off. 35 times " ab" and " /a" make 108 characters, so there only the limit of 31
  // arguments applies.
  const Case cases[] = {
      {"none", {}, {}, ""},
      {"one", {"/a"}, {"/a"}, ""},
      {"blanks and tabs inside an argument split it", {"a b", "c\td"}, {"a", "b", "c", "d"}, ""},
      {"empty arguments vanish", {"", "x", ""}, {"x"}, ""},
      {"126 characters, the blank in front counted",
       {"/" + x(121), "/a"},
       {"/" + x(121), "/a"},
       ""},
      {"127: the last cut off",
       {"/" + x(122), "/a"},
       {"/" + x(122), "/"},
       "the command line behind the program's name has 127 characters; DOS passes the first 126 "
       "and "
       "cuts off \"a\""},
      {"far beyond", {"/" + x(130), "/a"}, {"/" + x(124)}, "cuts off \"xxxxxx /a\""},
      {"31 arguments", with(repeated("x", 30), "/a"), with(repeated("x", 30), "/a"), ""},
      {"32: the last dropped", with(repeated("x", 31), "/a"), repeated("x", 31),
       "the DOS start-up passes the first 31 of 32 arguments and drops \"/a\""},
      {"a carriage return ends the tail",
       {"a\rb", "/a"},
       {"a"},
       "a carriage return in the arguments ends DOS's command tail: the program does not get \"b "
       "/a\""},
      {"35 before /a", with(repeated("ab", 35), "/a"), repeated("ab", 31),
       "passes the first 31 of 36 arguments and drops \"ab ab ab ab /a\""},
  };
  for (const Case& c : cases) {
    Args a{"--screens=none", "--"};
    a.insert(a.end(), c.args.begin(), c.args.end());
    const Ran r = run(a);
    EXPECT_EQ(r.rc, 0) << c.what << "\n" << r.err;
    // Must stop the test here when the program did not run, since the lines below index the first
    // argument and step past it.
    ASSERT_FALSE(g_argv.empty()) << c.what;
    EXPECT_EQ(g_argv[0], "C:\\ARGS.EXE") << c.what;
    EXPECT_EQ(joined(Args(g_argv.begin() + 1, g_argv.end())), joined(c.argv)) << c.what;
    if (*c.note == 0) {
      EXPECT_EQ(r.err.find("args: the "), std::string::npos) << c.what << "\n" << r.err;
    } else {
      EXPECT_NE(r.err.find(c.note), std::string::npos) << c.what << "\n" << r.err;
    }
  }
}

TEST(RunnerStart, TheTailStandsInThePspAsDosLeavesIt) {
  run({"--screens=none", "/a", "b"});
  ASSERT_EQ(g_psp_tail.size(), 128u);
  // The first byte is the count and the text starts behind it: for " /a b" the count is 5, the
  // text fills indexes 1 to 5, and the carriage return stands at index 6.
  const std::string text(g_psp_tail.begin() + 1, g_psp_tail.begin() + 1 + g_psp_tail[0]);
  EXPECT_EQ(text, " /a b") << "the count byte and a blank in front, as DOSBox's shell";
  EXPECT_EQ(g_psp_tail[1 + text.size()], '\r');

  run({"--screens=none", "/" + x(200)});
  EXPECT_EQ(g_psp_tail[0], 126);
  EXPECT_EQ(g_psp_tail[127], '\r') << "the 126 characters fill PSP:81h..FEh, the CR at FFh";
}

}  // namespace
