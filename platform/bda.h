// The BIOS data area at 0040:0000, the one place where its layout is
// spelled. The record is never instantiated: the BIOS owns those bytes, and
// both the simulated BIOS and programs reach them through the offsets below
// (FarPtr::at(bda::kSegment, bda::kCrtcAddress).get16()). Offsets are those
// of the IBM PC/AT BIOS that every compatible BIOS (DOSBox, SeaBIOS) keeps.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

struct BiosDataArea {
  uint16_t com_port[4];        // 00h  serial port bases
  uint16_t lpt_port[3];        // 08h  parallel port bases
  uint16_t ebda_segment;       // 0Eh  extended BIOS data area
  uint16_t equipment;          // 10h  INT 11h equipment word
  uint8_t post_flag;           // 12h
  uint16_t memory_kb;          // 13h  INT 12h conventional memory
  uint8_t reserved_15[2];      // 15h
  uint8_t kbd_flags0;          // 17h  shift flags (INT 16h AH=02h)
  uint8_t kbd_flags1;          // 18h
  uint8_t alt_keypad;          // 19h
  uint16_t kbd_head;           // 1Ah  next key to read (offset in 0040h)
  uint16_t kbd_tail;           // 1Ch  next free slot (offset in 0040h)
  uint16_t kbd_ring[16];       // 1Eh  the default key ring
  uint8_t floppy_recalibrate;  // 3Eh
  uint8_t floppy_motor;        // 3Fh
  uint8_t floppy_motor_count;  // 40h
  uint8_t floppy_status;       // 41h
  uint8_t floppy_result[7];    // 42h
  uint8_t video_mode;          // 49h
  uint16_t video_columns;      // 4Ah
  uint16_t video_page_length;  // 4Ch  bytes from one page to the next
  uint16_t video_page_start;   // 4Eh  offset of the displayed page
  uint16_t cursor_pos[8];      // 50h  per page: column low byte, row high byte
  uint16_t cursor_type;        // 60h  end line low byte, start line high byte
  uint8_t video_page;          // 62h  displayed page
  uint16_t crtc_address;       // 63h  3D4h colour, 3B4h monochrome
  uint8_t video_mode_control;  // 65h  bit 5: attribute bit 7 blinks
  uint8_t video_palette;       // 66h
  uint32_t reset_vector;       // 67h
  uint8_t last_irq;            // 6Bh
  uint32_t timer_ticks;        // 6Ch  ticks since midnight (18.2 per second)
  uint8_t timer_midnight;      // 70h  set when the count passed midnight
  uint8_t break_flag;          // 71h
  uint16_t reset_flag;         // 72h
  uint8_t disk_status;         // 74h
  uint8_t disk_count;          // 75h
  uint8_t disk_control;        // 76h
  uint8_t disk_port;           // 77h
  uint8_t lpt_timeout[4];      // 78h
  uint8_t com_timeout[4];      // 7Ch
  uint16_t kbd_ring_start;     // 80h  the key ring's first slot (offset in 0040h)
  uint16_t kbd_ring_end;       // 82h  one past its last slot
  uint8_t video_rows_minus1;   // 84h
  uint16_t video_char_height;  // 85h  scan lines per character
  uint8_t video_control;       // 87h  bit 7: the last mode set kept the buffer
  uint8_t video_switches;      // 88h
  uint8_t video_modeset;       // 89h
  uint8_t video_dcc_index;     // 8Ah
  uint8_t rest_8b[0x100 - 0x8B];  // 8Bh  disk, keyboard LED, wait and video save data
} __attribute__((packed));
static_assert(sizeof(BiosDataArea) == 0x100, "the BIOS data area is 256 bytes");

namespace bda {

constexpr uint16_t kSegment = 0x0040;

#define XK_BDA_AT(field) static_cast<uint16_t>(offsetof(BiosDataArea, field))
constexpr uint16_t kEquipment = XK_BDA_AT(equipment);
constexpr uint16_t kMemoryKb = XK_BDA_AT(memory_kb);
constexpr uint16_t kKbdFlags0 = XK_BDA_AT(kbd_flags0);
constexpr uint16_t kKbdHead = XK_BDA_AT(kbd_head);
constexpr uint16_t kKbdTail = XK_BDA_AT(kbd_tail);
constexpr uint16_t kKbdRing = XK_BDA_AT(kbd_ring);
constexpr uint16_t kKbdRingEnd = XK_BDA_AT(floppy_recalibrate);  // end of the default ring
constexpr uint16_t kVideoMode = XK_BDA_AT(video_mode);
constexpr uint16_t kVideoColumns = XK_BDA_AT(video_columns);
constexpr uint16_t kVideoPageLength = XK_BDA_AT(video_page_length);
constexpr uint16_t kVideoPageStart = XK_BDA_AT(video_page_start);
constexpr uint16_t kCursorPos = XK_BDA_AT(cursor_pos);
constexpr uint16_t kCursorType = XK_BDA_AT(cursor_type);
constexpr uint16_t kVideoPage = XK_BDA_AT(video_page);
constexpr uint16_t kCrtcAddress = XK_BDA_AT(crtc_address);
constexpr uint16_t kVideoModeControl = XK_BDA_AT(video_mode_control);
constexpr uint16_t kVideoPalette = XK_BDA_AT(video_palette);
constexpr uint16_t kTimerTicks = XK_BDA_AT(timer_ticks);
constexpr uint16_t kTimerMidnight = XK_BDA_AT(timer_midnight);
constexpr uint16_t kKbdRingStart = XK_BDA_AT(kbd_ring_start);
constexpr uint16_t kKbdRingStop = XK_BDA_AT(kbd_ring_end);
constexpr uint16_t kVideoRowsMinus1 = XK_BDA_AT(video_rows_minus1);
constexpr uint16_t kVideoCharHeight = XK_BDA_AT(video_char_height);
constexpr uint16_t kVideoControl = XK_BDA_AT(video_control);
constexpr uint16_t kVideoSwitches = XK_BDA_AT(video_switches);
constexpr uint16_t kVideoModeset = XK_BDA_AT(video_modeset);
constexpr uint16_t kVideoDccIndex = XK_BDA_AT(video_dcc_index);
#undef XK_BDA_AT

// The published offsets, as a check on the record above.
static_assert(kKbdHead == 0x1A && kKbdRing == 0x1E && kKbdRingEnd == 0x3E, "keyboard");
static_assert(kVideoMode == 0x49 && kCursorPos == 0x50 && kCrtcAddress == 0x63, "video");
static_assert(kTimerTicks == 0x6C && kKbdRingStart == 0x80 && kVideoRowsMinus1 == 0x84 &&
                  kVideoDccIndex == 0x8A,
              "timer, key ring pointers, EGA/VGA fields");

// Ticks of the timer count per day (the count goes back to 0 at midnight).
constexpr uint32_t kTicksPerDay = 0x1800B0;

// A field of the data area as the BIOS holds it now (`field`: an offset above).
inline uint8_t get8(uint16_t field) { return FarPtr::at(kSegment, field).get8(); }
inline uint16_t get16(uint16_t field) { return FarPtr::at(kSegment, field).get16(); }

}  // namespace bda
}  // namespace platform
