// The BIOS data area at 0040:0000, the one place where its layout is
// spelled. The record is never instantiated: the BIOS owns those bytes, and
// both the simulated BIOS and programs reach them through the fields below,
// each with its record's offset and type, so that every access has the
// field's width: bda::get(bda::kCrtcAddress) is a word, bda::get(bda::kVideoPage)
// a byte (the simulated PC: Memory::bda, Memory::set_bda). Offsets are those
// of the IBM PC/AT BIOS that every compatible BIOS (DOSBox, SeaBIOS) keeps.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

struct BiosDataArea {
  uint16_t com_port[4];           // 00h  serial port bases
  uint16_t lpt_port[3];           // 08h  parallel port bases
  uint16_t ebda_segment;          // 0Eh  extended BIOS data area
  uint16_t equipment;             // 10h  INT 11h equipment word
  uint8_t post_flag;              // 12h
  uint16_t memory_kb;             // 13h  INT 12h conventional memory
  uint8_t reserved_15[2];         // 15h
  uint8_t kbd_flags0;             // 17h  shift flags (INT 16h AH=02h)
  uint8_t kbd_flags1;             // 18h
  uint8_t alt_keypad;             // 19h
  uint16_t kbd_head;              // 1Ah  next key to read (offset in 0040h)
  uint16_t kbd_tail;              // 1Ch  next free slot (offset in 0040h)
  uint16_t kbd_ring[16];          // 1Eh  the default key ring
  uint8_t floppy_recalibrate;     // 3Eh
  uint8_t floppy_motor;           // 3Fh
  uint8_t floppy_motor_count;     // 40h
  uint8_t floppy_status;          // 41h
  uint8_t floppy_result[7];       // 42h
  uint8_t video_mode;             // 49h
  uint16_t video_columns;         // 4Ah
  uint16_t video_page_length;     // 4Ch  bytes from one page to the next
  uint16_t video_page_start;      // 4Eh  offset of the displayed page
  uint16_t cursor_pos[8];         // 50h  per page: column low byte, row high byte
  uint16_t cursor_type;           // 60h  end line low byte, start line high byte
  uint8_t video_page;             // 62h  displayed page
  uint16_t crtc_address;          // 63h  3D4h colour, 3B4h monochrome
  uint8_t video_mode_control;     // 65h  bit 5: attribute bit 7 blinks
  uint8_t video_palette;          // 66h
  uint32_t reset_vector;          // 67h
  uint8_t last_irq;               // 6Bh
  uint32_t timer_ticks;           // 6Ch  ticks since midnight (18.2 per second)
  uint8_t timer_midnight;         // 70h  set when the count passed midnight
  uint8_t break_flag;             // 71h
  uint16_t reset_flag;            // 72h
  uint8_t disk_status;            // 74h
  uint8_t disk_count;             // 75h
  uint8_t disk_control;           // 76h
  uint8_t disk_port;              // 77h
  uint8_t lpt_timeout[4];         // 78h
  uint8_t com_timeout[4];         // 7Ch
  uint16_t kbd_ring_start;        // 80h  the key ring's first slot (offset in 0040h)
  uint16_t kbd_ring_end;          // 82h  one past its last slot
  uint8_t video_rows_minus1;      // 84h
  uint16_t video_char_height;     // 85h  scan lines per character
  uint8_t video_control;          // 87h  bit 7: the last mode set kept the buffer
  uint8_t video_switches;         // 88h
  uint8_t video_modeset;          // 89h
  uint8_t video_dcc_index;        // 8Ah
  uint8_t rest_8b[0x100 - 0x8B];  // 8Bh  disk, keyboard LED, wait and video save data
} __attribute__((packed));
static_assert(sizeof(BiosDataArea) == 0x100, "the BIOS data area is 256 bytes");

