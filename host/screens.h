// Screens of a run: the displayed page taken as the BIOS data area
// describes it (as the screen recorder REC.EXE takes it in DOSBox), their
// text form on standard output and the recorder's files.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/pc.h"

namespace runner {

enum class ScreenKind : uint8_t {
  kWait,   // the program waits for a key (INT 16h AH=00h/10h)
  kDelay,  // the program waits for time to pass (INT 15h AH=86h)
  kPoll,   // the program tests for a key (INT 16h AH=01h/11h)
  kFinal,  // after the program ended
};

struct Screen {
  ScreenKind kind = ScreenKind::kFinal;
  uint32_t delay_ms = 0;  // kDelay: the wait asked for
  uint32_t poll = 0;      // kPoll: the key test's ordinal, from 1
  uint8_t page = 0;       // displayed page
  uint8_t mode = 0;       // video mode
  uint16_t cols = 0, rows = 0;
  uint8_t cursor_col = 0, cursor_row = 0;    // 0-based, of the displayed page
  uint8_t cursor_start = 0, cursor_end = 0;  // shape; start bit 5 = hidden
  uint8_t char_height = 16;
  bool mono = false;           // a monochrome display (MDA attributes)
  bool blink = false;          // attribute bit 7 blinks instead of a bright background
  std::vector<uint8_t> cells;  // character, attribute; rows x cols
};

// The displayed page now. False (and *why says so) when the data area
// describes no screen the recorder can hold (more than 132 x 60).
bool capture(const sim::Pc& pc, ScreenKind kind, Screen* out, std::string* why);

// One code page 437 character as UTF-8 (control codes as their glyphs).
std::string cp437_utf8(uint8_t c);

// The text form of a screen:
//   === screen N: wait for key (page P, CxR) ===
// ("delay of MS ms", "key test K", "final" for the other kinds)
// then R lines of C characters, and with `cells` a line "--- attributes ---"
// and R lines of 2*C hexadecimal digits.
std::string screen_text(const Screen& s, size_t number, bool cells);

// A recorded screen as the recorder's SCRnnn.DMP holds it.
std::vector<uint8_t> record_bytes(const Screen& s);

// SCRnnn.DMP names this many screens.
constexpr size_t kMaxRecordFiles = 1000;

// Writes SCRnnn.DMP for each screen and RECINFO.TXT into `dir`.
// `extra`: waits that found the script used up (answered with Esc). Of
// more than kMaxRecordFiles screens the first are written, RECINFO.TXT
// counts the rest as lost, and the result is false with a message.
bool write_record(const std::string& dir, const std::vector<const Screen*>& screens,
                  size_t keys_given_out, size_t keys_in_script, std::string* error,
                  unsigned extra = 0);

// The picture of screen `index` of a run of `count` screens in --png's
// folder: "screen-NNN.png", three digits, more when the run has more than
// 1000 screens, so that the names of one run sort in screen order.
std::string picture_name(size_t index, size_t count);
// Names that the runner writes into --png's folder (screen-<digits>.png)
// and --record's (SCRnnn.DMP in either case, RECINFO.TXT).
bool picture_file(const std::string& name);
bool record_file(const std::string& name);

// Removes from `dir` what an earlier run left there: each entry whose name
// `ours` accepts and `keep` does not hold, unless it is a directory
// (symbolic links go, never what they lead to). Nothing else in `dir` is
// touched. False with a message naming the first that could not go.
bool remove_earlier(const std::string& dir, bool (*ours)(const std::string& name),
                    const std::vector<std::string>& keep, std::string* error);

// Makes a directory and its parents; false with a message.
bool make_dirs(const std::string& dir, std::string* error);

}  // namespace runner
