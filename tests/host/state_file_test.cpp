// The XMS state file: its text, what the reader refuses (a file cut short
// above all), and how it is replaced.
#include "host/state_file.h"

#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/files.h"

namespace runner {
namespace {

using test_support::put;
using test_support::slurp;

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky. Links
// are followed, and a missing file gives 0, the same as a file of mode 0.
mode_t mode_of(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Each block is handle, offset in KB, size in KB and lock count, in the order of the file's
// "handle" lines. The blocks cover the edges: handle 2 has size 0, handle 3 has the highest lock
// count and lies below handle 1 (0..699 KB against 1000..1499 KB).
sim::XmsState sample() {
  sim::XmsState s;
  s.total_kb = 4500;
  s.blocks = {{1, 1000, 500, 3}, {2, 0, 0, 0}, {3, 0, 700, 255}};
  return s;
}
// The defaults are the placement and free_entries that `kSample` names, so `driver(128)` is the
// whole driver of that text.
StateDriver driver(uint16_t table_entries,
                   sim::XmsPlacement placement = sim::XmsPlacement::kFirstFit,
                   bool free_entries = false) {
  StateDriver d;
  d.table_entries = table_entries;
  d.placement = placement;
  d.free_entries = free_entries;
  return d;
}
// Exactly what the writer gives for `sample()` with `driver(128)`. The tests compare it byte for
// byte, so a change to the format has to be made here too.
const char kSample[] =
    "SIMXMS 3\nhandles 128\nplacement first-fit\nfree_entries no\nextended_kb 4500\nhandle 1 1000 "
    "500 "
    "3\nhandle 2 0 0 0\nhandle 3 0 700 255\nend\n";
// The same PC in a file of version 2, which names no driver.
const char kSampleV2[] =
    "SIMXMS 2\nextended_kb 4500\nhandle 1 1000 500 3\nhandle 2 0 0 0\nhandle 3 0 700 255\nend\n";

// What a refusal of a version 2 file with a handle beyond the options'
// driver adds: the option that makes it load.
const char kV2Hint[] =
    " (a state file of version 2 does not record its driver's handle entries; one written with "
    "--machine=dosbox or --machine=dosbox-x, 50 entries, loads with that option)";

// Read with the options' driver of `table_entries`.
bool parse_state(const std::string& text, const std::string& path, uint16_t table_entries,
                 sim::XmsState* out, std::string* error) {
  // The reader may replace the driver it is given by the one the file names. Here that result is
  // lost with the local variable, so tests that check the driver call `runner::parse_state`
  // themselves.
  StateDriver d = driver(table_entries);
  return runner::parse_state(text, path, &d, out, error);
}

class StateFileTest : public test_support::TempDir {
 protected:
  StateFileTest() : TempDir("xk_state") {}
};

TEST_F(StateFileTest, TheTextEndsWithItsEndLineAndReadsBackTheSame) {
  EXPECT_EQ(state_text(sample(), driver(128)), kSample);
  sim::XmsState back;
  std::string err;
  ASSERT_TRUE(parse_state(kSample, "f", 128, &back, &err)) << err;
  EXPECT_TRUE(back == sample());
  // Blank lines and spaces between the words are read as a user may write them.
  ASSERT_TRUE(parse_state(kSampleV2, "f", 128, &back, &err)) << err;
  EXPECT_TRUE(back == sample());
  ASSERT_TRUE(
      parse_state("\n SIMXMS  2\n\nextended_kb\t4500\nhandle 1 1000 500 3 \nhandle 2 0 0 0\n"
                  "handle 3 0 700 255\n\nend\n",
                  "f", 128, &back, &err))
      << err;
  EXPECT_TRUE(back == sample());
  // A PC with no extended memory and no blocks is a valid state, unlike an empty file. `back`
  // still holds the sample before this read, so the checks below also show that old blocks are
  // replaced and not added to.
  sim::XmsState none;
  none.total_kb = 0;
  ASSERT_TRUE(parse_state(state_text(none, driver(128)), "f", 128, &back, &err)) << err;
  EXPECT_EQ(back.total_kb, 0u);
  EXPECT_TRUE(back.blocks.empty());
}

TEST_F(StateFileTest, EveryFileCutShortIsRefused) {
  // Wherever a copy or a full disk broke it off, even right before the
  // end line's line feed: what is left is no PC.
  const std::string whole = kSample;
  // Goes up to one byte less than the whole, so the last round drops only the final line feed and
  // leaves "end" without it, which must be refused as well.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::string cut = whole.substr(0, n);
    sim::XmsState s;
    // A value that the file does not contain (it says 4500), so a reader that fills the result
    // before it has accepted the whole file is noticed.
    s.total_kb = 77;
    std::string err;
    EXPECT_FALSE(parse_state(cut, "pc.xms", 128, &s, &err)) << "cut after " << n << " bytes";
    EXPECT_EQ(s.total_kb, 77u) << "left as it was";
    EXPECT_EQ(err.compare(0, 7, "pc.xms:"), 0) << err;
    // The first line feed is at index 8, so from 9 bytes on the version line is whole and the
    // error must be the one for a cut file. Shorter pieces may fail on the version line in another
    // way, and only the path in front is checked for them.
    if (n > whole.find('\n')) {
      EXPECT_NE(err.find("cut short: the last line is not \"end\""), std::string::npos)
          << "cut after " << n << " bytes: " << err;
    }
  }
}

TEST_F(StateFileTest, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* message;  // the error after the path
  };
  const Case cases[] = {
      {"", ":0: empty file"},
      {"\n\n", ":2: empty file"},
      {"XMS 2\nend\n", ":1: not an XMS state file (expected \"SIMXMS 3\")"},
      {"SIMXMS 1\nextended_kb 10\n",
       ":1: a state file of version 1, without the end line that tells a whole file from one cut "
       "short; --reboot starts it fresh"},
      {"SIMXMS 4\nextended_kb 10\nend\n", ":1: unsupported version 4"},
      {"SIMXMS 3\nextended_kb 10\nend\n", ":2: expected \"handles <2..65535>\""},
      {"SIMXMS 3\nhandles 1\nplacement best-fit\nfree_entries no\nextended_kb 10\nend\n",
       ":2: expected \"handles <2..65535>\""},
      {"SIMXMS 3\nhandles 65536\nplacement best-fit\nfree_entries no\nextended_kb 10\nend\n",
       ":2: expected \"handles <2..65535>\""},
      {"SIMXMS 3\nhandles 50\nplacement worst-fit\nfree_entries no\nextended_kb 10\nend\n",
       ":3: expected \"placement first-fit|best-fit\""},
      {"SIMXMS 3\nhandles 50\nfree_entries no\nplacement best-fit\nextended_kb 10\nend\n",
       ":3: expected \"placement first-fit|best-fit\""},
      {"SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries 1\nextended_kb 10\nend\n",
       ":4: expected \"free_entries yes|no\""},
      {"SIMXMS 3\nhandles 50\nplacement best-fit\nend\n", ":4: expected \"free_entries yes|no\""},
      {"SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries no\nend\n",
       ":5: \"extended_kb\" line missing"},
      {"SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries no\nextended_kb 100\nhandle 50 0 10 "
       "0\nend\n",
       ":6: handle 50 outside 1..49"},
      {"SIMXMS 2\nextended_kb 10\nend\nhandle 1 0 10 0\n",
       ":4: cut short: the last line is not \"end\""},
      {"SIMXMS 2\nextended_kb 10\nend\n\n", ":4: cut short"},
      {"SIMXMS 2\nextended_kb 10\nend \n", ":3: cut short"},
      {"SIMXMS 2\nend\n", ":2: \"extended_kb\" line missing"},
      {"SIMXMS 2\nextended_kb ten\nend\n", ":2: expected \"extended_kb <KB>\""},
      {"SIMXMS 2\nextended_kb 4294967296\nend\n", ":2: expected \"extended_kb <KB>\""},
      {"SIMXMS 2\nextended_kb 4194304\nend\n",
       ":2: extended_kb 4194304 is more than the driver can manage (4194303 KB = 4 GiB - 1 KiB)"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 0 10\nend\n",
       ":3: expected \"handle <number> <offset KB> <size KB> <lock count>\""},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 0 10 0 junk\nend\n", ":3: expected \"handle"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 -1 10 0\nend\n", ":3: expected \"handle"},
      {"SIMXMS 2\nextended_kb 100\nhandle 0 0 10 0\nend\n", ":3: handle 0 outside 1..127"},
      {"SIMXMS 2\nextended_kb 100\nhandle 128 0 10 0\nend\n",
       ":3: handle 128 outside 1..127 (a state file of version 2"},
      {"SIMXMS 2\nextended_kb 100\nhandle 65536 0 10 0\nend\n", ":3: handle 65536 outside 1..127"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 0 10 0\n\nhandle 1 20 10 0\nend\n",
       ":5: handle 1 given twice"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 0 10 0\nhandle 2 9 10 0\nend\n",
       ":4: block of handle 2 overlaps handle 1"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 95 10 0\nend\n",
       ":3: block of handle 1 ends beyond extended memory"},
      {"SIMXMS 2\nextended_kb 100\nhandle 1 0 10 256\nend\n", ":3: lock count 256 above 255"},
  };
  for (const Case& k : cases) {
    sim::XmsState s;
    std::string err;
    EXPECT_FALSE(parse_state(k.text, "pc.xms", 128, &s, &err)) << k.text;
    // Compares only the 6 characters of "pc.xms" and as many as the message has, so a case may
    // give just the beginning of a longer error.
    EXPECT_EQ(err.compare(0, 6 + strlen(k.message), std::string("pc.xms") + k.message), 0)
        << k.text << " gave: " << err;
  }
  // The handle count is the driver's.
  sim::XmsState s;
  std::string err;
  // Version 2 has no "handles" line, so the limit comes from the 50 entries passed in: handle 50
  // is one too high. The whole error is compared here, with the hint at its end.
  EXPECT_FALSE(
      parse_state("SIMXMS 2\nextended_kb 100\nhandle 50 0 10 0\nend\n", "f", 50, &s, &err));
  EXPECT_EQ(err, "f:3: handle 50 outside 1..49" + std::string(kV2Hint));
}

