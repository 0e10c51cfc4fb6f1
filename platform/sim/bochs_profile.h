// The simulated PC as Bochs 2.7 (its BIOS BIOS-bochs-latest, the LGPL
// VGABIOS 0.8a of Debian's vgabios) with FreeDOS and HimemX
// (freedos_profile.h), measured there with DOSINFO.EXE and probes of our
// own at 16 MB to 2048 MB of RAM (Bochs takes no more):
//  - memory map: the RAM ends 64 KB under its top (the BIOS's ACPI
//    tables; 88h ECX = the top - 1). Free XMS (88h EDX, FreeCOM's 102 KB
//    allocated): 512 MB 523034 KB, 1536 MB 1571610, 2048 MB 2095898;
//  - video: VGA colour, mode 3; AH=1Bh puts rows - 1 into byte 22h; a
//    line that the teletype scrolls in takes the attribute under the
//    cursor (the BIOS shows a TAB as one blank, but DOS's console turns
//    TABs into blanks before). A ROM font load sets the page length to
//    rows x columns x 2 rounded up to 256 bytes (80 columns 1000h, 1200h,
//    2000h; 40 columns 0800h, 0900h, 1000h) and the cursor to the font's
//    lines - 4 and - 3 (0C/0D, 0A/0B), 06/07 for the 8x8 font: no page
//    rule of the simulated VGA has that, the nearest (2 KB) is taken, so
//    the 28-row modes differ (page length and pages in use);
//  - INT 15h AH=86h waits its time but returns CF = 1 (AH = 86h);
//  - CMOS in BCD, 24 hours.
// Left as the simulated VGA has them (the library reads none of them):
// the state block's bytes 20h/21h (00h here), 2Dh (03h), 31h (00h) and
// the BIOS data area's 0065h/0066h (00h).
// `build/<program> --machine=bochs` with --ram=SIZE.
#pragma once

#include "platform/sim/freedos_profile.h"
#include "platform/sim/pc.h"

namespace sim {

constexpr uint32_t kBochsDefaultRamMb = 2048;
constexpr uint32_t kBochsMaxRamMb = 2048;

inline uint32_t bochs_ram_top_kb(uint32_t ram_mb) { return ram_mb * 1024 - 64; }

inline Profile bochs_profile(uint32_t ram_mb = kBochsDefaultRamMb) {
  Profile p = freedos_profile(bochs_ram_top_kb(ram_mb));
  p.video.teletype = TeletypeRule::kIbm;
  p.wait_sets_carry = true;
  return p;
}

}  // namespace sim
