// ABMENU's status line (the bottom row): each field follows its own switch
// and nothing else. build/abmenu runs scripted as a process, its screens
// at every wait as cells (--cells); after one switch the field's value
// cells say its new state and every other cell of the row, character and
// attribute, is as before; switched back, the row is as at the start.
#include <gtest/gtest.h>

#include <string.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace {

// A screen of the run: its rows' characters (UTF-8) and attributes (hex,
// two digits a cell).
struct Screen {
  std::vector<std::string> rows, attrs;
  const std::string& last_row() const { return rows.back(); }
  std::string last_attrs() const { return attrs.empty() ? "" : attrs.back(); }
};

std::vector<Screen> screens_of(const std::string& out) {
  std::vector<Screen> s;
  static const std::regex head(R"(=== screen \d+: .* \(page \d+, \d+x(\d+)\) ===)");
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < out.size();) {
    const size_t nl = out.find('\n', pos);
    lines.push_back(out.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos));
    pos = nl == std::string::npos ? out.size() : nl + 1;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, head)) continue;
    const size_t n = std::stoul(m[1]);
    if (i + 2 * n + 1 >= lines.size() || lines[i + n + 1] != "--- attributes ---") break;
    Screen sc;
    sc.rows.assign(lines.begin() + static_cast<long>(i + 1),
                   lines.begin() + static_cast<long>(i + 1 + n));
    sc.attrs.assign(lines.begin() + static_cast<long>(i + n + 2),
                    lines.begin() + static_cast<long>(i + 2 * n + 2));
    s.push_back(sc);
    i += 2 * n + 1;
  }
  return s;
}

// A field of the row: its label and the width of its value.
struct Field {
  const char* label;
  size_t width;
};
const Field kFields[] = {{"Ueberwachung: ", 3},
                         {"Bildschirm: ", 3},
                         {"Menue: ", 3},
                         {"Blinkmodus: ", 3},
                         {"Zeilen: ", 2}};

// Where a field's value begins in the row (npos: not there).
size_t value_at(const std::string& row, const Field& f) {
  const size_t at = row.find(f.label);
  return at == std::string::npos ? at : at + strlen(f.label);
}

struct Case {
  const char* field;
  std::string keys;   // from the bar: the switch, keys to its screen
  size_t screen;      // the wait after the switch
  const char* value;  // the field then
  std::string back;   // switched back
  size_t screen_back;
};

class AbmenuStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test_support::built("abmenu")) GTEST_SKIP() << "no build/abmenu";
  }
};

TEST_F(AbmenuStatus, EachFieldFollowsItsOwnSwitch) {
  // Changing the rows shows the video state first (one key more).
  const Case cases[] = {
      {"Ueberwachung: ", "S,U", 2, "aus", "S,U", 4},
      {"Bildschirm: ", "S,B", 2, "aus", "S,B", 4},
      {"Menue: ", "S,M", 2, "aus", "S,M", 4},
      {"Blinkmodus: ", "B,B", 2, "ein", "B,B", 4},
      {"Zeilen: ", "B,8,Enter", 3, "28", "B,2,Enter", 6},
      {"Zeilen: ", "B,5,Enter", 3, "50", "B,2,Enter", 6},
  };
  for (const Case& c : cases) {
    const std::string keys = "--keys=" + c.keys + "," + c.back + ",n";
    SCOPED_TRACE(std::string(c.field) + c.value + ": abmenu " + keys);
    const test_support::Ran r =
        test_support::run_to_end("abmenu", {keys, "--screens=waits", "--cells"});
    ASSERT_EQ(r.rc, 0) << r.err;
    const std::vector<Screen> s = screens_of(r.out);
    ASSERT_GT(s.size(), c.screen_back) << r.out.substr(0, 2000);
    const std::string& start = s[0].last_row();
    const std::string& after = s[c.screen].last_row();
    for (unsigned char ch : start + after)
      ASSERT_LT(ch, 0x80) << "a status row of ASCII: " << start;
    ASSERT_EQ(start.size(), after.size()) << start << "\n" << after;
    const Field* own = nullptr;
    for (const Field& f : kFields) {
      ASSERT_NE(value_at(start, f), std::string::npos) << f.label << " in " << start;
      if (std::string(f.label) == c.field) own = &f;
    }
    ASSERT_NE(own, nullptr);
    const size_t v = value_at(start, *own);
    EXPECT_EQ(after.substr(v, own->width), c.value) << "the field's own cells: " << after;
    EXPECT_NE(start.substr(v, own->width), c.value) << "the field's value at the start: " << start;
    // Every other cell as it was, characters and attributes.
    for (size_t col = 0; col < start.size(); ++col) {
      if (col >= v && col < v + own->width) continue;
      EXPECT_EQ(after[col], start[col]) << "column " << col + 1 << " changed:\n"
                                        << start << "\n"
                                        << after;
    }
    EXPECT_EQ(s[c.screen].last_attrs(), s[0].last_attrs()) << "the row's attributes";
    EXPECT_EQ(s[c.screen_back].last_row(), start) << "switched back";
    EXPECT_EQ(s[c.screen_back].last_attrs(), s[0].last_attrs()) << "switched back: attributes";
  }
}

}  // namespace
