// The XMS calls of a run checked for foreign handles: every lock (0Ch) and
// free (0Ah) names a handle that a successful allocation (89h) of the run
// returned and that was not freed since; besides these only version (00h)
// and free memory (08h, 88h) may be asked. For the tool's tests and its
// fuzz target, which word the failure each in their own way.
#pragma once

#include <stdint.h>

#include <map>

#include "platform/sim/xms.h"

namespace xmstest {

struct HandleError {
  int call = 0;  // 1-based number of the first bad call; 0: all calls fine
  uint8_t function = 0;
  uint16_t handle = 0;
  bool foreign_function = false;  // a function outside the list, else a foreign handle
};

inline HandleError foreign_handles(const sim::XmsDriver& x) {
  std::map<uint16_t, bool> own;  // handle -> still allocated
  int i = 0;
  for (const sim::XmsCall& c : x.log()) {
    ++i;
    const uint16_t h = static_cast<uint16_t>(c.edx_in);
    if (c.function == 0x89) {
      if (c.ax_out == 1) own[static_cast<uint16_t>(c.edx_out)] = true;
    } else if (c.function == 0x0C || c.function == 0x0A) {
      auto it = own.find(h);
      if (it == own.end() || !it->second) return {i, c.function, h, false};
      if (c.function == 0x0A && c.ax_out == 1) it->second = false;
    } else if (c.function != 0x00 && c.function != 0x08 && c.function != 0x88) {
      return {i, c.function, h, true};
    }
  }
  return {};
}

}  // namespace xmstest
