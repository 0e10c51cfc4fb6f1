// The screen recorder's common ground, for REC.EXE/RECDUMP.EXE in DOSBox and
// the recorder of the simulated PC (record_sim.cpp):
//  - a recorded screen is what SCRDUMP.EXE writes: an 8-byte header ("SC",
//    columns, rows, displayed page, video mode, cursor column and row of
//    that page, 0-based) and rows x columns cells of character and
//    attribute, as the BIOS data area describes the displayed page;
//  - screen i (0-based) goes to the file SCRnnn.DMP, nnn = i in three
//    decimal digits; the last one is the screen after the program ended;
//  - RECINFO.TXT counts what happened: "screens", "lost" (no room left),
//    "keys" (script keys handed out), "script" (keys in the script), "extra"
//    (waits with script and BIOS buffer both empty, answered with Esc);
//  - a key script is a text of hexadecimal BIOS key words (scan code in the
//    high byte, character in the low byte) separated by blanks or line ends;
//    ';' starts a comment that runs to the end of the line.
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

}  // namespace rec
