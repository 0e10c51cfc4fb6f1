// The services of the machine that the library and the tool use: one named
// function per BIOS, DOS, driver or port service. The DOS target implements
// them with small inline-assembly wrappers (platform/dos/), the hosted target
// on the simulated PC (platform/hosted/ over platform/sim/).
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

// ---- register-level calls ------------------------------------------------
// Registers for calls through a captured interrupt vector and for far calls
// to a driver entry. 32 bits wide, because the XMS 3 functions use EAX, EBX
// and EDX. DS and ES are loaded for the call and read back (INT 2Fh
// AX=4310h returns the entry in ES:BX). The simulated PC takes the same
// block for every service it implements.
struct CpuRegs {
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
  uint16_t ds, es;
  bool carry = false;
  bool zero = false;

  // DS and ES start as the segment of the program's near objects, as they
  // stand while its code runs (DOS: the data segment; hosted: 0, the near
  // objects are not in the machine's memory), so DS:DX may address a near
  // buffer on DOS.
  CpuRegs() : ds(FarPtr::of(this).seg()), es(ds) {}

  uint16_t ax() const { return static_cast<uint16_t>(eax); }
  uint16_t bx() const { return static_cast<uint16_t>(ebx); }
  uint16_t cx() const { return static_cast<uint16_t>(ecx); }
  uint16_t dx() const { return static_cast<uint16_t>(edx); }
  uint8_t al() const { return static_cast<uint8_t>(eax); }
  uint8_t ah() const { return static_cast<uint8_t>(eax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(ebx); }
  uint8_t bh() const { return static_cast<uint8_t>(ebx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(ecx); }
  uint8_t ch() const { return static_cast<uint8_t>(ecx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(edx); }
  uint8_t dh() const { return static_cast<uint8_t>(edx >> 8); }
  void set_ax(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }
  void set_bx(uint16_t v) { ebx = (ebx & 0xFFFF0000u) | v; }
  void set_cx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
  void set_dx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
  void set_ah(uint8_t v) { eax = (eax & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
  void set_al(uint8_t v) { eax = (eax & 0xFFFFFF00u) | v; }
  void set_bh(uint8_t v) { ebx = (ebx & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
  void set_bl(uint8_t v) { ebx = (ebx & 0xFFFFFF00u) | v; }
  void set_ch(uint8_t v) { ecx = (ecx & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
  void set_cl(uint8_t v) { ecx = (ecx & 0xFFFFFF00u) | v; }
  void set_dh(uint8_t v) { edx = (edx & 0xFFFF00FFu) | (static_cast<uint32_t>(v) << 8); }
  void set_dl(uint8_t v) { edx = (edx & 0xFFFFFF00u) | v; }
};

// Calls an interrupt handler the way the processor does for INT n: flags
// pushed, far call to `handler` (a vector captured from the table).
void call_vector(FarProc handler, CpuRegs& r);

// INT n: call_vector with the handler the vector table holds now.
void soft_int(uint8_t n, CpuRegs& r);

// Far call to a driver entry point (the XMS driver).
void far_call(FarProc entry, CpuRegs& r);

// ---- interrupt vector table and BIOS data area ---------------------------
FarProc interrupt_vector(uint8_t n);  // 0000:(n*4)
uint16_t bios_crtc_base();            // bda::kCrtcAddress (0x3D4 colour, 0x3B4 mono)

// ---- video BIOS, INT 10h -------------------------------------------------
struct VideoModeInfo {
  uint8_t mode;     // AL
  uint8_t columns;  // AH
  uint8_t page;     // BH
};
struct CursorInfo {
  uint8_t start, end;  // CH, CL
  uint8_t row, col;    // DH, DL (0-based)
};

// The cursor services AH=01h, 02h and 03h (the calls of every output) through
// `int10`, a vector captured from the table: registers loaded directly,
// flags pushed, far call. AX, BX, CX, DX in; CX in the low word and DX in
// the high word of the result (AH=03h: shape, position).
uint32_t video_cursor_call(FarProc int10, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);

void video_set_mode(uint8_t mode);          // AH=00h
CursorInfo video_get_cursor(uint8_t page);  // AH=03h by video_cursor_call
void video_select_page(uint8_t page);       // AH=05h
VideoModeInfo video_get_mode();             // AH=0Fh
void video_set_border(uint8_t colour);      // AX=1001h BH
void video_set_blink(uint8_t bl);           // AX=1003h BL: 0 bright, 1 blink
void video_load_rom_font(uint8_t al);       // AH=11h AL, BL=0
// AH=1Bh BX=0 into the 64-byte buffer; returns AL (1Bh when supported,
// otherwise AL as it was: 1Bh service absent).
uint8_t video_get_state(FarPtr buffer64);

// ---- mouse driver, INT 33h -----------------------------------------------
void mouse_show();                   // AX=0001h
void mouse_hide();                   // AX=0002h
void mouse_set_page(uint16_t page);  // AX=001Dh BX

// ---- keyboard BIOS, INT 16h ----------------------------------------------
// AH=10h: waits; returns AX (AH scan code, AL character).
uint16_t kbd_read();
// AH=11h: true (zero flag clear) when a key is waiting; its AX in *ax.
bool kbd_check(uint16_t* ax);
// AH=05h: stores CX into the buffer; false (AL=1) when the buffer is full.
bool kbd_store(uint16_t key);

// ---- DOS memory, INT 21h -------------------------------------------------
// Eight bytes: the DOS build returns it in EAX:EDX (-freg-struct-return).
struct DosResult {
  uint16_t ax;  // segment on success (48h), error code on failure
  uint16_t bx;  // on a refused 48h/4Ah: largest block available (paragraphs)
  bool carry;   // set on failure
  uint8_t pad1;
  uint16_t pad2;
};
static_assert(sizeof(DosResult) == 8, "returned in two registers");
DosResult dos_alloc(uint16_t paragraphs);                     // AH=48h BX
DosResult dos_free(uint16_t segment);                         // AH=49h ES
DosResult dos_resize(uint16_t segment, uint16_t paragraphs);  // AH=4Ah ES, BX
// Size word (paragraphs) of the memory control block in front of `segment`.
uint16_t dos_mcb_size(uint16_t segment);
// DOS's largest free block in paragraphs, from a request of FFFFh
// paragraphs (no block that large exists below 1 MiB: the refusal tells
// it); FFFFh when DOS grants even that (the block goes back at once), 0
// after a refusal other than error 8. Inline: each program that asks
// asks once, at its start.
inline uint16_t dos_largest_free() {
  const DosResult r = dos_alloc(0xFFFF);
  if (!r.carry) {
    dos_free(r.ax);
    return 0xFFFF;
  }
  return r.ax == 8 ? r.bx : 0;
}

// ---- processor interrupt flag -------------------------------------------
// Saves FLAGS and disables maskable interrupts (PUSHF, CLI); returns the
// saved FLAGS for cpu_flags_restore (POPF), which puts the caller's
// interrupt state back.
uint16_t cpu_flags_cli();
void cpu_flags_restore(uint16_t flags);
constexpr uint16_t kFlagIf = 0x0200;  // FLAGS bit 9

// ---- CMOS real-time clock, ports 70h/71h ---------------------------------
uint8_t cmos_read(uint8_t reg);

}  // namespace platform
