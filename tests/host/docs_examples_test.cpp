// The examples of the docs come from real runs: every "$ build/PROGRAM
// ARGS" line in a fenced block of docs/*.md is run, and the lines below
// it (up to the next "$ " line or the block's end) must be among the lines
// it prints (standard output, then standard error), in their order.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

std::string source_root() {
  const std::string f = __FILE__;
  return f.substr(0, f.rfind("/tests/host/"));
}

struct Example {
  std::string where;  // file:line
  std::string command;
  std::vector<std::string> lines;
};

// The words of a command line: blanks between them, '...' quoting.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  std::string cur;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '\'') {
      quoted = !quoted;
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) w.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  if (any) w.push_back(cur);
  return w;
}

std::vector<Example> examples_of(const std::string& path, const std::string& name) {
  std::vector<Example> out;
  std::ifstream in(path);
  std::string line;
  bool fenced = false, taking = false;  // in a block; below one of our commands
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.compare(0, 3, "```") == 0) {
      fenced = !fenced;
      taking = false;
      continue;
    }
    if (!fenced) continue;
    if (line.compare(0, 2, "$ ") == 0) {
      // Ours to run only when it runs a program of the build.
      taking = line.compare(0, 8, "$ build/") == 0;
      if (taking) out.push_back(Example{name + ":" + std::to_string(n), line.substr(2), {}});
    } else if (taking && !line.empty()) {
      out.back().lines.push_back(line);
    }
  }
  return out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) v.push_back(l);
  return v;
}

TEST(DocsExamples, EveryExampleLineIsWhatItsCommandPrints) {
  const std::string docs = source_root() + "/docs";
  std::vector<Example> all;
  DIR* d = opendir(docs.c_str());
  ASSERT_NE(d, nullptr) << docs;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0) {
      for (Example& x : examples_of(docs + "/" + name, "docs/" + name)) all.push_back(std::move(x));
    }
  }
  closedir(d);
  ASSERT_GE(all.size(), 4u) << "docs/runner.md shows runs";
  for (const Example& x : all) {
    SCOPED_TRACE(x.where + ": " + x.command);
    const std::vector<std::string> w = words(x.command);
    const std::string program = w[0].substr(6);  // behind "build/"
    if (!test_support::built(program)) {
      ADD_FAILURE() << "no build/" << program;
      continue;
    }
    const test_support::Ran r =
        test_support::run_to_end(program, std::vector<std::string>(w.begin() + 1, w.end()));
    const std::vector<std::string> printed = lines_of(r.out + r.err);
    auto at = printed.begin();
    for (const std::string& want : x.lines) {
      const auto found = std::find(at, printed.end(), want);
      EXPECT_NE(found, printed.end())
          << "the doc shows:\n"
          << want << "\nthe run printed:\n"
          << r.out << r.err
          << "(figures of the memory peak that moved with a program's size: `make block-figures` "
             "writes them)";
      if (found != printed.end()) at = found + 1;
    }
  }
}

}  // namespace
