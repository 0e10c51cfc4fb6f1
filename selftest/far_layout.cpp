// The window layout on the real machine: far_layout_window (on DOS one
// string-instruction loop with a fast path for a known end) against its
// rows laid out one by one (far_layout_rows: the far pointer's scans and
// far_layout_row), for texts of letters, blanks, "\n" and control bytes,
// inside their segment and across its end, with the end known and not.
#include "selftest/check.h"

#include "platform/far_ptr.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

uint32_t g_random = 1;
uint16_t random(uint16_t n) {  // 0 .. n-1
  g_random = g_random * 1103515245u + 12345u;
  return static_cast<uint16_t>((g_random >> 16) % n);
}

// A byte of a text: mostly letters, blanks in runs, some "\n", rarely a control byte.
uint8_t chars() {
  const uint16_t r = random(20);
  if (r < 11) return static_cast<uint8_t>('a' + random(3));
  if (r < 17) return ' ';
  if (r < 19) return '\n';
  return random(2) ? 0x01 : 0x09;
}

char g_what[80];

const char* case_text(int number, uint16_t off, uint16_t len, uint16_t asp, uint16_t rows) {
  platform::rt_snprintf(g_what, sizeof g_what,
                        "window layout case %d: text at %04X, %u bytes, %u x %u", number, off, len,
                        asp, rows);
  return g_what;
}

constexpr uint16_t kOutput = 0x0F00;  // bytes of each output area

}  // namespace

void far_layout() {
  platform::DosResult r = platform::dos_alloc(0x1010);  // the text's whole segment
  if (!check(!r.carry, "window layout: a 64 KiB block")) return;
  const uint16_t seg = r.ax;
  r = platform::dos_alloc(2 * kOutput / 16 + 1);
  if (!check(!r.carry, "window layout: the output block")) {
    platform::dos_free(seg);
    return;
  }
  const uint16_t out = r.ax;
  const FarPtr want = FarPtr::at(out, 3), got = FarPtr::at(out, 3 + kOutput);
  int wrong = 0, known_length = 0, across = 0;
  for (int number = 1; number <= 1000; ++number) {
    // Every eighth text runs across the segment end; one in five is long
    // blank runs; asp from 1 to 90, and now and then rows wider than 255.
    const bool past_end = number % 8 == 0;
    const bool wide = number % 50 == 0;  // lines of 256 bytes and more: no "\n"
    const uint16_t len = wide ? static_cast<uint16_t>(300 + random(400))
                              : static_cast<uint16_t>(random(number % 5 == 0 ? 700 : 260));
    const uint16_t off = past_end ? static_cast<uint16_t>(0x10000 - 1 - random(120))
                                  : static_cast<uint16_t>(0x0100 + random(64));
    const uint16_t asp =
        wide ? static_cast<uint16_t>(256 + random(60)) : static_cast<uint16_t>(1 + random(90));
    const uint16_t rows = static_cast<uint16_t>(1 + random(asp > 255 ? 8 : 30));
    const bool left = random(3) == 0;
    const FarPtr text = FarPtr::at(seg, off);
    for (uint16_t k = 0; k < len; ++k) {
      const uint8_t c = wide                           ? (random(40) ? 'x' : ' ')
                        : number % 5 == 0 && random(3) ? ' '
                                                       : chars();
      text.put8(k, c);
    }
    text.put8(len, 0);
    const bool in_segment = static_cast<uint32_t>(off) + len <= 0xFFFF;
    across += !in_segment;

    platform::far_fill(want, 0xEE, kOutput);
    platform::far_fill(got, 0xEE, kOutput);
    const uint16_t z_want = platform::far_layout_rows(want, text, asp, rows, left);
    bool good = true;
    for (int with_length = 0; with_length < (in_segment ? 2 : 1); ++with_length) {
      platform::far_fill(got, 0xEE, kOutput);
      const uint16_t z = platform::far_layout_window(
          got, text, with_length ? len : platform::kUnknownLength, asp, rows, left);
      good &= z == z_want;
      for (uint16_t k = 0; k < kOutput && good; ++k) good &= got.get8(k) == want.get8(k);
      known_length += with_length;
    }
    if (!good && ++wrong <= 5) check(false, case_text(number, off, len, asp, rows));
  }
  check(wrong == 0 && known_length > 750 && across > 50,
        "window layout: 1000 texts the same as row by row, the end known and not");
  platform::dos_free(out);
  platform::dos_free(seg);
}
