// The common set of FarPtr, used once here so that both targets' builds
// fail when one of them lacks a part of it. Never called.
#include "platform/far_ptr.h"

namespace platform {

uint32_t far_ptr_common_set(const char* text) {
  FarPtr p = FarPtr::at(0xB800, 0), q = FarPtr::of(text), n;
  FarPtr t(text);
  uint32_t v = p.seg() + p.off() + p.is_null() + q.is_near() + (p == q) + (p != t) + n.is_null();
  p.put8(0, p.get8(1));
  p.put16(0, p.get16());
  p.put32(0, (p + 2).get32(4));
  far_copy(p, q, 2);
  far_fill(p, 0, 2);
  far_fill16(p, 0x0720, 2);
  far_cells(p, p, 1, 0x07);
  far_copy_paras(0x9000, 0x8000, 1);
  return v + far_strlen(t) + far_find(t, 'a', 2) + far_line_end(t, 2) + far_span(t, ' ', 2) +
         far_rfind(t, 'a', 2) + far_rspan(t, ' ', 2) + far_layout_row(p, t, 1, 2, false) +
         far_layout_window(p, t, kUnknownLength, 2, 1, true) + far_layout_rows(p, t, 2, 1, true);
}

}  // namespace platform
