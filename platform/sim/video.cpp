/*
 * Text-mode video BIOS services worked out on simulated memory. A register set enters through
 * int10(), which picks a service by AH; the service reads its geometry and cursor from the BIOS
 * data area, changes cells or data area fields and puts its answer back into the registers. Apart
 * from the profile and the border colour the object keeps no state of its own, so a program that
 * pokes the data area changes what the next service does. Cell reads and put_cell() share
 * cell_offset() as their bounds check. The constructor sets a mode first, because columns, rows
 * and page length have no values before that.
 */
#include "platform/sim/video.h"

namespace sim {

namespace {

// Static functionality table as DOSBox's VGA BIOS has it: all modes, 200/350/400
// scan lines, 4 character blocks (2 active), everything else supported.
constexpr uint8_t kStaticTable[16] = {0xFF, 0xFF, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x07,
                                      0x04, 0x02, 0xFF, 0x0E, 0x00, 0x00, 0x00, 0x00};

// Mode control register values (0040:0065) the BIOS keeps per text mode;
// bit 5 enables blinking.
uint8_t mode_control(uint8_t mode) {
  // Each of these values has bit 5 set, so a mode set turns blinking back on after AX=1003h has
  // switched it off.
  switch (mode) {
    case 0: return 0x2C;
    case 1: return 0x28;
    case 2: return 0x2D;
    default: return 0x29;
  }
}

}  // namespace

Video::Video(Memory& mem, const VideoProfile& p) : mem_(mem), profile_(p) {
  if (has_state_service()) {
    for (uint16_t i = 0; i < sizeof kStaticTable; ++i) {
      mem_.wr8(kStaticTableSeg, static_cast<uint16_t>(kStaticTableOff + i), kStaticTable[i]);
    }
  }
  uint8_t m = profile_.start_mode;
  // The marker FFh has to be replaced before set_mode(): there it would read as mode 7Fh with the
  // keep-buffer bit, which is refused and would leave the data area unfilled.
  if (m == VideoProfile::kAdapterDefault) m = mono() ? 7 : 3;
  set_mode(m);
}

// ---- state -----------------------------------------------------------------

uint8_t Video::mode() const { return mem_.bda(bda::kVideoMode); }
uint16_t Video::columns() const { return mem_.bda(bda::kVideoColumns); }
// The data area holds the last row's number: 24 there means 25 rows.
uint8_t Video::rows() const { return static_cast<uint8_t>(mem_.bda(bda::kVideoRowsMinus1) + 1); }
uint16_t Video::page_length() const { return mem_.bda(bda::kVideoPageLength); }
uint16_t Video::page_start() const { return mem_.bda(bda::kVideoPageStart); }
uint8_t Video::active_page() const { return mem_.bda(bda::kVideoPage); }
uint8_t Video::char_height() const { return static_cast<uint8_t>(mem_.bda(bda::kVideoCharHeight)); }
// A cursor word has the row in its high byte and the column in its low byte. There are eight such
// words, so a page of 8 or more answers 0 instead of reading the fields behind them.
uint8_t Video::cursor_col(uint8_t page) const {
  return page < kPages ? static_cast<uint8_t>(mem_.bda(bda::kCursorPos, page)) : 0;
}
uint8_t Video::cursor_row(uint8_t page) const {
  return page < kPages ? static_cast<uint8_t>(mem_.bda(bda::kCursorPos, page) >> 8) : 0;
}
uint8_t Video::cursor_end() const { return static_cast<uint8_t>(mem_.bda(bda::kCursorType)); }
uint8_t Video::cursor_start() const {
  return static_cast<uint8_t>(mem_.bda(bda::kCursorType) >> 8);
}
bool Video::blink() const { return (mem_.bda(bda::kVideoModeControl) & 0x20) != 0; }
uint8_t Video::scan_line_code() const { return sheight() == 350 ? 1 : 2; }

// Example for 80 columns and a page length of 1000h: page 1, row 2, column 5 gives 4096 + (2 * 80
// + 5) * 2 = 4426 (114Ah). The sum is done in 32 bits so that a large page or row cannot wrap back
// into the buffer. Row and column are not held against the screen: column 80 is simply the first
// cell of the next row.
bool Video::cell_offset(uint8_t page, uint16_t row, uint16_t col, uint16_t* off) const {
  uint32_t o = static_cast<uint32_t>(page) * page_length() +
               (static_cast<uint32_t>(row) * columns() + col) * 2u;
  // The attribute byte at o + 1 must fit as well; the last cell accepted starts at 7FFEh.
  if (o + 1 >= kBufferBytes) return false;
  *off = static_cast<uint16_t>(o);
  return true;
}

uint8_t Video::char_at(uint8_t page, uint16_t row, uint16_t col) const {
  uint16_t o;
  return cell_offset(page, row, col, &o) ? mem_.rd8(buffer_linear() + o) : 0;
}

uint8_t Video::attr_at(uint8_t page, uint16_t row, uint16_t col) const {
  uint16_t o;
  return cell_offset(page, row, col, &o) ? mem_.rd8(buffer_linear() + o + 1) : 0;
}

void Video::put_cell(uint8_t page, uint16_t row, uint16_t col, uint8_t ch, const uint8_t* attr) {
  uint16_t o;
  if (!cell_offset(page, row, col, &o)) return;  // beyond the buffer window: lost
  mem_.wr8(buffer_linear() + o, ch);
  // A null attr keeps the colour the cell already has, which AH=0Ah and the teletype rely on.
  if (attr != nullptr) mem_.wr8(buffer_linear() + o + 1, *attr);
}

// ---- services ----------------------------------------------------------------

void Video::set_mode(uint8_t al) {
  // Bit 7 of AL asks to keep the buffer; the mode number is in the other seven bits.
  const bool clear = (al & 0x80) == 0;
  uint8_t m = al & 0x7F;
  if (mono()) {
    // A monochrome display shows only mode 7; the text modes map onto it.
    if (m > 3 && m != 7) return;
    m = 7;
  } else if (m > 3) {
    return;  // graphics modes (and 7 on a colour display) are not simulated
  }
  // A monochrome display has been mapped to mode 7 by now, so 40 columns come up on colour
  // displays alone.
  const uint16_t cols = m <= 1 ? 40 : 80;
  if (clear) {
    // Each word is a blank (20h, low byte) with attribute 07h (high byte). The whole 32 KiB is
    // filled, so the pages not on display are cleared too.
    for (uint32_t i = 0; i < kBufferBytes; i += 2) mem_.wr16(buffer_linear() + i, 0x0720);
  }
  // The data area is written after the mode has been accepted; a refused mode returns above and
  // leaves screen and state as they were.
  mem_.set_bda(bda::kVideoMode, m);
  mem_.set_bda(bda::kVideoColumns, cols);
  mem_.set_bda(bda::kVideoPageLength, cols == 40 ? 0x0800 : 0x1000);
  mem_.set_bda(bda::kVideoPageStart, 0);
  for (uint16_t p = 0; p < kPages; ++p) mem_.set_bda(bda::kCursorPos, p, 0);
  mem_.set_bda(bda::kCrtcAddress, mono() ? 0x3B4 : 0x3D4);
  mem_.set_bda(bda::kVideoModeControl, mode_control(m));
  mem_.set_bda(bda::kVideoPalette, 0x30);
  mem_.set_bda(bda::kVideoRowsMinus1, 24);
  // Together with the 24 above this matches the scan lines: 350 / 14 and 400 / 16 both give 25
  // rows.
  mem_.set_bda(bda::kVideoCharHeight, profile_.adapter == VideoAdapter::kEga ? 14 : 16);
  // Bit 7 records that the buffer was not cleared.
  mem_.set_bda(bda::kVideoControl, static_cast<uint8_t>(0x60 | (clear ? 0 : 0x80)));
  mem_.set_bda(bda::kVideoSwitches, 0x09);
  mem_.set_bda(bda::kVideoModeset, profile_.adapter == VideoAdapter::kEga ? 0x00 : 0x11);
  mem_.set_bda(bda::kVideoDccIndex, 0x0B);
  set_cursor_shape(6, 7);
  mem_.set_bda(bda::kVideoPage, 0);
  border_ = 0;  // the mode's attribute controller values clear the overscan colour
}

// The low digit of AL picks the font, a high digit of 1 asks for new geometry. AL=12h on a VGA
// with 80 columns: height 8, 400 / 8 = 50 rows, 8000 bytes a screen, so a page length of 8192 with
// kRound2K or 8256 with kPlus256.
void Video::load_font(uint8_t al) {
  uint8_t height;
  switch (al & 0x0F) {
    case 0x01: height = 14; break;
    case 0x02: height = 8; break;
    case 0x04:
      if (profile_.adapter == VideoAdapter::kEga) return;  // 8x16 is a VGA font
      height = 16;
      break;
    default: return;  // user fonts and block selection: nothing to simulate
  }
  if ((al & 0xF0) != 0x10) return;  // 01h/02h/04h: font only, geometry kept
  // A partial row is dropped: 400 / 14 gives 28 rows, 350 / 8 gives 43.
  const uint16_t rows = sheight() / height;
  mem_.set_bda(bda::kVideoRowsMinus1, static_cast<uint8_t>(rows - 1));
  mem_.set_bda(bda::kVideoCharHeight, height);
  const uint32_t bytes = static_cast<uint32_t>(rows) * columns() * 2u;
  switch (profile_.regen) {
    case RegenRule::kRound2K:
      // Adding 7FFh and clearing the low 11 bits rounds up: 28 rows of 80 columns take 4480 bytes
      // and get 6144 (1800h).
      mem_.set_bda(bda::kVideoPageLength, static_cast<uint16_t>((bytes + 0x7FF) & ~0x7FFu));
      break;
    case RegenRule::kPlus256:
      mem_.set_bda(bda::kVideoPageLength, static_cast<uint16_t>(bytes + 0x100));
      break;
    case RegenRule::kKeep: break;
  }
  if (profile_.regen == RegenRule::kKeep) return;  // DOSBox 0.74 leaves the cursor too
  // Height 16 gives h = 15 and the shape 13/14, height 14 gives 11/12; height 8 keeps h = 8 and
  // gives 6/7.
  uint8_t h = height >= 14 ? static_cast<uint8_t>(height - 1) : height;
  set_cursor_shape(static_cast<uint8_t>(h - 2), static_cast<uint8_t>(h - 1));
}

void Video::set_cursor_shape(uint8_t start, uint8_t end) {
  mem_.set_bda(bda::kCursorType, static_cast<uint16_t>(start << 8 | end));
}

void Video::set_cursor_pos(uint8_t page, uint8_t row, uint8_t col) {
  // The page is checked because it indexes the eight cursor words. Row and column are stored as
  // given, even off the screen.
  if (page >= kPages) return;
  mem_.set_bda(bda::kCursorPos, page, static_cast<uint16_t>(row << 8 | col));
}

void Video::select_page(uint8_t page) {
  if (page >= kPages) return;
  // The start follows from the page length in force now: page 2 at 1000h a page starts at 2000h.
  mem_.set_bda(bda::kVideoPageStart, static_cast<uint16_t>(page * page_length()));
  mem_.set_bda(bda::kVideoPage, page);
}

void Video::palette(platform::CpuRegs& r) {
  switch (r.al()) {
    case 0x01: border_ = r.bh(); break;
    case 0x02: {  // ES:DX: 16 palette registers and the overscan register
      // The overscan value is the 17th byte of the table. The offset is cut to 16 bits, so it
      // wraps inside the segment.
      uint32_t lin = Memory::linear(r.es, static_cast<uint16_t>(r.dx() + 16));
      if (lin < Memory::kSize) border_ = mem_.rd8(lin);
      break;
    }
    case 0x03: {
      if (r.bl() > 1) break;
      // Just bit 5 changes, the mode's other bits stay: 29h becomes 09h with BL=0 and 29h again
      // with BL=1.
      uint8_t v = mem_.bda(bda::kVideoModeControl) & 0xDF;
      if (r.bl() == 1) v |= 0x20;
      mem_.set_bda(bda::kVideoModeControl, v);
      break;
    }
    case 0x08:
      // An EGA leaves BH as the caller loaded it.
      if (profile_.adapter != VideoAdapter::kEga) r.set_bh(border_);
      break;
    default: break;  // palette and DAC registers: no colours are simulated
  }
}

// Builds the 64-byte block locally, then copies it to ES:DI. On an EGA or with BX other than 0 the
// registers stay untouched, and the missing 1Bh in AL tells the caller that nothing was stored.
void Video::state_info(platform::CpuRegs& r) {
  if (!has_state_service() || r.bx() != 0) return;
  uint8_t b[64] = {};
  b[0] = static_cast<uint8_t>(kStaticTableOff);
  b[1] = static_cast<uint8_t>(kStaticTableOff >> 8);
  b[2] = static_cast<uint8_t>(kStaticTableSeg);
  b[3] = static_cast<uint8_t>(kStaticTableSeg >> 8);
  // Bytes 04h..21h: the data area's video fields from its mode byte on.
  for (uint16_t i = 0; i < 0x1E; ++i)
    b[0x04 + i] = mem_.bda8(static_cast<uint16_t>(bda::kVideoMode + i));
  // The copy above ends at byte 21h (04h + 1Dh), so the fields from here on do not collide with
  // it.
  b[0x22] = static_cast<uint8_t>(profile_.state_rows_minus_one ? rows() - 1 : rows());
  const uint16_t height = mem_.bda(bda::kVideoCharHeight);
  b[0x23] = static_cast<uint8_t>(height);
  b[0x24] = static_cast<uint8_t>(height >> 8);
  b[0x25] = mono() ? 0x07 : 0x08;  // VGA with analog monochrome / colour display
  const uint16_t colours = mode() == 7 ? 1 : 16;
  b[0x27] = static_cast<uint8_t>(colours);
  b[0x28] = static_cast<uint8_t>(colours >> 8);
  b[0x29] = kPages;
  b[0x2A] = scan_line_code();
  b[0x2D] = static_cast<uint8_t>(0x01 | (mono() ? 0x04 : 0) | (blink() ? 0x20 : 0));
  b[0x31] = 3;  // 256 KiB
  for (uint16_t i = 0; i < sizeof b; ++i) {
    // Casting the sum to 16 bits drops the upper half of EDI and lets the block wrap at the end of
    // the segment.
    mem_.wr8(Memory::linear(r.es, static_cast<uint16_t>(r.edi + i)), b[i]);
  }
  r.set_al(0x1B);
}

// Moves a window's rows up for positive lines and down for negative ones; 0 clears it. Rows are
// handled from the side they move towards, so a row is read before it is overwritten. Example:
// rows 0..24 with lines = 1: row 0 takes row 1, row 23 takes row 24, and row 24 would take row 25,
// beyond the window, so it becomes blanks with attr.
void Video::scroll_window(uint8_t page, int lines, uint8_t top, uint8_t left, uint8_t bottom,
                          uint8_t right, uint8_t attr) {
  const uint16_t cols = columns();
  const uint16_t nrows = rows();
  // Clamping comes before the test for an empty window, so a window that starts below the screen
  // ends up with top > bottom and is ignored.
  if (bottom >= nrows) bottom = static_cast<uint8_t>(nrows - 1);
  if (right >= cols) right = static_cast<uint8_t>(cols - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  if (lines == 0 || lines >= height || -lines >= height) lines = height;  // clear
  const bool up = lines > 0;
  const int n = up ? lines : -lines;
  for (int i = 0; i < height; ++i) {
    const int row = up ? top + i : bottom - i;
    const int from = up ? row + n : row - n;
    const bool blank = up ? from > bottom : from < top;
    for (int col = left; col <= right; ++col) {
      if (blank) {
        put_cell(page, static_cast<uint16_t>(row), static_cast<uint16_t>(col), ' ', &attr);
      } else {
        uint8_t c = char_at(page, static_cast<uint16_t>(from), static_cast<uint16_t>(col));
        uint8_t a = attr_at(page, static_cast<uint16_t>(from), static_cast<uint16_t>(col));
        put_cell(page, static_cast<uint16_t>(row), static_cast<uint16_t>(col), c, &a);
      }
    }
  }
}

void Video::scroll(platform::CpuRegs& r, bool up) {
  const int lines = r.al() == 0 ? 0 : (up ? r.al() : -r.al());
  scroll_window(active_page(), lines, r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
}

// Writes CX copies from the page's cursor on without moving the cursor. The run wraps at the right
// edge but does not scroll: with 80 columns, four copies from column 78 fill 78 and 79, then 0 and
// 1 of the next row.
void Video::write_chars(platform::CpuRegs& r, bool with_attr) {
  const uint8_t page = r.bh();
  if (page >= kPages) return;
  const uint16_t cols = columns();
  uint16_t row = cursor_row(page), col = cursor_col(page);
  const uint8_t attr = r.bl();
  for (uint16_t n = r.cx(); n != 0; --n) {
    put_cell(page, row, col, r.al(), with_attr ? &attr : nullptr);
    if (++col == cols) {
      col = 0;
      ++row;
    }
  }
}

// Works on local copies of the cursor and stores them once at the end, after any wrap and scroll.
void Video::teletype_on(uint8_t page, uint8_t ch) {
  if (page >= kPages) return;
  const uint16_t cols = columns();
  const uint16_t nrows = rows();
  uint16_t row = cursor_row(page), col = cursor_col(page);
  switch (ch) {
    case 0x07: return;  // bell: the cursor stays
    case 0x08:
      if (col > 0) --col;
      break;
    case '\r': col = 0; break;
    case '\n': ++row; break;
    case '\t':
      if (profile_.teletype == TeletypeRule::kIbm) {
        put_cell(page, row, col, ch, nullptr);
        ++col;
        break;
      }
      do {
        // Each blank takes the full path with its own wrap and scroll: from column 5 three are
        // written and the cursor ends at 8, from column 8 eight are written.
        teletype_on(page, ' ');
      } while (cursor_col(page) % 8 != 0);
      // The nested calls have stored the cursor already; going on with the old row and col would
      // put it back.
      return;
    default: put_cell(page, row, col, ch, nullptr); ++col;
  }
  // The wrap happens as soon as the last column is written, so a character in the bottom right
  // corner scrolls the page at once.
  if (col >= cols) {
    col = 0;
    ++row;
  }
  if (row >= nrows) {
    // Read before the scroll moves the cells, and at the stored cursor, which is still where it
    // was before this character.
    const uint8_t fill = profile_.teletype == TeletypeRule::kIbm
                             ? attr_at(page, cursor_row(page), cursor_col(page))
                             : 0x07;
    scroll_window(page, 1, 0, 0, static_cast<uint8_t>(nrows - 1), static_cast<uint8_t>(cols - 1),
                  fill);
    row = static_cast<uint16_t>(nrows - 1);
  }
  set_cursor_pos(page, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

void Video::teletype(char c) { teletype_on(active_page(), static_cast<uint8_t>(c)); }

void Video::int10(platform::CpuRegs& r) {
  switch (r.ah()) {
    case 0x00: set_mode(r.al()); break;
    case 0x01: set_cursor_shape(r.ch(), r.cl()); break;
    case 0x02: set_cursor_pos(r.bh(), r.dh(), r.dl()); break;
    // A page beyond 7 reports position 0,0; AX is left alone.
    case 0x03:
      r.set_ch(cursor_start());
      r.set_cl(cursor_end());
      r.set_dh(cursor_row(r.bh()));
      r.set_dl(cursor_col(r.bh()));
      break;
    case 0x05: select_page(r.al()); break;
    case 0x06: scroll(r, true); break;
    case 0x07: scroll(r, false); break;
    case 0x08: {
      const uint8_t page = r.bh();
      r.set_al(char_at(page, cursor_row(page), cursor_col(page)));
      r.set_ah(attr_at(page, cursor_row(page), cursor_col(page)));
      break;
    }
    case 0x09: write_chars(r, true); break;
    case 0x0A: write_chars(r, false); break;
    // Output goes to the displayed page, whatever BH says.
    case 0x0E: teletype_on(active_page(), r.al()); break;
    case 0x0F:
      r.set_al(mode());
      r.set_ah(static_cast<uint8_t>(columns()));
      r.set_bh(active_page());
      break;
    case 0x10: palette(r); break;
    case 0x11:
      if (r.al() == 0x30) {  // font information
        r.set_cx(char_height());
        r.set_dl(static_cast<uint8_t>(rows() - 1));
      } else {
        load_font(r.al());
      }
      break;
    case 0x12:
      if (r.bl() == 0x10) {  // EGA information
        r.set_bh(mono() ? 1 : 0);
        r.set_bl(3);
        r.set_cx(0x0009);
      }
      break;
    case 0x1A:
      // AL=1Ah tells the caller that the service exists; an EGA changes no register. BL matches
      // byte 25h of the AH=1Bh block.
      if (r.al() == 0x00 && has_state_service()) {
        r.set_al(0x1A);
        r.set_bl(mono() ? 0x07 : 0x08);
        r.set_bh(0x00);
      }
      break;
    case 0x1B: state_info(r); break;
    default: break;
  }
}

}  // namespace sim
