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

uint32_t g_zufall = 1;
uint16_t zufall(uint16_t n) {  // 0 .. n-1
  g_zufall = g_zufall * 1103515245u + 12345u;
  return static_cast<uint16_t>((g_zufall >> 16) % n);
}

// A byte of a text: mostly letters, blanks in runs, some "\n", rarely a control byte.
uint8_t zeichen() {
  const uint16_t r = zufall(20);
  if (r < 11) return static_cast<uint8_t>('a' + zufall(3));
  if (r < 17) return ' ';
  if (r < 19) return '\n';
  return zufall(2) ? 0x01 : 0x09;
}

char g_was[80];

const char* fall_text(int nr, uint16_t off, uint16_t len, uint16_t asp, uint16_t zeilen) {
  platform::rt_snprintf(g_was, sizeof g_was, "window layout case %d: text at %04X, %u bytes, %u x %u",
                        nr, off, len, asp, zeilen);
  return g_was;
}

constexpr uint16_t kAusgabe = 0x0F00;  // bytes of each output area

}  // namespace

void far_layout() {
  platform::DosResult r = platform::dos_alloc(0x1010);  // the text's whole segment
  if (!pruefe(!r.carry, "window layout: a 64 KiB block")) return;
  const uint16_t seg = r.ax;
  r = platform::dos_alloc(2 * kAusgabe / 16 + 1);
  if (!pruefe(!r.carry, "window layout: the output block")) {
    platform::dos_free(seg);
    return;
  }
  const uint16_t aus = r.ax;
  const FarPtr soll = FarPtr::at(aus, 3), ist = FarPtr::at(aus, 3 + kAusgabe);
  int falsch = 0, bekannt = 0, quer = 0;
  for (int nr = 1; nr <= 1000; ++nr) {
    // Every eighth text runs across the segment end; one in five is long
    // blank runs; asp from 1 to 90, and now and then rows wider than 255.
    const bool ueber_ende = nr % 8 == 0;
    const bool breit = nr % 50 == 0;  // lines of 256 bytes and more: no "\n"
    const uint16_t len = breit ? static_cast<uint16_t>(300 + zufall(400))
                               : static_cast<uint16_t>(zufall(nr % 5 == 0 ? 700 : 260));
    const uint16_t off = ueber_ende ? static_cast<uint16_t>(0x10000 - 1 - zufall(120))
                                    : static_cast<uint16_t>(0x0100 + zufall(64));
    const uint16_t asp = breit ? static_cast<uint16_t>(256 + zufall(60))
                                      : static_cast<uint16_t>(1 + zufall(90));
    const uint16_t zeilen = static_cast<uint16_t>(1 + zufall(asp > 255 ? 8 : 30));
    const bool links = zufall(3) == 0;
    const FarPtr text = FarPtr::at(seg, off);
    for (uint16_t k = 0; k < len; ++k) {
      const uint8_t c = breit ? (zufall(40) ? 'x' : ' ') : nr % 5 == 0 && zufall(3) ? ' ' : zeichen();
      text.put8(k, c);
    }
    text.put8(len, 0);
    const bool im_segment = static_cast<uint32_t>(off) + len <= 0xFFFF;
    quer += !im_segment;

    platform::far_fill(soll, 0xEE, kAusgabe);
    platform::far_fill(ist, 0xEE, kAusgabe);
    const uint16_t z_soll = platform::far_layout_rows(soll, text, asp, zeilen, links);
    bool gut = true;
    for (int mit_laenge = 0; mit_laenge < (im_segment ? 2 : 1); ++mit_laenge) {
      platform::far_fill(ist, 0xEE, kAusgabe);
      const uint16_t z = platform::far_layout_window(
          ist, text, mit_laenge ? len : platform::kUnknownLength, asp, zeilen, links);
      gut &= z == z_soll;
      for (uint16_t k = 0; k < kAusgabe && gut; ++k) gut &= ist.get8(k) == soll.get8(k);
      bekannt += mit_laenge;
    }
    if (!gut && ++falsch <= 5) pruefe(false, fall_text(nr, off, len, asp, zeilen));
  }
  pruefe(falsch == 0 && bekannt > 750 && quer > 50,
         "window layout: 1000 texts the same as row by row, the end known and not");
  platform::dos_free(aus);
  platform::dos_free(seg);
}
