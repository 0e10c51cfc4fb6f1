// The simulated PC as QEMU 7.2 (TCG, SeaBIOS 1.16.2, SeaVGABIOS, "-vga std")
// with FreeDOS and HimemX (freedos_profile.h), measured there with
// DOSINFO.EXE and probes of our own at 16 MB to 6 GB of RAM, on both
// machine types:
//  - memory map: the RAM below 4 GB ends 128 KB under its top on i440fx
//    ("-M pc"), 132 KB under it on q35 (SeaBIOS keeps that for its
//    tables; 88h ECX = the top - 1). i440fx puts RAM of 3584 MB and more
//    above 3 GB over 4 GB, q35 RAM of 2816 MB and more above 2 GB: HimemX
//    sees 3 GB or 2 GB then. Free XMS (88h EDX, FreeCOM's 102 KB
//    allocated): i440fx 1536 MB 1571546 KB, 2048 MB 2095834, 3072 MB
//    3144410, 3583 MB 3667674, 4095 MB 3144410; q35 2048 MB 2095830,
//    2560 MB 2620118, 3072 MB and more 2095830;
//  - video: VGA colour, mode 3; AH=1Bh puts rows - 1 into byte 22h (18h
//    at 25 rows); a ROM font load sets the page length to rows x columns
//    x 2 rounded up to 2 KB (1000h, 1800h, 2000h) and the cursor to the
//    font's last two scan lines but one (0D/0E, 0B/0C, 06/07); a line
//    that the teletype scrolls in is blank with 07h (the BIOS shows a
//    TAB's glyph, but DOS's console turns TABs into blanks before);
//  - INT 15h AH=86h waits and returns CF = 0; CMOS in BCD, 24 hours.
// Left as the simulated VGA has them (the library reads none of them):
// the state block's bytes 20h/21h (00h here), 2Dh (00h) and the BIOS data
// area's 0065h/0066h (00h).
// `build/<program> --machine=qemu` (or qemu-q35) with --ram=SIZE.
#pragma once

#include "platform/sim/freedos_profile.h"
#include "platform/sim/pc.h"

namespace sim {

enum class QemuChipset : uint8_t { kI440fx, kQ35 };

constexpr uint32_t kQemuDefaultRamMb = 2048;
// From this much RAM on, the machine keeps only the low part below 4 GB
// and puts the rest above it.
constexpr uint32_t kQemuI440fxSplitMb = 3584, kQemuI440fxLowMb = 3072;
constexpr uint32_t kQemuQ35SplitMb = 2816, kQemuQ35LowMb = 2048;

// The RAM below 4 GB that the BIOS reports for `ram_mb` of RAM, KB.
inline uint32_t qemu_ram_top_kb(uint32_t ram_mb, QemuChipset c) {
  const uint32_t low_mb = c == QemuChipset::kI440fx
                              ? (ram_mb >= kQemuI440fxSplitMb ? kQemuI440fxLowMb : ram_mb)
                              : (ram_mb >= kQemuQ35SplitMb ? kQemuQ35LowMb : ram_mb);
  return low_mb * 1024 - (c == QemuChipset::kI440fx ? 128 : 132);
}

inline Profile qemu_profile(uint32_t ram_mb = kQemuDefaultRamMb,
                            QemuChipset c = QemuChipset::kI440fx) {
  Profile p = freedos_profile(qemu_ram_top_kb(ram_mb, c));
  p.video.teletype = TeletypeRule::kDosBox;
  p.wait_sets_carry = false;
  return p;
}

}  // namespace sim
