// Far pointer: the one way the library reaches memory outside its own data
// (video buffer, DOS memory blocks, BIOS data area, interrupt vector table).
//
// Both targets provide the same small class, and nothing more:
//   FarPtr()                    null (0000:0000)
//   FarPtr(const char* text)    a near text converts implicitly
//   FarPtr::at(seg, off)        a real-mode address
//   FarPtr::of(const void* p)   a near object of the program
//   seg(), off(), is_null(), is_near()
//   p + n                       offset arithmetic, wrapping inside the segment
//   p == q, p != q
//   get8/put8/get16/put16/get32/put32(i)   access at offset off()+i
// and the free functions far_copy, far_fill, far_fill16, far_cells, far_copy_paras,
// far_strlen, the byte scans far_find, far_line_end, far_span, far_rfind, far_rspan
// and the window layout's far_layout_row and far_layout_window.
// What lies behind a pointer on one target only (the host address on the
// simulated PC) is for platform/ alone.
#pragma once

#include <stdint.h>

#if defined(XK_TARGET_DOS)
#include "platform/far_ptr_dos.h"
#else
#include "platform/far_ptr_hosted.h"
#endif

namespace platform {

// The block moves and fills of both targets. Copies (overlap allowed, like
// memmove) and fills run on from seg:off linearly, also past the end of the
// segment and across 64 KiB boundaries.
void far_copy(FarPtr dst, FarPtr src, uint16_t n);
void far_fill(FarPtr dst, uint8_t v, uint16_t n);
// Fills `count` words, e.g. character/attribute cells.
void far_fill16(FarPtr dst, uint16_t v, uint16_t count);
// Writes `n` character cells: the bytes of `src` as characters, each with
// attribute `attr`. Pre: both stretches stay inside their segments.
void far_cells(FarPtr dst, FarPtr src, uint16_t n, uint8_t attr);
// Copies whole paragraphs between two segments, also beyond 64 KiB.
void far_copy_paras(uint16_t dst_seg, uint16_t src_seg, uint16_t paras);

// A far code address as the interrupt vector table stores it:
// segment in the high word, offset in the low word.
typedef uint32_t FarProc;

inline FarProc far_proc(uint16_t seg, uint16_t off) {
  return (static_cast<uint32_t>(seg) << 16) | off;
}
inline uint16_t far_proc_seg(FarProc p) { return static_cast<uint16_t>(p >> 16); }
inline uint16_t far_proc_off(FarProc p) { return static_cast<uint16_t>(p); }

// Byte scans for the text writers, one string instruction on DOS (REPNE or
// REPE SCASB) instead of one far access a byte. Like get8 they address
// p.off() + i, wrapping inside the segment; n = 0 looks at nothing.
//
// Length of a zero-terminated far text: the index of its first zero byte,
// FFFFh when none of the first FFFFh bytes is zero.
uint16_t far_strlen(FarPtr text);
// Index of the first of the n bytes at p equal to c; n when none is.
uint16_t far_find(FarPtr p, uint8_t c, uint16_t n);
// Index of the first of the n bytes at p that ends a line of text, a zero
// byte or "\n"; n when none does. One call for what the layout asks of
// every line.
uint16_t far_line_end(FarPtr p, uint16_t n);
// How many of the n bytes at p, from the first on, equal c.
uint16_t far_span(FarPtr p, uint8_t c, uint16_t n);
// Index of the last of the n bytes at p equal to c; n when none is.
uint16_t far_rfind(FarPtr p, uint8_t c, uint16_t n);
// How many of the n bytes at p, from the last back, equal c.
uint16_t far_rspan(FarPtr p, uint8_t c, uint16_t n);
// One row of a window layout: of the anz bytes at text at most asp, broken
// at their last blank (the blanks before it dropped) when the byte behind
// them is none of blank, "\n" and 0, centred (left-aligned when `left`) and
// padded with blanks to exactly asp bytes at o. Returns how far the text
// advances: the row, the blanks that ended it and its "\n". The text's
// bytes wrap inside its segment as get8 does; a row across o's segment end
// goes on in the next segment, as far_copy does. Pre: the asp bytes at o
// do not overlap the text.
uint16_t far_layout_row(FarPtr o, FarPtr text, uint16_t anz, uint16_t asp, bool left);
// The rows of the window layout from the text's start: as long as the text
// has bytes and fewer than `rows` rows are written, leading blanks are
// passed over, the line up to its "\n" or the text's end (asp bytes at
// most; a count of 256 or more is taken as 8 bits, the row starting that
// much further on) is laid out by far_layout_row at o + r * asp (row r,
// the offset wrapping as p + n does). Returns the rows written. `length`:
// the text's length when its zero byte lies at text.off() + length inside
// the segment (the DOS version then scans less), kUnknownLength otherwise;
// the rows are the same either way. Pre: asp >= 1; the rows at o do not
// overlap the text.
constexpr uint16_t kUnknownLength = 0xFFFF;
uint16_t far_layout_window(FarPtr o, FarPtr text, uint16_t length, uint16_t asp, uint16_t rows,
                           bool left);
// The same rows by one far_layout_row call each, on the scans above: the
// hosted far_layout_window, and what the self-check holds the DOS one against.
uint16_t far_layout_rows(FarPtr o, FarPtr text, uint16_t asp, uint16_t rows, bool left);

// A near object of the program (one of its tables) as the 32-bit value that
// a record's far pointer field keeps, and back; 0 is the null pointer. On
// DOS the value is DS:offset; only near_from_value reads it back.
uint32_t near_to_value(const void* p);
const void* near_from_value(uint32_t v);

}  // namespace platform
