// The clock on the simulated PC: readings in BCD and binary, the century,
// readings that meet the clock's once-a-second update; the date and time
// box cell by cell for every art; waits of whole seconds on the virtual
// clock, across an hour, midnight and a late reading; the fast-clock switch
// in a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "a_basis/a_basis.h"
#include "tests/a_basis/messages/box_support.h"

namespace {

using boxtest::Picture;

constexpr int16_t O = OHNE_ANGABE;

sim::DateTime time_of(uint16_t j, uint8_t mo, uint8_t t, uint8_t h, uint8_t mi, uint8_t s) {
  sim::DateTime d;
  d.year = j;
  d.month = mo;
  d.day = t;
  d.hour = h;
  d.minute = mi;
  d.second = s;
  return d;
}

sim::Profile clock_box(const sim::DateTime& start, bool binary_form = false, bool uip = true) {
  sim::Profile p;
  p.clock.start = start;
  p.cmos.binary = binary_form;
  p.cmos.update_flag = uip;
  return p;
}

std::string text(const sim::DateTime& d) {
  char b[32];
  snprintf(b, sizeof b, "%04u-%02u-%02u %02u:%02u:%02u", d.year, d.month, d.day, d.hour, d.minute,
           d.second);
  return b;
}

std::string text(const DAT_UHR& d) {
  char b[40];
  snprintf(b, sizeof b, "%02u%02u-%02u-%02u %02u:%02u:%02u wd %u", d.bJahrhundert, d.bJahr,
           d.bMonat, d.bTag, d.bStd, d.bMinute, d.bSekunde, d.bWochentag);
  return b;
}

DAT_UHR read_at() {
  DAT_UHR d;
  memset(&d, 0xEE, sizeof d);
  hol_dat_uhr(platform::FarPtr::of(&d));
  return d;
}

class Uhr : public boxtest::BoxFixture {};

TEST_F(Uhr, ReadingInBcdAndBinaryWithTheCentury) {
  struct Fall {
    sim::DateTime start;
    bool binary_form;
    std::string wanted;
  };
  const Fall cases[] = {
      {time_of(1999, 12, 24, 9, 5, 3), false, "1999-12-24 09:05:03 wd 6"},
      {time_of(1999, 12, 24, 9, 5, 3), true, "1999-12-24 09:05:03 wd 6"},
      {time_of(2000, 1, 1, 0, 0, 0), false, "2000-01-01 00:00:00 wd 7"},
      {time_of(2024, 2, 29, 23, 59, 58), true, "2024-02-29 23:59:58 wd 5"},
      {time_of(2099, 11, 30, 19, 45, 30), false, "2099-11-30 19:45:30 wd 2"},
      {time_of(1980, 6, 15, 12, 0, 1), true, "1980-06-15 12:00:01 wd 1"},
  };
  for (const Fall& f : cases) {
    start(clock_box(f.start, f.binary_form));
    EXPECT_EQ(text(read_at()), f.wanted) << text(f.start) << (f.binary_form ? " binary" : " BCD");
  }
}

// A reading that starts in the last milliseconds of a second: read register
// by register it mixes two times (shown first, so the case is real); the
// library's reading is the time before or after the second, never a mix.
// With the update flag and without it (a clock whose flag never shows).
TEST_F(Uhr, ReadingDuringTheUpdateIsNeverTorn) {
  struct Fall {
    sim::DateTime before, after;
  };
  const Fall cases[] = {
      {time_of(1999, 12, 24, 10, 30, 59), time_of(1999, 12, 24, 10, 31, 0)},
      {time_of(1999, 12, 24, 10, 59, 59), time_of(1999, 12, 24, 11, 0, 0)},
      {time_of(1999, 12, 31, 23, 59, 59), time_of(2000, 1, 1, 0, 0, 0)},
  };
  for (bool uip : {true, false}) {
    for (const Fall& f : cases) {
      bool mixed = false;
      for (uint32_t ms = 980; ms < 1000; ++ms) {
        SCOPED_TRACE(text(f.before) + " + " + std::to_string(ms) + " ms" +
                     (uip ? "" : ", no update flag"));
        // Register by register, as a program that ignores the update.
        start(clock_box(f.before, false, uip));
        pc().clock.wait_ms(ms);
        DAT_UHR raw;
        uint8_t* z = reinterpret_cast<uint8_t*>(&raw);
        for (uint8_t reg : {0x32, 0x09, 0x08, 0x07, 0x06, 0x04, 0x02, 0x00}) {
          const uint8_t v = platform::cmos_read(reg);
          *z++ = static_cast<uint8_t>((v >> 4) * 10 + (v & 15));
        }
        const std::string raw_time = text(raw).substr(0, 19);
        if (raw_time != text(f.before) && raw_time != text(f.after)) mixed = true;

        start(clock_box(f.before, false, uip));
        pc().clock.wait_ms(ms);
        const std::string ist = text(read_at());
        const std::string a = text(f.before), b = text(f.after);
        const std::string is_time = ist.substr(0, 19);
        EXPECT_TRUE(is_time == a || is_time == b) << ist;
      }
      EXPECT_TRUE(mixed) << "no torn register-by-register reading at " << text(f.before);
    }
  }
}

// ---- datumuhrzeit -------------------------------------------------------------

struct Box {
  const char* was;
  int16_t spalte, zeile, hg, vg, art;
  // Expected: frame rows (0 = none), rows of time and date (0 = none),
  // first column of the lines, and their attributes.
  int frame_rows, time_row, date_row, text_spalte;
  uint8_t attr_time, attr_date_frame;
};

TEST_F(Uhr, DateAndTimeBoxForEveryArt) {
  const Box cases[] = {
      {"defaults", 1, 1, O, O, O, 4, 2, 3, 2, 0x70, 0x78},
      {"art 0", 10, 5, O, O, 0, 4, 6, 7, 11, 0x70, 0x78},
      {"no time", 10, 5, O, O, 2, 3, 0, 6, 11, 0x70, 0x78},
      {"no date", 10, 5, O, O, 0x100, 3, 6, 0, 11, 0x70, 0x78},
      {"no lines", 10, 5, O, O, 0x102, 2, 0, 0, 11, 0x70, 0x78},
      {"no frame", 10, 5, O, O, 8, 0, 5, 6, 10, 0x70, 0x78},
      {"no frame, no time", 10, 5, O, O, 10, 0, 0, 5, 10, 0x70, 0x78},
      {"no frame, no date", 10, 5, O, O, 0x108, 0, 5, 0, 10, 0x70, 0x78},
      {"nothing", 10, 5, O, O, 0x10A, 0, 0, 0, 10, 0x70, 0x78},
      {"colours given", 60, 20, 1, 14, 0, 4, 21, 22, 61, 0x1E, 0x1E},
      {"background given", 60, 20, 4, O, 0, 4, 21, 22, 61, 0x40, 0x48},
      {"foreground given, no frame", 71, 24, O, 15, 8, 0, 24, 25, 71, 0x7F, 0x7F},
      {"other bits ignored", 1, 1, O, O, 0x401, 4, 2, 3, 2, 0x70, 0x78},
  };
  for (const Box& f : cases) {
    SCOPED_TRACE(f.was);
    start(clock_box(time_of(1999, 12, 24, 9, 5, 3)));
    init_dprint();
    pattern(0);
    datumuhrzeit(f.spalte, f.zeile, f.hg, f.vg, f.art, O);
    const Picture b = now();
    // Every cell: the frame, a line, or the pattern untouched.
    for (int z = 1; z <= 25; ++z) {
      for (int s = 1; s <= 80; ++s) {
        uint8_t c = boxtest::pattern_char(0, z, s), a = boxtest::kPatternAttr;
        if (f.frame_rows && z >= f.zeile && z < f.zeile + f.frame_rows && s >= f.spalte &&
            s < f.spalte + 10) {
          const bool top = z == f.zeile, bottom = z == f.zeile + f.frame_rows - 1;
          const bool left_side = s == f.spalte, right_side = s == f.spalte + 9;
          if (top || bottom || left_side || right_side) {
            a = f.attr_date_frame;
            c = (top || bottom) && (left_side || right_side)
                    ? (top ? (left_side ? 0xC9 : 0xBB) : (left_side ? 0xC8 : 0xBC))
                : (top || bottom) ? 0xCD
                                  : 0xBA;
          }
        }
        if (s >= f.text_spalte && s < f.text_spalte + 8) {
          if (z == f.time_row) {
            c = static_cast<uint8_t>("09.05.03"[s - f.text_spalte]);
            a = f.attr_time;
          }
          if (z == f.date_row) {
            c = static_cast<uint8_t>("24.12.99"[s - f.text_spalte]);
            a = f.attr_date_frame;
          }
        }
        ASSERT_EQ(b.char_at(0, z, s), c) << "row " << z << " col " << s;
        ASSERT_EQ(b.attr(0, z, s), a) << "row " << z << " col " << s;
      }
    }
  }
}

// A corner relative to the cursor is resolved once: the lines stand inside
// the frame although drawing them moves the cursor.
TEST_F(Uhr, DateAndTimeBoxRelativeToTheCursor) {
  start(clock_box(time_of(1999, 12, 24, 9, 5, 3)));
  init_dprint();
  scurs(30, 12, 0);
  datumuhrzeit(0x2000 + 5, -2, O, O, O, O);  // column 35, row 10
  const Picture b = now();
  EXPECT_EQ(b.text(0, 10, 35, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(b.text(0, 11, 35, 10),
            "\xBA"
            "09.05.03"
            "\xBA");
  EXPECT_EQ(b.text(0, 12, 35, 10),
            "\xBA"
            "24.12.99"
            "\xBA");
  EXPECT_EQ(b.text(0, 13, 35, 10), "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  // The cursor ends below the frame, as rahmen leaves it.
  EXPECT_EQ(bCurspos[0][0], 35);
  EXPECT_EQ(bCurspos[0][1], 14);
}

// Blink mode: the box on the working page and its partner.
TEST_F(Uhr, DateAndTimeBoxInBlinkMode) {
  start(clock_box(time_of(1999, 12, 24, 9, 5, 3)));
  blinkein();
  datumuhrzeit(1, 1, O, O, O, O);
  const Picture b = now();
  const int partner = (vga.bMaxSeite + 1) / 2;
  for (int p : {0, partner}) {
    EXPECT_EQ(b.text(p, 2, 2, 8), "09.05.03") << "page " << p;
    EXPECT_EQ(b.text(p, 3, 2, 8), "24.12.99") << "page " << p;
    EXPECT_EQ(b.char_at(p, 1, 1), 0xC9) << "page " << p;
  }
}

// ---- warte_in_sek ----------------------------------------------------------------

TEST_F(Uhr, WaitEndsWhenTheSecondsHavePassed) {
  struct Fall {
    sim::DateTime start;
    uint16_t sek;
    sim::DateTime ende;
  };
  const Fall cases[] = {
      {time_of(1999, 12, 24, 10, 30, 50), 20, time_of(1999, 12, 24, 10, 31, 10)},
      {time_of(1999, 12, 24, 10, 15, 0), 3600, time_of(1999, 12, 24, 11, 15, 0)},
      {time_of(1999, 12, 24, 10, 59, 50), 20, time_of(1999, 12, 24, 11, 0, 10)},
      {time_of(1999, 12, 24, 10, 58, 30), 95, time_of(1999, 12, 24, 11, 0, 5)},
      {time_of(1999, 12, 24, 23, 59, 50), 20, time_of(1999, 12, 25, 0, 0, 10)},
      {time_of(1999, 12, 31, 23, 30, 0), 3600, time_of(2000, 1, 1, 0, 30, 0)},
      {time_of(1999, 12, 24, 23, 59, 59), 1, time_of(1999, 12, 25, 0, 0, 0)},
      {time_of(1999, 12, 24, 12, 0, 0), 1, time_of(1999, 12, 24, 12, 0, 1)},
      {time_of(2001, 2, 28, 22, 0, 0), 7261, time_of(2001, 3, 1, 0, 1, 1)},
  };
  for (const Fall& f : cases) {
    SCOPED_TRACE(text(f.start) + " + " + std::to_string(f.sek) + " s");
    start(clock_box(f.start));
    warte_in_sek(f.sek);
    EXPECT_EQ(text(pc().clock.now()), text(f.ende));
    // Returned in the first moments of the second it waited for.
    EXPECT_LT(pc().clock.now_ms() % 1000, 100u);
  }
}

TEST_F(Uhr, WaitOfNoSecondsReturnsAtOnce) {
  start(clock_box(time_of(1999, 12, 24, 10, 30, 50)));
  const uint64_t before = pc().clock.now_ms();
  warte_in_sek(0);
  EXPECT_EQ(pc().clock.now_ms(), before) << "not even the clock is read";
}

// The program is held up (an interrupt handler, a resident program) while
// the wait runs: 70 seconds pass between two readings. The wait ends at the
// next reading, not a minute later when the second of the target comes round.
TEST_F(Uhr, LateReadingDoesNotStretchTheWait) {
  start(clock_box(time_of(1999, 12, 24, 10, 30, 50)));
  bool jumped = false;
  host().on_poll = [&] {
    if (!jumped && pc().clock.now_ms() > 5000) {
      jumped = true;
      pc().clock.wait_ms(70000);
    }
  };
  warte_in_sek(20);
  EXPECT_TRUE(jumped);
  EXPECT_EQ(text(pc().clock.now()), text(time_of(1999, 12, 24, 10, 32, 5)));
}

// ---- schnelltakt -------------------------------------------------------------------

// In a menu's function table: menubearb calls it for its selection
// character, and it deals with the key.
TEST_F(Uhr, FastClockSwitchInAMenu) {
  start();
  const platform::FarPtr menu[] = {"Uhr", "U", "Schnelltakt", "S", "", "Zeit"};
  const MENU_FKT fkt[] = {nopnop, schnelltakt, nullptr};
  besy.wSchalter = 0x0024;
  EXPECT_EQ(menubearb(menu, fkt, MAUF, 0), 0);
  EXPECT_EQ(menubearb(menu, fkt, MTEST, 'S'), 0) << "dealt with the key";
  EXPECT_EQ(besy.wSchalter, 0x0124);
  EXPECT_EQ(menubearb(menu, fkt, MTEST, 's'), 's') << "only its own character";
  EXPECT_EQ(besy.wSchalter, 0x0124);
  EXPECT_EQ(menubearb(menu, fkt, MTEST, 'S'), 0);
  EXPECT_EQ(besy.wSchalter, 0x0024) << "only bit 8 is inverted";
  EXPECT_EQ(menubearb(menu, fkt, MZU, 0), 0);
  menubearb(menu, fkt, MRESET, 0);
  besy.wSchalter = 0xFFFF;
  EXPECT_EQ(schnelltakt(), 1);
  EXPECT_EQ(besy.wSchalter, 0xFEFF);
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

}  // namespace
