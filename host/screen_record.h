// The runner's screen records (--record=DIR, host/run.cpp, host/screens.cpp)
// and key scripts (--keys=@FILE), in the format that the DOS screen recorder
// REC.EXE/RECDUMP.EXE writes and reads in DOSBox too (tests/dos/recorder.cpp),
// so that both sides' files compare as they are; freestanding, for both
// targets:
//  - a recorded screen is what SCRDUMP.EXE writes: an 8-byte header ("SC",
//    columns, rows, displayed page, video mode, cursor column and row of
//    that page, 0-based) and rows x columns cells of character and
//    attribute, as the BIOS data area describes the displayed page;
//  - screen i (0-based) goes to the file SCRnnn.DMP, nnn = i in three
//    decimal digits; the last one is the screen after the program ended;
//  - RECINFO.TXT counts what happened: "screens", "lost" (no room left),
//    "keys" (script keys handed out), "script" (keys in the script), "extra"
//    (waits with script and BIOS buffer both empty, answered with Esc),
//    "cursor" (the cursor's shape after the program, start and end line in
//    four hexadecimal digits as the BIOS data area's 0040:0060h holds them);
//  - a key script is a text of hexadecimal BIOS key words (scan code in the
//    high byte, character in the low byte) separated by blanks or line ends;
//    ';' starts a comment that runs to the end of the line;
//  - a list of polls ("N[-M][,N[-M]...]", 1-based ordinals of the key tests,
//    INT 16h AH=01h/11h) names those at which a screen is recorded too.
#pragma once

#include <stdint.h>

namespace rec {

constexpr uint16_t kHeaderBytes = 8;
constexpr uint16_t kMaxColumns = 132;
constexpr uint16_t kMaxRows = 60;
constexpr uint16_t kMaxKeys = 1024;
constexpr uint16_t kExtraKey = 0x011B;  // Esc, for a wait beyond the script

// "SCRnnn.DMP" into name[11].
inline void file_name(char* name, uint16_t i) {
  const char pre[] = "SCR";
  for (int k = 0; k < 3; ++k) name[k] = pre[k];
  name[3] = static_cast<char>('0' + (i / 100) % 10);
  name[4] = static_cast<char>('0' + (i / 10) % 10);
  name[5] = static_cast<char>('0' + i % 10);
  const char ext[] = ".DMP";
  for (int k = 0; k < 5; ++k) name[6 + k] = ext[k];
}

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Parses a key script of n bytes into keys[max]. Returns the number of
// keys, or -1 at a token that is not a key word of at most four digits
// (*bad = its offset) or when there are more than max keys.
inline int parse_keys(const char* t, uint16_t n, uint16_t* keys, uint16_t max, uint16_t* bad) {
  uint16_t count = 0, i = 0;
  while (i < n) {
    char c = t[i];
    if (c == ';') {
      while (i < n && t[i] != '\n') ++i;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A) {
      ++i;
      continue;
    }
    uint16_t start = i, v = 0, digits = 0;
    while (i < n && hex_digit(t[i]) >= 0) {
      v = static_cast<uint16_t>((v << 4) | hex_digit(t[i]));
      ++i;
      ++digits;
    }
    bool end = i >= n || t[i] == ' ' || t[i] == '\t' || t[i] == '\r' || t[i] == '\n' ||
               t[i] == ';' || t[i] == 0x1A;
    if (digits == 0 || digits > 4 || !end || count >= max) {
      *bad = start;
      return -1;
    }
    keys[count++] = v;
  }
  return count;
}

constexpr uint16_t kMaxRanges = 16;
constexpr uint16_t kMaxOrdinal = 0xFFFE;  // the count of polls stops at FFFFh

// Parses "N[-M][,N[-M]...]" (1 <= N <= M <= kMaxOrdinal, decimal) into
// ranges[2 * max]: first and last of each. Returns the number of ranges, or
// -1 when malformed or when there are more than max.
inline int parse_ranges(const char* t, uint16_t* ranges, uint16_t max) {
  uint16_t count = 0;
  for (;;) {
    uint32_t v[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      uint16_t digits = 0;
      while (*t >= '0' && *t <= '9' && digits < 6) {
        v[k] = v[k] * 10 + static_cast<uint32_t>(*t++ - '0');
        ++digits;
      }
      if (digits == 0 || (*t >= '0' && *t <= '9')) return -1;
      if (k == 0 && *t == '-') {
        ++t;
      } else {
        if (k == 0) v[1] = v[0];
        break;
      }
    }
    if (v[0] == 0 || v[1] < v[0] || v[1] > kMaxOrdinal || count >= max) return -1;
    ranges[2 * count] = static_cast<uint16_t>(v[0]);
    ranges[2 * count + 1] = static_cast<uint16_t>(v[1]);
    ++count;
    if (*t == 0) return count;
    if (*t++ != ',') return -1;
  }
}

}  // namespace rec
