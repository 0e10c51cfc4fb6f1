// The simulated PC as FreeDOS leaves it with HimemX, the base of the QEMU
// and Bochs presets (qemu_profile.h, bochs_profile.h), which give only what
// their BIOSes do otherwise. Measured with DOSINFO.EXE and a few probes of
// our own on the FreeDOS boot floppy (kernel 2040, FreeCOM 0.82pl3 built with
// XMS_Swap) with CONFIG.SYS
//   SWITCHES=/N, DOS=HIGH, DEVICE=A:\HIMEMX.EXE, FILES=20, BUFFERS=20,
//   SHELL=A:\COMMAND.COM /E:512 /MSG /P
// and the program started from a batch that AUTOEXEC.BAT calls. QEMU and
// Bochs give the same figures here; only the memory map differs.
//  - DOS: version 7.10, first MCB 0270h: DOS's block of 0162h paragraphs,
//    a free block of 6 paragraphs behind it (first fit hands it to a
//    program's smallest requests), FreeCOM's block of 00B7h, the
//    program's environment (8), the program's block, the free memory, and
//    FreeCOM's block of 0020h at the top, which ends at 9FC0h (the BIOS
//    keeps 1 KB below A000h). DOSINFO's block of 05D5h paragraphs finds
//    952Dh free behind it. The simulated chain keeps the figures that
//    programs see (the first MCB, the small free block, the program's
//    block and the free memory behind it); its program lies 61h
//    paragraphs higher, as it has no environment and no block at the top.
//  - XMS: HimemX 3.35, version 3.00, revision 3.23 (0323h), the HMA
//    reported (DX = 1; DOS=HIGH uses it); 08h caps both figures at FFFFh
//    KB; 48 handle entries (/NUMHANDLES= default), free blocks taking
//    entries as used ones do; an allocation takes the first free entry
//    that holds it, at the bottom of that block, or all of the block when
//    no entry is left for the rest (a full table: the caller gets more
//    than it asked for, and no A1h). Extended memory is the
//    BIOS's RAM from 110000h up to the first hole below 4 GB (HimemX
//    uses nothing above 4 GB); FreeCOM allocates 102 KB of it at start-up
//    for its swap copy (unlocked, handed the first entry, so it lies at
//    the bottom), which stays allocated while a program runs.
#pragma once

#include "platform/sim/pc.h"

namespace sim {

// FreeCOM's swap block, KB.
constexpr uint32_t kFreeComXmsKb = 102;
// HimemX's 48 handle entries by default, with the unused handle 0 as
// XmsProfile::table_entries counts them.
constexpr uint16_t kHimemXTableEntries = 49;

// Extended memory that HimemX manages on a BIOS whose RAM below 4 GB ends
// at `ram_top_kb` (from address 0): from 110000h (behind the HMA) up.
inline uint32_t himemx_extended_kb(uint32_t ram_top_kb) {
  return ram_top_kb > 1088 ? ram_top_kb - 1088 : 0;
}

// FreeDOS, FreeCOM and HimemX on a BIOS whose RAM below 4 GB ends at
// `ram_top_kb`: the DOS memory and the XMS driver with FreeCOM's block.
inline void freedos_himemx(Profile* p, uint32_t ram_top_kb) {
  p->dos.first_mcb = 0x0270;
  p->dos.low_free_paragraphs = 6;
  p->dos.program_paragraphs = 0x05D5;  // DOSINFO.EXE's block, as measured
  p->dos.free_paragraphs = 0x952D;
  p->xms.installed = true;
  p->xms.version = 0x0300;
  p->xms.revision = 0x0323;
  p->xms.hma = true;
  p->xms.table_entries = kHimemXTableEntries;
  p->xms.free_entries = true;
  p->xms.whole_extent_when_full = true;
  p->xms.placement = XmsPlacement::kFirstFit;
  const uint32_t ext = himemx_extended_kb(ram_top_kb);
  XmsExtent freecom;
  freecom.kb = ext < kFreeComXmsKb ? ext : kFreeComXmsKb;
  freecom.allocated = true;
  XmsExtent rest;
  rest.kb = ext - freecom.kb;
  p->xms.layout = {freecom, rest};
  p->xms.free_kb = rest.kb;
}

// The emulators' PC with FreeDOS and HimemX, and what SeaVGABIOS and the
// LGPL VGABIOS have in common (VGA colour, mode 3; AH=1Bh puts rows - 1
// into byte 22h; a ROM font load's page length as the 2 KB rule has it)
// with INT 15h AH=86h. The presets set the teletype's scrolled-in line and
// AH=86h's carry.
inline Profile freedos_profile(uint32_t ram_top_kb) {
  Profile p;
  p.video.adapter = VideoAdapter::kVgaColour;
  p.video.regen = RegenRule::kRound2K;
  p.video.state_rows_minus_one = true;
  p.wait_service = true;
  freedos_himemx(&p, ram_top_kb);
  return p;
}

}  // namespace sim
