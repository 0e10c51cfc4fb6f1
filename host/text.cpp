#include "host/text.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Hexadecimal digits read as the recorder reads its key files.
#include "host/screen_record.h"

namespace runner {

namespace {

// A character that changes how a line reads without being seen: zero
// widths, line and paragraph separators, bidirectional controls, the byte
// order mark, noncharacters.
bool invisible(uint32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF || (cp & 0xFFFE) == 0xFFFE;
}

// Bytes of one printable UTF-8 character at s[i], or 0.
size_t printable_at(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7F) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  }
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;  // no overlong forms
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp < 0xA0 || invisible(cp)) return 0;  // C1 controls
  return n;
}

// `s` with every byte that is not part of a printable UTF-8 character as
// \xNN, cut after `limit` characters of that form ("..." then).
std::string printable_cut(const std::string& s, size_t limit) {
  std::string out;
  size_t i = 0;
  while (i < s.size() && out.size() < limit) {
    const size_t n = printable_at(s, i);
    if (n > 0) {
      out.append(s, i, n);
      i += n;
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[i]));
      out += buf;
      ++i;
    }
  }
  if (i < s.size()) out += "...";
  return out;
}

}  // namespace

std::string printable(const std::string& s) { return printable_cut(s, std::string::npos); }
std::string shown(const std::string& s) { return printable_cut(s, 60); }

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, strlen(prefix), prefix) == 0;
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool parse_hex16(const std::string& text, uint16_t* out) {
  std::string t = text;
  if (starts_with(t, "0x") || starts_with(t, "0X")) t = t.substr(2);
  if (t.empty() || t.size() > 4) return false;
  uint16_t v = 0;
  for (char c : t) {
    const int d = rec::hex_digit(c);
    if (d < 0) return false;
    v = static_cast<uint16_t>((v << 4) | d);
  }
  *out = v;
  return true;
}

}  // namespace runner
