/*
 * Answers mouse calls through the caller's registers, keeping cursor level and page between them.
 */
#include "platform/sim/mouse.h"

namespace sim {

Mouse::Mouse(bool present) : present_(present) {}

void Mouse::int33(platform::CpuRegs& r) {
  if (!present_) return;
  switch (r.ax()) {
    case 0x0000:
      // The show and hide totals run on across a reset.
      level_ = -1;
      page_ = 0;
      r.set_ax(0xFFFF);
      r.set_bx(2);
      break;
    case 0x0001:
      ++shows_;
      // Reset then one hide gives -2, so two shows are needed to reach 0.
      if (level_ < 0) ++level_;
      break;
    case 0x0002:
      ++hides_;
      --level_;
      break;
    case 0x001D: page_ = r.bx(); break;
    case 0x001E: r.set_bx(page_); break;
    default: break;
  }
}

}  // namespace sim
