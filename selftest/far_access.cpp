// The far pointer's scans, copies, fills and cell writes on the real
// machine: the DOS versions use string instructions (forwards and
// backwards, 16-bit offsets that wrap inside the segment), the hosted ones
// plain C, so the same table runs on both.
#include "selftest/check.h"

#include "platform/far_ptr.h"
#include "platform/machine.h"
#include "platform/runtime.h"

using platform::FarPtr;

namespace {

// The number of a scan appears in the text of its check, so reordering these changes what a
// failure report means.
enum Scan { kStrlen, kFind, kSpan, kRfind, kRspan, kLineEnd };
// One scan: `len` bytes go to offset `off` of a segment otherwise full of dots, then the scan runs
// from `off` with `c` and `n`. `len` is given apart because the bytes may contain zeros.
struct Case {
  int scan;
  uint16_t off;
  const char* bytes;
  uint16_t len;
  char c;
  uint16_t n;
  uint16_t expected;
};
// A search without a hit gives `n`: 'o' in the first 4 bytes of "hello" gives 4. kRspan counts
// matches back from the end of the `n` bytes, so "ab  " with n = 3 gives 1. Offsets near 0xFFFF
// make the scan wrap: "ab c" at 0xFFFF has its blank at offset 1, which is still index 2.
const Case kCases[] = {
    {kStrlen, 0x0100, "abc\0", 4, 0, 0, 3},
    {kStrlen, 0x0100, "\0", 1, 0, 0, 0},
    {kStrlen, 0xFFFE, "abcd\0", 5, 0, 0, 4},
    {kStrlen, 0xFFFF, "\0", 1, 0, 0, 0},
    {kStrlen, 0x0000, "", sizeof("") - 1, 0, 0, 0xFFFF},
    {kStrlen, 0x8000, "", sizeof("") - 1, 0, 0, 0xFFFF},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'l', 5, 2},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'h', 5, 0},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'o', 5, 4},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'z', 5, 5},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'o', 4, 4},
    {kFind, 0x0100, "hello", sizeof("hello") - 1, 'h', 0, 0},
    {kFind, 0x0100, "ab\0\n", 4, '\n', 4, 3},
    {kFind, 0x0100, "ab\ncd", sizeof("ab\ncd") - 1, 0, 5, 5},
    {kFind, 0xFFFD, "ab\ncd", sizeof("ab\ncd") - 1, '\n', 5, 2},
    {kFind, 0xFFFE, "abcd\n", sizeof("abcd\n") - 1, '\n', 5, 4},
    {kFind, 0xFFFF, "abcd\n", sizeof("abcd\n") - 1, 'z', 5, 5},
    {kSpan, 0x0100, "   ab", sizeof("   ab") - 1, ' ', 5, 3},
    {kSpan, 0x0100, "    ", sizeof("    ") - 1, ' ', 4, 4},
    {kSpan, 0x0100, "    ", sizeof("    ") - 1, ' ', 2, 2},
    {kSpan, 0x0100, "a   ", sizeof("a   ") - 1, ' ', 4, 0},
    {kSpan, 0x0100, "    ", sizeof("    ") - 1, ' ', 0, 0},
    {kSpan, 0xFFFE, "    x", sizeof("    x") - 1, ' ', 5, 4},
    {kSpan, 0x0000, "", sizeof("") - 1, '.', 0xFFFF, 0xFFFF},
    {kRfind, 0x0100, "a b c", sizeof("a b c") - 1, ' ', 5, 3},
    {kRfind, 0x0100, "ab ", sizeof("ab ") - 1, ' ', 3, 2},
    {kRfind, 0x0100, " ab", sizeof(" ab") - 1, ' ', 3, 0},
    {kRfind, 0x0100, "abc", sizeof("abc") - 1, ' ', 3, 3},
    {kRfind, 0x0100, "ab c ", sizeof("ab c ") - 1, ' ', 2, 2},
    {kRfind, 0x0100, "a b", sizeof("a b") - 1, ' ', 0, 0},
    {kRfind, 0xFFFE, " abc", sizeof(" abc") - 1, ' ', 4, 0},
    {kRfind, 0xFFFE, "a b", sizeof("a b") - 1, ' ', 3, 1},
    {kRfind, 0xFFFF, "ab c", sizeof("ab c") - 1, ' ', 4, 2},
    {kRfind, 0x0000, "", sizeof("") - 1, 'x', 0xFFFF, 0xFFFF},
    {kRspan, 0x0100, "ab  ", sizeof("ab  ") - 1, ' ', 4, 2},
    {kRspan, 0x0100, "   ", sizeof("   ") - 1, ' ', 3, 3},
    {kRspan, 0x0100, "abc", sizeof("abc") - 1, ' ', 3, 0},
    {kRspan, 0x0100, "ab  ", sizeof("ab  ") - 1, ' ', 3, 1},
    {kRspan, 0x0100, "   ", sizeof("   ") - 1, ' ', 0, 0},
    {kRspan, 0xFFFE, "x   ", sizeof("x   ") - 1, ' ', 4, 3},
    {kRspan, 0xFFFF, "    ", sizeof("    ") - 1, ' ', 4, 4},
    // the end of a line: the first zero byte or "\n", whichever comes first
    {kLineEnd, 0x0100, "ab\ncd\0", 6, 0, 6, 2},
    {kLineEnd, 0x0100, "ab\0c\n", 5, 0, 5, 2},
    {kLineEnd, 0x0100, "\n", 1, 0, 1, 0},
    {kLineEnd, 0x0100, "\0", 1, 0, 1, 0},
    {kLineEnd, 0x0100, "abcd\n", 5, 0, 4, 4},
    {kLineEnd, 0x0100, "abcd\n", 5, 0, 5, 4},
    {kLineEnd, 0x0100, "ab\ncd", 6, 0, 0, 0},
    {kLineEnd, 0xFFFE, "abc\nd", 5, 0, 5, 3},
    {kLineEnd, 0xFFFF, "ab\0\n", 4, 0, 4, 2},
    {kLineEnd, 0x0000, "", 0, 0, 0xFFFF, 0xFFFF},
};