TEST_F(StateFileTest, AFileKeepsItsDriverAndLoadsWhateverTheOptionsSay) {
  // Written by DOSBox's driver (50 entries, best fit), read where the
  // options give HIMEM.SYS's 33: the file's driver, handle 43 and all.
  sim::XmsState dosbox;
  dosbox.total_kb = 63424;
  dosbox.blocks = {{43, 0, 1024, 1}};
  const StateDriver written = driver(50, sim::XmsPlacement::kBestFit, true);
  const std::string text = state_text(dosbox, written);
  EXPECT_EQ(
      text,
      "SIMXMS 3\nhandles 50\nplacement best-fit\nfree_entries yes\nextended_kb 63424\nhandle 43 0 "
      "1024 1\nend\n");
  // Starts with a driver that differs from the written one in all three fields, so the comparison
  // after the read shows that each was taken from the file.
  StateDriver d = driver(33);
  sim::XmsState back;
  std::string err;
  ASSERT_TRUE(runner::parse_state(text, "sd.xms", &d, &back, &err)) << err;
  EXPECT_TRUE(back == dosbox);
  EXPECT_TRUE(d == written);
  // The profile the next driver starts with.
  sim::XmsProfile p;
  // Carries the driver into a profile and back through `state_driver`, so a field that one of the
  // two functions forgets shows up as a difference.
  apply_driver(d, &p);
  EXPECT_EQ(p.table_entries, 50);
  EXPECT_EQ(p.placement, sim::XmsPlacement::kBestFit);
  EXPECT_TRUE(p.free_entries);
  EXPECT_TRUE(state_driver(p) == written);

  // A file of version 2 names no driver: read with the options', a handle
  // beyond them is refused with the option that loads it; the driver stays.
  d = driver(33);
  // 33 entries allow handles 1..32, so handle 43 is refused, and the caller's driver must be
  // unchanged after the failure. With 50 entries the same text loads, and the driver again stays
  // what the caller gave.
  EXPECT_FALSE(runner::parse_state("SIMXMS 2\nextended_kb 63424\nhandle 43 0 1024 1\nend\n",
                                   "sd.xms", &d, &back, &err));
  EXPECT_EQ(err, "sd.xms:3: handle 43 outside 1..32" + std::string(kV2Hint));
  EXPECT_TRUE(d == driver(33));
  d = driver(50);
  ASSERT_TRUE(runner::parse_state("SIMXMS 2\nextended_kb 63424\nhandle 43 0 1024 1\nend\n",
                                  "sd.xms", &d, &back, &err))
      << err;
  EXPECT_TRUE(d == driver(50));
}

