// The video adapter and video BIOS (INT 10h) of the simulated PC, text
// modes only, answering as DOSBox's VGA BIOS does.
//
// The BIOS keeps its state where a real one does, in the BIOS data area
// (platform/bda.h: mode, columns, page length and start, the cursor
// positions of pages 0..7, cursor type, page, CRT controller port, mode
// control, rows - 1, character height), so a program that reads those
// bytes sees what the services say.
// The buffer is 32 KiB at B800:0 (B000:0 on a monochrome display).
//
// Facts taken from DOSBox:
//  - AH=00h: modes 0..3 and 7, 8 pages, page length 0800h (40 columns) or
//    1000h (80 columns), cursor shape 6/7, all cursors 0,0, page 0, buffer
//    filled with 0720h;
//  - AH=11h AL=11h/12h/14h (and 01h/02h/04h without the recalculation):
//    rows = 400 scan lines / character height (350 on an EGA), page length
//    = rows * columns * 2 + 100h ("the BIOS adds extra on reload"), cursor
//    shape (h-2, h-1) with h = height - 1 for heights of 14 and more (the
//    later releases; see RegenRule for DOSBox 0.74);
//  - AH=1Bh: bytes 04h..21h copied from the data area's video fields, 22h rows
//    (rows - 1 with VideoProfile::state_rows_minus_one), 23h character
//    height, 25h display combination code, 27h colours (16, or 1 in mode
//    7), 29h pages, 2Ah scan line code, 2Dh flags (21h in text modes: bit 5
//    follows AX=1003h here), 31h memory code 3, rest 0;
//  - teletype (AH=0Eh): BEL leaves the cursor, BS stops at column 0, CR,
//    LF without CR, TAB as blanks up to the next multiple of 8; at the
//    bottom the page scrolls up and the new line is blank with attribute
//    07h. TeletypeRule::kIbm gives the IBM BIOS's teletype instead.
#pragma once

#include <stdint.h>

#include "platform/machine.h"
#include "platform/sim/memory.h"

namespace sim {

enum class VideoAdapter : uint8_t {
  kVgaColour,  // VGA with a colour display (the default)
  kVgaMono,    // VGA with a monochrome display: mode 7 at B000h, port 3B4h
  kEga,        // EGA: no functionality/state service (AH=1Bh), 350 scan lines
};

// Page length (bda::kVideoPageLength) after a font load with recalculation. The
// library needs it to be at least a screen, so that pages do not overlap.
enum class RegenRule : uint8_t {
  kRound2K,  // rows * columns * 2 rounded up to 2 KiB (SeaBIOS; the default)
  kPlus256,  // rows * columns * 2 + 256 (later DOSBox releases)
  kKeep,     // left as the mode set it, and the cursor shape too (DOSBox 0.74:
             // pages overlap at 28/50 rows, the cursor stays 6/7)
};

// The teletype's two choices that BIOSes make differently.
enum class TeletypeRule : uint8_t {
  kDosBox,  // TAB as blanks to the next multiple of 8; a line scrolled in gets 07h
  kIbm,     // TAB shows its glyph (09h); a line scrolled in takes the attribute under the cursor
};

struct VideoProfile {
  VideoAdapter adapter = VideoAdapter::kVgaColour;
  uint8_t start_mode = kAdapterDefault;  // mode set at power-on
  RegenRule regen = RegenRule::kRound2K;
  TeletypeRule teletype = TeletypeRule::kDosBox;
  // AH=1Bh puts the BIOS data area's rows - 1 (0040:0084) into byte 22h of
  // the state block instead of the number of rows (SeaVGABIOS, the LGPL
  // VGABIOS of Bochs, QEMU and VirtualBox).
  bool state_rows_minus_one = false;

  static constexpr uint8_t kAdapterDefault = 0xFF;  // 3, or 7 on a monochrome display
};

class Video {
 public:
  static constexpr uint16_t kBufferBytes = 0x8000;
  // Where AH=1Bh points byte 00h of the state block: the static
  // functionality table in the system BIOS segment.
  static constexpr uint16_t kStaticTableSeg = 0xF000;
  static constexpr uint16_t kStaticTableOff = 0xF100;
  static constexpr uint8_t kPages = 8;

  Video(Memory& mem, const VideoProfile& p);

  void int10(platform::CpuRegs& r);
  // AH=0Eh on the displayed page (how DOS's console shows standard output).
  void teletype(char c);

  // ---- state, for tests (all read from the BIOS data area) ----
  const VideoProfile& profile() const { return profile_; }
  bool has_state_service() const { return profile_.adapter != VideoAdapter::kEga; }
  bool mono() const { return profile_.adapter == VideoAdapter::kVgaMono; }
  uint16_t segment() const { return mono() ? 0xB000 : 0xB800; }
  uint8_t mode() const;
  uint16_t columns() const;
  uint8_t rows() const;
  uint16_t page_length() const;
  uint16_t page_start() const;
  uint8_t active_page() const;
  uint8_t char_height() const;
  uint8_t cursor_row(uint8_t page) const;
  uint8_t cursor_col(uint8_t page) const;
  uint8_t cursor_start() const;  // CH as set, bit 5 = hidden
  uint8_t cursor_end() const;
  bool cursor_hidden() const { return (cursor_start() & 0x20) != 0; }
  uint8_t border() const { return border_; }
  bool blink() const;              // attribute bit 7 blinks (AX=1003h BL=1)
  uint8_t scan_line_code() const;  // 0 = 200, 1 = 350, 2 = 400, 3 = 480
  // A cell of a page (0-based row and column): character, attribute.
  uint8_t char_at(uint8_t page, uint16_t row, uint16_t col) const;
  uint8_t attr_at(uint8_t page, uint16_t row, uint16_t col) const;
  // Offset of a cell in the buffer; false if it lies outside the 32 KiB.
  bool cell_offset(uint8_t page, uint16_t row, uint16_t col, uint16_t* off) const;
  uint32_t buffer_linear() const { return static_cast<uint32_t>(segment()) << 4; }

 private:
  void set_mode(uint8_t al);
  void load_font(uint8_t al);
  void set_cursor_shape(uint8_t start, uint8_t end);
  void set_cursor_pos(uint8_t page, uint8_t row, uint8_t col);
  void select_page(uint8_t page);
  void palette(platform::CpuRegs& r);
  void state_info(platform::CpuRegs& r);
  void scroll(platform::CpuRegs& r, bool up);
  void scroll_window(uint8_t page, int lines, uint8_t top, uint8_t left, uint8_t bottom,
                     uint8_t right, uint8_t attr);
  void write_chars(platform::CpuRegs& r, bool with_attr);
  void teletype_on(uint8_t page, uint8_t ch);
  void put_cell(uint8_t page, uint16_t row, uint16_t col, uint8_t ch, const uint8_t* attr);
  uint16_t sheight() const { return profile_.adapter == VideoAdapter::kEga ? 350 : 400; }

  Memory& mem_;
  VideoProfile profile_;
  uint8_t border_ = 0;
};

}  // namespace sim
