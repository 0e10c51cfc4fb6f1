// The mouse driver (INT 33h) of the simulated PC: just the services the text
// screen uses, with the state a test can look at. Without a driver the
// INT 33h vector points at the BIOS's bare IRET, so this class is not reached.
#pragma once

#include <stdint.h>

#include "platform/machine.h"

namespace sim {

class Mouse {
 public:
  explicit Mouse(bool present);

  // AX=0000h reset (AX=FFFFh and BX=2 buttons when present, else AX=0),
  // 0001h show, 0002h hide, 001Dh set display page (BX), 001Eh get it.
  void int33(platform::CpuRegs& r);

  bool present() const { return present_; }
  // The driver's cursor flag: 0 = shown; each hide counts one down, each
  // show one up (not above 0); -1 after a reset.
  int cursor_level() const { return level_; }
  bool visible() const { return level_ == 0; }
  uint16_t page() const { return page_; }
  int show_calls() const { return shows_; }
  int hide_calls() const { return hides_; }

 private:
  bool present_;
  int level_ = -1;
  uint16_t page_ = 0;
  int shows_ = 0, hides_ = 0;
};

}  // namespace sim
