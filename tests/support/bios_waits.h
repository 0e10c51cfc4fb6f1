// The three kinds of BIOS wait (INT 15h AH=86h) that a delay must last its
// time on: one that waits (CF = 0), one that waits and still reports
// CF = 1 (Bochs), and none at all (CF = 1 at once).
#pragma once

#include "platform/sim/pc.h"

namespace abtest {

struct BiosWait {
  const char* name;
  bool wait_service, wait_sets_carry;

  void apply(sim::Profile* p) const {
    p->wait_service = wait_service;
    p->wait_sets_carry = wait_sets_carry;
  }
};

inline constexpr BiosWait kBiosWaits[] = {
    {"waits, CF = 0", true, false},
    {"waits, CF = 1", true, true},
    {"no wait", false, false},
};

}  // namespace abtest