TEST_F(StateFileTest, LinesEndingInCrLfAreRead) {
  std::string crlf;
  // Puts a carriage return in front of each line feed and leaves the rest of the sample as it is.
  for (char c : std::string(kSample)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  sim::XmsState back;
  std::string err;
  ASSERT_TRUE(parse_state(crlf, "f", 33, &back, &err)) << err;
  EXPECT_TRUE(back == sample());
  // Cut short stays cut short.
  EXPECT_FALSE(parse_state(crlf.substr(0, crlf.size() - 2), "f", 33, &back, &err));
  // Without its last two bytes the text ends in a bare "end"; the next check drops only the line
  // feed and leaves "end" with a carriage return. Neither is a complete end line.
  EXPECT_NE(err.find("cut short"), std::string::npos) << err;
  EXPECT_FALSE(parse_state(crlf.substr(0, crlf.size() - 1), "f", 33, &back, &err))
      << "a CR without its LF";
}

TEST_F(StateFileTest, AFileIsReplacedByANewOneThatKeepsItsMode) {
  const std::string file = dir_ + "/pc.xms", link = dir_ + "/link";
  put(file, "SIMXMS 2\nextended_kb 1\nend\n");
  // Set explicitly, so the mode checked after the write is one the test chose and not one that the
  // umask happens to give a new file.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  // The target is relative and is resolved from the link's own directory, so it names `file`.
  // Writing through the link must replace that target and not the link.
  ASSERT_EQ(symlink("pc.xms", link.c_str()), 0);
  std::string err;
  ASSERT_TRUE(write_state_file(link, sample(), driver(128), &err)) << err;
  EXPECT_EQ(slurp(file), kSample);
  EXPECT_EQ(mode_of(file), 0640u);
  struct stat now;
  // `lstat` looks at the link itself, whereas `stat` below follows it to the file.
  ASSERT_EQ(lstat(link.c_str(), &now), 0);
  EXPECT_TRUE(S_ISLNK(now.st_mode)) << "the link stays";
  ASSERT_EQ(stat(file.c_str(), &now), 0);
  // The inode number differs because the new file is made while the old one still exists; writing
  // into the old file in place would keep the number.
  EXPECT_NE(now.st_ino, before.st_ino) << "a new file, renamed over the old one";
}

TEST_F(StateFileTest, AReadOnlyFileIsNeverReplaced) {
  const std::string file = dir_ + "/pc.xms", link = dir_ + "/link";
  const std::string text = "SIMXMS 2\nextended_kb 1\nend\n";
  ASSERT_EQ(symlink("pc.xms", link.c_str()), 0);
  for (mode_t mode : {0444, 0400, 0}) {
    SCOPED_TRACE(mode);
    put(file, text);
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
    for (const std::string& name : {file, link}) {
      // The message names the real file even when asked through the link, and gives the mode as
      // four octal digits, so mode 0 reads "0000".
      EXPECT_EQ(read_only_state(name), file + ": read-only (mode 0" +
                                           (mode == 0444   ? "444"
                                            : mode == 0400 ? "400"
                                                           : "000") +
                                           "), not replaced");
      std::string err;
      EXPECT_FALSE(write_state_file(name, sample(), driver(128), &err));
      EXPECT_EQ(err, read_only_state(name));
      // Opens the permissions for a moment, because an ordinary user cannot read a file of mode 0.
      // The mode is then put back, so that the second name meets the same read-only file.
      ASSERT_EQ(chmod(file.c_str(), 0600), 0);
      EXPECT_EQ(slurp(file), text);
      ASSERT_EQ(chmod(file.c_str(), mode), 0);
      EXPECT_EQ(mode_of(file), mode);
    }
  }
  EXPECT_EQ(read_only_state(dir_ + "/new.xms"), "") << "a file not there yet is made";
  // With mode 0200 only the owner's write bit is set: the missing read permission does not make a
  // file count as read-only.
  ASSERT_EQ(chmod(file.c_str(), 0200), 0);
  EXPECT_EQ(read_only_state(file), "") << "write-only is writable";
}

}  // namespace
}  // namespace runner