namespace bda {

constexpr uint16_t kSegment = 0x0040;

// A field of the record: where it lies and the type the BIOS keeps it in.
// It converts to its offset for code that addresses the bytes around a
// field (the key ring's head and tail hold such offsets).
template <typename T, uint16_t kAt>
struct Field {
  typedef T Type;
  static constexpr uint16_t offset = kAt;
  constexpr operator uint16_t() const { return kAt; }
};
// An array field: element i of type Element at offset + i * sizeof(Element).
template <typename T, size_t N, uint16_t kAt>
struct Field<T[N], kAt> {
  typedef T Element;
  static constexpr uint16_t offset = kAt;
  static constexpr uint16_t count = N;
  static constexpr uint16_t at(uint16_t i) { return static_cast<uint16_t>(kAt + i * sizeof(T)); }
  constexpr operator uint16_t() const { return kAt; }
};

#define XK_BDA_FIELD(field) \
  Field<decltype(BiosDataArea::field), static_cast<uint16_t>(offsetof(BiosDataArea, field))>()
constexpr auto kEquipment = XK_BDA_FIELD(equipment);
constexpr auto kMemoryKb = XK_BDA_FIELD(memory_kb);
constexpr auto kKbdFlags0 = XK_BDA_FIELD(kbd_flags0);
constexpr auto kKbdFlags1 = XK_BDA_FIELD(kbd_flags1);
constexpr auto kKbdHead = XK_BDA_FIELD(kbd_head);
constexpr auto kKbdTail = XK_BDA_FIELD(kbd_tail);
constexpr auto kKbdRing = XK_BDA_FIELD(kbd_ring);
constexpr uint16_t kKbdRingEnd = XK_BDA_FIELD(floppy_recalibrate);  // end of the default ring
constexpr auto kVideoMode = XK_BDA_FIELD(video_mode);
constexpr auto kVideoColumns = XK_BDA_FIELD(video_columns);
constexpr auto kVideoPageLength = XK_BDA_FIELD(video_page_length);
constexpr auto kVideoPageStart = XK_BDA_FIELD(video_page_start);
constexpr auto kCursorPos = XK_BDA_FIELD(cursor_pos);
constexpr auto kCursorType = XK_BDA_FIELD(cursor_type);
constexpr auto kVideoPage = XK_BDA_FIELD(video_page);
constexpr auto kCrtcAddress = XK_BDA_FIELD(crtc_address);
constexpr auto kVideoModeControl = XK_BDA_FIELD(video_mode_control);
constexpr auto kVideoPalette = XK_BDA_FIELD(video_palette);
constexpr auto kTimerTicks = XK_BDA_FIELD(timer_ticks);
constexpr auto kTimerMidnight = XK_BDA_FIELD(timer_midnight);
constexpr auto kKbdRingStart = XK_BDA_FIELD(kbd_ring_start);
constexpr auto kKbdRingStop = XK_BDA_FIELD(kbd_ring_end);
constexpr auto kVideoRowsMinus1 = XK_BDA_FIELD(video_rows_minus1);
constexpr auto kVideoCharHeight = XK_BDA_FIELD(video_char_height);
constexpr auto kVideoControl = XK_BDA_FIELD(video_control);
constexpr auto kVideoSwitches = XK_BDA_FIELD(video_switches);
constexpr auto kVideoModeset = XK_BDA_FIELD(video_modeset);
constexpr auto kVideoDccIndex = XK_BDA_FIELD(video_dcc_index);
#undef XK_BDA_FIELD

// The published offsets, as a check on the record above.
static_assert(kKbdHead == 0x1A && kKbdRing == 0x1E && kKbdRingEnd == 0x3E, "keyboard");
static_assert(kVideoMode == 0x49 && kCursorPos == 0x50 && kCrtcAddress == 0x63, "video");
static_assert(kTimerTicks == 0x6C && kKbdRingStart == 0x80 && kVideoRowsMinus1 == 0x84 &&
                  kVideoDccIndex == 0x8A,
              "timer, key ring pointers, EGA/VGA fields");

// Ticks of the timer count per day (the count goes back to 0 at midnight).
constexpr uint32_t kTicksPerDay = 0x1800B0;

// A value of a field's width at p, and back.
inline uint8_t load(FarPtr p, uint8_t*) { return p.get8(); }
inline uint16_t load(FarPtr p, uint16_t*) { return p.get16(); }
inline uint32_t load(FarPtr p, uint32_t*) { return p.get32(); }
inline void store(FarPtr p, uint8_t v) { p.put8(0, v); }
inline void store(FarPtr p, uint16_t v) { p.put16(0, v); }
inline void store(FarPtr p, uint32_t v) { p.put32(0, v); }

// A field as the BIOS holds it now, and an element of an array field.
template <typename T, uint16_t kAt>
T get(Field<T, kAt>) {
  return load(FarPtr::at(kSegment, kAt), static_cast<T*>(nullptr));
}
template <typename T, size_t N, uint16_t kAt>
T get(Field<T[N], kAt> f, uint16_t i) {
  return load(FarPtr::at(kSegment, f.at(i)), static_cast<T*>(nullptr));
}
template <typename T, uint16_t kAt>
void set(Field<T, kAt>, typename Field<T, kAt>::Type v) {
  store(FarPtr::at(kSegment, kAt), v);
}

}  // namespace bda
}  // namespace platform
