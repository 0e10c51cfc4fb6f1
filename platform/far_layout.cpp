// The layout's scans and rows on both targets, built on the far pointer's
// scans, copies and fills; the DOS target has its own window loop
// (platform/dos/far_layout_dos.cpp), checked against far_layout_rows.
#include "platform/far_ptr.h"

namespace platform {

uint16_t far_strlen(FarPtr text) { return far_find(text, 0, 0xFFFF); }

// The zero byte within n, then "\n" only in front of it.
uint16_t far_line_end(FarPtr p, uint16_t n) { return far_find(p, '\n', far_find(p, 0, n)); }

namespace {
// n bytes of a text; a stretch that runs past the end of the text's segment
// goes on at offset 0, as the scans counted it.
void copy_wrapping(FarPtr dst, FarPtr text, uint16_t n) {
  const uint16_t to_end = static_cast<uint16_t>(-text.off());  // to the segment end; 0: all of it
  if (to_end != 0 && n > to_end) {
    far_copy(dst, text, to_end);
    dst = dst + to_end;
    text = text + to_end;
    n = static_cast<uint16_t>(n - to_end);
  }
  far_copy(dst, text, n);
}
}  // namespace

uint16_t far_layout_row(FarPtr o, FarPtr text, uint16_t anz, uint16_t asp, bool left) {
  uint16_t n = anz < asp ? anz : asp;  // never more than a row
  bool cut = false;
  const uint8_t b = text.get8(anz);
  if (n > 0 && b != ' ' && b != '\n' && b != 0) {
    // The last blank from the row's second byte on.
    const uint16_t k = far_rfind(text + 1, ' ', static_cast<uint16_t>(n - 1));
    if (k != n - 1) {  // break at the blank, dropping the blanks before it
      n = static_cast<uint16_t>(k + 1 - far_rspan(text, ' ', static_cast<uint16_t>(k + 1)));
      cut = true;
    }
  }
  const uint16_t before = left ? 0 : static_cast<uint16_t>((asp - n) >> 1);
  const uint16_t after = static_cast<uint16_t>(asp - n - before);
  // A row across its segment end goes on in the next segment, as far_copy
  // and far_fill would (and the DOS window loop does).
  if (static_cast<uint16_t>(o.off() + asp) < o.off()) {
    o = FarPtr::at(static_cast<uint16_t>(o.seg() + (o.off() >> 4)), o.off() & 15);
  }
  if (before != 0) far_fill(o, ' ', before);
  copy_wrapping(o + before, text, n);
  if (after != 0) far_fill(o + static_cast<uint16_t>(before + n), ' ', after);
  uint16_t t = n;
  if (cut) {  // the blanks at the break, up to the end of the stretch
    t = static_cast<uint16_t>(t + far_span(text + t, ' ', static_cast<uint16_t>(anz - n)));
  } else if (text.get8(t) == ' ') {
    ++t;
  }
  if (text.get8(t) == '\n') ++t;
  return t;
}

uint16_t far_layout_rows(FarPtr o, FarPtr text, uint16_t asp, uint16_t rows, bool left) {
  uint16_t i = 0, z = 0;
  for (; z < rows; ++z) {
    const uint8_t b = text.get8(i);
    if (b == 0) break;
    if (b == ' ') i = static_cast<uint16_t>(i + far_span(text + i, ' ', 0xFFFF));
    const uint16_t n = far_line_end(text + i, asp);
    const uint8_t n8 = static_cast<uint8_t>(n);
    i = static_cast<uint16_t>(i + n - n8);
    i = static_cast<uint16_t>(
        i + far_layout_row(o + static_cast<uint16_t>(z * asp), text + i, n8, asp, left));
  }
  return z;
}

}  // namespace platform
