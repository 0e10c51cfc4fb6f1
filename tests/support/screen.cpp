/*
 * Turns pages of the simulated video memory into readable text and compares their cells with
 * expected ones. screen_matches gathers the differences and adds the picture from dump_page, whose
 * cells dump_rows draws; screen_starts_with only fills up its rows and hands them to
 * screen_matches. Rows and columns count from 0 here. Comparisons use the raw character bytes, and
 * UTF-8 serves for display alone.
 */
#include "tests/support/screen.h"

#include <stdio.h>

#include <sstream>

#include "host/cp437.h"

namespace screen {

namespace {

const char kCodes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string hex2(unsigned v) {
  char buf[4];
  snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// Dump of rows [r0, r1) with attribute codes assigned in order of appearance.
std::string dump_rows(const sim::Pc& pc, int page, int r0, int r1) {
  const sim::Video& v = pc.video;
  const int cols = v.columns();
  // 07h has its '.' from the start, so it uses up no letter and stands in the legend even when no
  // cell has it.
  std::map<uint8_t, char> code{{0x07, '.'}};
  size_t next = 0;
  std::ostringstream out;
  for (int row = r0; row < r1; ++row) {
    std::string text, attrs;
    for (int col = 0; col < cols; ++col) {
      const auto p = static_cast<uint8_t>(page);
      text += cp437_utf8(v.char_at(p, static_cast<uint16_t>(row), static_cast<uint16_t>(col)));
      const uint8_t a = v.attr_at(p, static_cast<uint16_t>(row), static_cast<uint16_t>(col));
      auto it = code.find(a);
      if (it == code.end()) {
        // sizeof counts the closing NUL, so next runs from 0 to 61 and gives 62 codes; further
        // attributes all share '?'.
        char c = next + 1 < sizeof kCodes ? kCodes[next++] : '?';
        it = code.emplace(a, c).first;
      }
      attrs += it->second;
    }
    char num[16];
    snprintf(num, sizeof num, "%2d", row);
    out << num << '|' << text << "| " << attrs << '\n';
  }
  out << "attributes:";
  // The map sorts by attribute, not by appearance: with 1Fh met first and 0Eh second the line
  // reads ".=07 b=0E a=1F".
  for (const auto& [a, c] : code) out << ' ' << c << '=' << hex2(a);
  out << '\n';
  return out.str();
}

}  // namespace

// Dumps show FFh as a plain blank rather than a no-break space.
std::string cp437_utf8(uint8_t c) { return c == 0xFF ? " " : runner::cp437_utf8_of(c); }

std::string dump_page(const sim::Pc& pc, int page) {
  const sim::Video& v = pc.video;
  std::ostringstream out;
  const auto p = static_cast<uint8_t>(page);
  out << "page " << page << " of mode " << hex2(v.mode()) << "h, " << v.columns() << "x"
      << int(v.rows()) << ", cursor row " << int(v.cursor_row(p)) << " col " << int(v.cursor_col(p))
      << (page == v.active_page() ? " (displayed)" : "") << '\n';
  out << dump_rows(pc, page, 0, v.rows());
  return out.str();
}

std::string row_text(const sim::Pc& pc, int page, int row) {
  std::string s;
  for (int col = 0; col < pc.video.columns(); ++col) {
    s += static_cast<char>(pc.video.char_at(static_cast<uint8_t>(page), static_cast<uint16_t>(row),
                                            static_cast<uint16_t>(col)));
  }
  // Only 20h is trimmed, so 00h or FFh at the end stays; a blank row gives "".
  size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

::testing::AssertionResult screen_matches(const sim::Pc& pc, const Expected& want) {
  const sim::Video& v = pc.video;
  const auto page = static_cast<uint8_t>(want.page);
  std::ostringstream diffs;
  int bad = 0;
  // Either list may be the shorter one; rows it doesn't reach go unchecked for that half.
  const size_t nrows = want.text.size() > want.attrs.size() ? want.text.size() : want.attrs.size();
  for (size_t i = 0; i < nrows; ++i) {
    const int row = want.row + static_cast<int>(i);
    if (row >= v.rows()) {
      diffs << "row " << row << " is below the screen (" << int(v.rows()) << " rows)\n";
      ++bad;
      continue;
    }
    if (i < want.text.size()) {
      const std::string& t = want.text[i];
      std::string got, expect;
      bool differs = false;
      for (size_t k = 0; k < t.size(); ++k) {
        const int col = want.col + static_cast<int>(k);
        // Past the right edge c is only a filler. The column test below is still needed, since an
        // expected 00h would equal it.
        uint8_t c = col < v.columns()
                        ? v.char_at(page, static_cast<uint16_t>(row), static_cast<uint16_t>(col))
                        : 0;
        got += cp437_utf8(c);
        expect += cp437_utf8(static_cast<uint8_t>(t[k]));
        // Bytes are compared, not the shown text: FFh against 20h differs although both lines
        // print a blank.
        if (col >= v.columns() || c != static_cast<uint8_t>(t[k])) differs = true;
      }
      if (differs) {
        diffs << "row " << row << " col " << want.col << ":\n  want |" << expect << "|\n  got  |"
              << got << "|\n";
        // Text counts one difference a row, attributes one a cell.
        ++bad;
      }
    }
    if (i < want.attrs.size()) {
      const std::string& a = want.attrs[i];
      for (size_t k = 0; k < a.size(); ++k) {
        // A blank in the attribute string leaves that cell unchecked.
        if (a[k] == ' ') continue;
        const int col = want.col + static_cast<int>(k);
        auto it = want.legend.find(a[k]);
        if (it == want.legend.end()) {
          // An unknown code ends the comparison at once, without the differences found so far.
          return ::testing::AssertionFailure()
                 << "attribute code '" << a[k] << "' not in the legend";
        }
        uint8_t got = col < v.columns()
                          ? v.attr_at(page, static_cast<uint16_t>(row), static_cast<uint16_t>(col))
                          : 0;
        if (col >= v.columns() || got != it->second) {
          diffs << "row " << row << " col " << col << ": attribute " << hex2(got) << ", want "
                << hex2(it->second) << " ('" << a[k] << "')\n";
          ++bad;
        }
      }
    }
  }
  if (bad == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bad << " difference(s) on page " << want.page << ":\n"
                                       << diffs.str() << "screen:\n"
                                       << dump_page(pc, want.page);
}

::testing::AssertionResult screen_starts_with(const sim::Pc& pc, int page,
                                              const std::vector<std::string>& rows) {
  Expected want;
  want.page = page;
  const size_t cols = pc.video.columns();
  // The whole page is compared: on 80 columns "AB" gets 78 blanks, and rows not given must be
  // blank. Entries beyond the page's height are not looked at.
  for (size_t i = 0; i < pc.video.rows(); ++i) {
    std::string r = i < rows.size() ? rows[i] : std::string();
    if (r.size() < cols) r.append(cols - r.size(), ' ');
    want.text.push_back(r);
  }
  return screen_matches(pc, want);
}

}  // namespace screen
