// The permissions of the files a run writes new (the state file and its
// lock, the pictures of --png, the recorder's files of --record): 0666 less
// the umask, as a program that writes data files makes them, never
// executable whatever the umask; a state file that was there keeps its
// own. Each run as a process, under the umask it is given.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

using test_support::join;

class FileModes : public test_support::TempDir {
 protected:
  FileModes() : TempDir("xk_modes") {}
  void SetUp() override {
    if (!test_support::built("xmskappe")) GTEST_SKIP() << "no build/xmskappe";
    TempDir::SetUp();
  }
};

// The regular files under `dir`, each with its permission bits.
void files_under(const std::string& dir, std::vector<std::pair<std::string, mode_t>>* out) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = dir + "/" + name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      files_under(path, out);
    } else if (S_ISREG(st.st_mode)) {
      out->push_back({path, st.st_mode & 07777});
    }
  }
  closedir(d);
}

// A run of build/xmskappe under the umask `mask`.
test_support::Ran run_under(mode_t mask, const std::vector<std::string>& args) {
  const mode_t before = umask(mask);
  const test_support::Ran r = test_support::run_to_end("xmskappe", args);
  umask(before);
  return r;
}

TEST_F(FileModes, NewFilesAre0666LessTheUmask) {
  for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}, mode_t{0}, mode_t{0111}}) {
    const std::string run = dir_ + "/umask" + std::to_string(mask);
    ASSERT_EQ(mkdir(run.c_str(), 0777), 0);
    const std::vector<std::string> args = {"--keys=Enter",
                                           "--screens=waits",
                                           "--png=" + run + "/png",
                                           "--record=" + run + "/rec",
                                           "--state=" + run + "/pc.xms",
                                           "--",
                                           "/ra"};
    SCOPED_TRACE("umask " + std::to_string(mask) + ": xmskappe " + join(args));
    const test_support::Ran r = run_under(mask, args);
    ASSERT_EQ(r.rc, 0) << r.err;
    std::vector<std::pair<std::string, mode_t>> files;
    files_under(run, &files);
    bool png = false, rec = false, state = false;
    for (const auto& f : files) {
      png |= f.first.find("/png/") != std::string::npos;
      rec |= f.first.find("/rec/") != std::string::npos;
      state |= f.first == run + "/pc.xms";
      EXPECT_EQ(f.second & 0111, 0u) << f.first << " is executable: mode 0" << std::oct << f.second;
      EXPECT_EQ(f.second, 0666 & ~mask) << f.first << ": mode 0" << std::oct << f.second;
    }
    EXPECT_TRUE(png && rec && state) << "a picture, a record and the state file written";
  }
}

// A state file the user made 0600 (or 0640) stays so across runs that
// rewrite it, whatever the umask.
TEST_F(FileModes, AStateFileKeepsItsOwnMode) {
  for (const mode_t own : {mode_t{0600}, mode_t{0640}}) {
    const std::string state = dir_ + "/own" + std::to_string(own) + ".xms";
    ASSERT_EQ(
        run_under(022, {"--keys=Enter", "--screens=none", "--state=" + state, "--", "/ra"}).rc, 0);
    ASSERT_EQ(chmod(state.c_str(), own), 0);
    const test_support::Ran r = run_under(
        0, {"--reboot", "--keys=Enter", "--screens=none", "--state=" + state, "--", "/ra"});
    ASSERT_EQ(r.rc, 0) << r.err;
    struct stat st;
    ASSERT_EQ(stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, own)
        << state << " rewritten with mode 0" << std::oct << (st.st_mode & 07777);
  }
}

}  // namespace
