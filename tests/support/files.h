// Files in tests: a temporary folder of each test's own, and the few
// reads, writes and looks into it that the tests share.
#pragma once

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

// A file's whole content, "" when it cannot be read.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes `text` as the file's whole content.
inline void put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Whether something is at `path`: exists() follows a link, lexists() does not.
inline bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}
inline bool lexists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The words, one space between them (a command line in a trace).
inline std::string join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// What `ls <flags> <dir>` prints: the names, one a line.
inline std::string listing(const std::string& dir, const std::string& flags) {
  const std::string cmd = "ls " + flags + " '" + dir + "'";
  FILE* ls = popen(cmd.c_str(), "r");
  EXPECT_NE(ls, nullptr) << cmd;
  if (ls == nullptr) return "";
  std::string names;
  char buf[256];
  for (size_t n; (n = fread(buf, 1, sizeof buf, ls)) > 0;) names.append(buf, n);
  pclose(ls);
  return names;
}

// A fixture with a fresh folder /tmp/<prefix>_XXXXXX in dir_, removed with
// all it holds (also what a test made read-only) after the test.
class TempDir : public ::testing::Test {
 protected:
  explicit TempDir(const std::string& prefix) : prefix_(prefix) {}
  void SetUp() override {
    std::string tmpl = "/tmp/" + prefix_ + "_XXXXXX";
    ASSERT_NE(mkdtemp(&tmpl[0]), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    if (dir_.empty()) return;
    const std::string cmd = "chmod -R u+w '" + dir_ + "' && rm -rf '" + dir_ + "'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }

  std::string dir_;

 private:
  std::string prefix_;
};

}  // namespace test_support