// kRspan has no case of its own and takes the default. kStrlen ignores `c` and `n`, kLineEnd
// ignores `c`.
uint16_t scan(int s, FarPtr p, uint8_t c, uint16_t n) {
  switch (s) {
    case kStrlen: return platform::far_strlen(p);
    case kFind: return platform::far_find(p, c, n);
    case kSpan: return platform::far_span(p, c, n);
    case kRfind: return platform::far_rfind(p, c, n);
    case kLineEnd: return platform::far_line_end(p, n);
    default: return platform::far_rspan(p, c, n);
  }
}

char g_text[64];

// The text lives in one shared buffer and lasts until the next call, which is enough because the
// check prints it before the next case is formatted.
const char* case_text(int number, const Case& f) {
  platform::rt_snprintf(g_text, sizeof g_text, "scan %d at %04X, case %d", f.scan, f.off, number);
  return g_text;
}

// Every byte of a stretch as expected: `want(k)` for k < n.
template <typename F>
bool bytes_are(FarPtr p, uint16_t n, F want) {
  for (uint16_t k = 0; k < n; ++k) {
    if (p.get8(k) != want(k)) return false;
  }
  return true;
}

}  // namespace

// Runs the scan table, then the copies, cells, double words and fills, all in one DOS block. Bytes
// around a target are preset to a guard value, so that writing too much shows as well as writing
// too little. Loops over lengths collect into `good` and report a single check.
void far_accesses() {
  // 64 KiB and one paragraph: room for the linear copies across the end.
  platform::DosResult r = platform::dos_alloc(0x1010);
  // 0x1010 paragraphs are a full segment plus 256 bytes behind it. Without the block there is
  // nowhere to write, so the remaining tests are skipped.
  if (!check(!r.carry, "far scans: a 64 KiB block")) return;
  const uint16_t seg = r.ax;
  const FarPtr s = FarPtr::at(seg, 0);
  int number = 0;
  for (const Case& f : kCases) {
    platform::far_fill(s, '.', 0xFFFF);
    // The 16-bit count reaches 65535 bytes at most, so the last byte of the segment is set by
    // itself.
    s.put8(0xFFFF, '.');
    // The cast wraps the offset: with `off` 0xFFFE, byte 2 lands at offset 0, where a wrapping
    // scan looks for it.
    for (uint16_t i = 0; i < f.len; ++i) s.put8(static_cast<uint16_t>(f.off + i), f.bytes[i]);
    check_equal(scan(f.scan, FarPtr::at(seg, f.off), static_cast<uint8_t>(f.c), f.n), f.expected,
                case_text(++number, f));
  }
  platform::far_fill(s, '.', 0xFFFF);
  // The only zero is now at the last offset, so the length is the largest that 16 bits can tell.
  s.put8(0xFFFF, 0);
  check_equal(platform::far_strlen(s), 0xFFFF, "far_strlen of 65535 bytes");
  check_equal(platform::far_strlen(s + 1), 0xFFFE, "far_strlen from offset 1");
  platform::far_rspan(s, '.', 10);  // a backward scan leaves the direction flag clear
  for (uint16_t k = 0; k < 64; ++k) s.put8(k, static_cast<uint8_t>(k));
  // The target starts inside the source, so the copy has to preserve bytes not yet read; a plain
  // ascending byte loop would spread byte 0 over all nine.
  platform::far_copy(s + 1, s, 9);
  check(bytes_are(s + 1, 9, [](uint16_t k) { return k; }), "overlapping copy upwards");
  // The copy above shifted bytes 1 to 9, so the pattern is laid down again.
  for (uint16_t k = 0; k < 64; ++k) s.put8(k, static_cast<uint8_t>(k));
  platform::far_copy(s, s + 3, 9);
  check(bytes_are(s, 9, [](uint16_t k) { return k + 3; }), "overlapping copy downwards");
  bool good = true;
  for (uint16_t len = 0; len < 10; ++len) {
    platform::far_fill(s + 0x100, 0xEE, 40);
    platform::far_cells(s + 0x100, "ABCDEFGHIJ", len, 0x1E);
    // Characters go to even offsets and the attribute to odd ones: length 2 gives 'A', 1Eh, 'B',
    // 1Eh, then guards. The longest run takes 18 bytes, which leaves four guards to look at.
    good &= bytes_are(s + 0x100, 22, [len](uint16_t k) {
      return k < 2 * len ? (k % 2 ? 0x1E : 'A' + k / 2) : 0xEE;
    });
  }
  check(good, "far_cells of every length up to 9");
  good = true;
  for (uint16_t len = 0; len < 12; ++len) {
    platform::far_fill(s + 0x200, 0xEE, 20);
    platform::far_copy(s + 0x201, FarPtr("0123456789AB"), len);
    // Byte 0 is the guard in front, and at length 11 bytes 12 and 13 are still guards behind.
    good &= bytes_are(s + 0x200, 14, [len](uint16_t k) {
      return (k >= 1 && k <= len) ? "0123456789AB"[k - 1] : 0xEE;
    });
  }
  check(good, "far_copy of every length up to 11 at an odd offset");
  // Copies that end on the last byte of a segment take the 16-bit path,
  // one byte further the linear one: the same bytes either way.
  good = true;
  for (uint16_t len = 1; len < 6; ++len) {
    // The last byte written is at 0xFFFE, 0xFFFF or 0x10000 for `before` 0, 1 and 2; length 3
    // starts at 0xFFFC, 0xFFFD and 0xFFFE. A single byte with `before` 2 would start at 0x10000,
    // which the cast turns into offset 0, so length 1 stops earlier.
    for (uint16_t before = 0; before < (len > 1 ? 3 : 2);
         ++before) {  // before 2: one byte past the end
      const uint16_t from = static_cast<uint16_t>(0x10000 - len + before - 1);
      platform::far_fill(FarPtr::at(seg, 0xFFF0), 0xEE, 16);
      // This address is the first byte behind the segment, since 0xFFF0 + 0x10 = 0x10000.
      platform::far_fill(FarPtr::at(static_cast<uint16_t>(seg + 0x0FFF), 0x10), 0xEE, 8);
      platform::far_copy(FarPtr::at(seg, from), FarPtr("ABCDEF"), len);
      // byte k of the copy lies linearly at seg:ab + k
      const FarPtr lin =
          FarPtr::at(static_cast<uint16_t>(seg + 0x0FF0), static_cast<uint16_t>(from - 0xFF00));
      // `lin` names the same byte as seg:from, but with a small offset, so reading on past the
      // segment end does not wrap.
      good &= bytes_are(lin, len, [](uint16_t k) { return "ABCDEF"[k]; });
      // Index 0xFFFF works as -1 in 16-bit offsets and reads the guard in front of the copy.
      good &= lin.get8(len) == 0xEE && lin.get8(0xFFFF) == 0xEE;
    }
  }
  check(good, "far_copy to the last byte of a segment and one past it");
  // A copy inside one segment, overlapping in both directions, by 16-bit offsets.
  for (uint16_t k = 0; k < 16; ++k) {
    s.put8(static_cast<uint16_t>(0xFFF0 + k), static_cast<uint8_t>(k));
  }
  platform::far_copy(FarPtr::at(seg, 0xFFF2), FarPtr::at(seg, 0xFFF0), 14);
  check(bytes_are(FarPtr::at(seg, 0xFFF2), 14, [](uint16_t k) { return k; }),
        "overlapping copy upwards to the segment end");
  // Relies on the copy before it, which left 0 to 13 from 0xFFF2 up; moving them back down gives
  // the same values from 0xFFF0.
  platform::far_copy(FarPtr::at(seg, 0xFFF0), FarPtr::at(seg, 0xFFF2), 14);
  check(bytes_are(FarPtr::at(seg, 0xFFF0), 14, [](uint16_t k) { return k; }),
        "overlapping copy downwards from the segment end");
  // Double words: one access, or two word accesses wrapping to offset 0.
  good = true;
  // Counts through 0xFFFF to 0, six starts in all, three of which make the double word wrap.
  for (uint16_t from = 0xFFFB; from != 0x0001; ++from) {
    platform::far_fill(FarPtr::at(seg, 0xFFF8), 0, 8);
    platform::far_fill(s, 0, 8);
    FarPtr::at(seg, from).put32(0, 0x11223344);
    // The low byte comes first, so 11h is at `from` + 3: a start at 0xFFFE puts 44h and 33h at the
    // segment end, 22h and 11h at offsets 0 and 1.
    good &= FarPtr::at(seg, from).get32() == 0x11223344 &&
            FarPtr::at(seg, static_cast<uint16_t>(from + 3)).get8() == 0x11 &&
            FarPtr::at(seg, static_cast<uint16_t>(from - 1)).get8() == 0;
  }
  check(good, "get32 and put32 up to the segment end and across it");
  platform::far_copy(FarPtr::at(seg, 0xFFFC), FarPtr("wxyz1234"), 8);
  // The same linear address as seg:FFFC, with an offset low enough to read all eight bytes without
  // wrapping.
  const FarPtr next_segment = FarPtr::at(static_cast<uint16_t>(seg + 0x0FFF), 0x000C);
  check(bytes_are(next_segment, 8, [](uint16_t k) { return "wxyz1234"[k]; }),
        "far_copy across the segment end goes on linearly");
  good = true;
  for (uint16_t len = 0; len < 8; ++len) {
    platform::far_fill(s + 0x300, 0xEE, 12);
    platform::far_fill(s + 0x301, 'R', len);
    good &=
        bytes_are(s + 0x300, 10, [len](uint16_t k) { return (k >= 1 && k <= len) ? 'R' : 0xEE; });
  }
  check(good, "far_fill of every length up to 7");
  const FarPtr behind = FarPtr::at(static_cast<uint16_t>(seg + 0x1000), 0);
  platform::far_fill(behind, 0xEE, 4);
  platform::far_fill(FarPtr::at(seg, 0xFFFE), 'Q', 4);
  // Four bytes from 0xFFFE leave two behind the segment; the guard after them bounds the fill, and
  // the first byte of the segment shows that it did not wrap.
  check(FarPtr::at(seg, 0xFFFF).get8() == 'Q' && behind.get8(1) == 'Q' && behind.get8(2) == 0xEE &&
            s.get8() != 'Q',
        "far_fill across the segment end goes on linearly");
  platform::dos_free(seg);
}
