/*
 * Checks the simulated PC clock chip the way a program uses it: select a register by index, then
 * read or write its data byte. A test sets a Clock to a fixed date, builds a Cmos on it from a
 * profile and compares registers with expected bytes. The Clock runs on virtual time that data
 * reads move forward, so the reads made before a check help decide what time the chip shows.
 */
#include "platform/sim/cmos.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {
namespace {

ClockProfile at(uint16_t y, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
  ClockProfile c;
  c.virtual_time = true;
  c.start.year = y;
  c.start.month = mo;
  c.start.day = d;
  c.start.hour = h;
  c.start.minute = mi;
  c.start.second = s;
  return c;
}

uint8_t reg(Cmos& cmos, uint8_t index) {
  cmos.select(index);
  return cmos.read();
}

// The registers in the order a program reads a date and time: century,
// year, month, day, weekday, hour, minute, second.
std::vector<uint8_t> date_time(Cmos& cmos) {
  std::vector<uint8_t> v;
  for (uint8_t i : {0x32, 0x09, 0x08, 0x07, 0x06, 0x04, 0x02, 0x00}) v.push_back(reg(cmos, i));
  return v;
}

TEST(CmosTest, DateAndTimeRegisters) {
  struct Case {
    const char* what;
    ClockProfile clock;
    CmosProfile cmos;
    std::vector<uint8_t> regs;
    // Bit 1 (0x02) stands for 24-hour mode and bit 2 (0x04) for binary, so the default profile
    // gives 0x02, binary 0x06 and 12-hour BCD 0x00.
    uint8_t status_b;
  };
  CmosProfile bcd, binary, bcd12, binary12;
  binary.binary = true;
  bcd12.hour24 = false;
  binary12.binary = true;
  binary12.hour24 = false;
  // Weekdays count from Sunday as 1, so Friday is 6 and Saturday 7. In 12-hour mode bit 7 of the
  // hour marks the afternoon: 13 h is 0x01 | 0x80 = 0x81, noon is 0x12 | 0x80 = 0x92, and midnight
  // is 12 without the bit. In binary, 23 h is 11 | 0x80 = 0x8B.
  const Case cases[] = {
      {"BCD, as every BIOS sets it",
       at(1999, 12, 24, 9, 5, 3),
       bcd,
       {0x19, 0x99, 0x12, 0x24, 0x06, 0x09, 0x05, 0x03},
       0x02},  // a Friday
      {"binary", at(1999, 12, 24, 9, 5, 3), binary, {19, 99, 12, 24, 6, 9, 5, 3}, 0x06},
      {"new century",
       at(2000, 1, 1, 0, 0, 0),
       bcd,
       {0x20, 0x00, 0x01, 0x01, 0x07, 0x00, 0x00, 0x00},
       0x02},
      {"last second of 2099",
       at(2099, 12, 31, 23, 59, 59),
       bcd,
       {0x20, 0x99, 0x12, 0x31, 0x05, 0x23, 0x59, 0x59},
       0x02},
      {"12-hour BCD, after noon",
       at(2024, 2, 29, 13, 7, 0),
       bcd12,
       {0x20, 0x24, 0x02, 0x29, 0x05, 0x81, 0x07, 0x00},
       0x00},
      {"12-hour BCD, noon",
       at(2024, 3, 3, 12, 0, 0),
       bcd12,
       {0x20, 0x24, 0x03, 0x03, 0x01, 0x92, 0x00, 0x00},
       0x00},
      {"12-hour BCD, midnight",
       at(2024, 3, 3, 0, 30, 0),
       bcd12,
       {0x20, 0x24, 0x03, 0x03, 0x01, 0x12, 0x30, 0x00},
       0x00},
      {"12-hour binary, 23 h",
       at(2024, 3, 3, 23, 0, 0),
       binary12,
       {20, 24, 3, 3, 1, 0x8B, 0, 0},
       0x04},
  };
  for (const Case& k : cases) {
    // A new clock per case starts at the full second, so the few milliseconds that the eight reads
    // take cannot carry 23:59:59 into the next day.
    Clock clock(k.clock);
    Cmos cmos(clock, k.cmos);
    EXPECT_EQ(date_time(cmos), k.regs) << k.what;
    EXPECT_EQ(reg(cmos, 0x0B), k.status_b) << k.what;
  }
}

TEST(CmosTest, StatusRegisters) {
  Clock clock(at(1999, 12, 24, 9, 5, 3));
  Cmos cmos(clock, CmosProfile());
  EXPECT_EQ(reg(cmos, 0x0A) & 0x80, 0);  // no update in progress
  EXPECT_EQ(reg(cmos, 0x0D), 0x80);      // battery good
  EXPECT_EQ(reg(cmos, 0x0C), 0x00);
}

// Status A bit 7 stands in the last 2 ms before each second, and only
// there; a profile without it never shows it.
TEST(CmosTest, UpdateFlagBeforeEachSecond) {
  for (bool flag : {true, false}) {
    Clock clock(at(1999, 12, 24, 9, 5, 3));
    CmosProfile p;
    p.update_flag = flag;
    Cmos cmos(clock, p);
    std::vector<uint64_t> set;
    while (clock.now_ms() < 3000) {
      // The read itself moves the clock, which is what ends this loop; the time is noted after
      // that step.
      if (reg(cmos, 0x0A) & 0x80) set.push_back(clock.now_ms());
    }
    const std::vector<uint64_t> want =
        flag ? std::vector<uint64_t>{998, 999, 1998, 1999, 2998, 2999} : std::vector<uint64_t>{};
    EXPECT_EQ(set, want) << (flag ? "with" : "without") << " the flag";
  }
}

TEST(CmosTest, NmiMaskBitOnlySelects) {
  Clock clock(at(1999, 12, 24, 9, 5, 3));
  Cmos cmos(clock, CmosProfile());
  EXPECT_EQ(reg(cmos, 0x80 | 0x04), 0x09);
  EXPECT_EQ(cmos.selected(), 0x04);
}

TEST(CmosTest, EveryDataReadLetsVirtualTimePass) {
  Clock clock(at(1999, 12, 24, 23, 59, 58));
  Cmos cmos(clock, CmosProfile());
  cmos.select(0x00);
  const uint64_t start = clock.now_ms();
  EXPECT_EQ(cmos.read(), 0x58);
  EXPECT_EQ(clock.now_ms(), start + Clock::kPollTickMs);
  // A busy wait on the seconds register ends after about a second of polls.
  int polls = 0;
  while (cmos.read() == 0x58) ASSERT_LT(++polls, 2000);
  EXPECT_GE(polls, 990);
  // ... and the date turns over with the clock.
  clock.wait_ms(1000);
  // The polls stop just after 23:59:59 begins, so 1000 ms more land just past midnight, and Friday
  // 6 becomes Saturday 7.
  EXPECT_EQ(date_time(cmos),
            (std::vector<uint8_t>{0x19, 0x99, 0x12, 0x25, 0x07, 0x00, 0x00, 0x00}));
}

// One hour added to 23:30 carries through day, month, year and century: 1999-12-31 becomes
// 2000-01-01, 00:30.
TEST(CmosTest, OffsetFromTheMachineClock) {
  Clock clock(at(1999, 12, 31, 23, 30, 0));
  CmosProfile p;
  p.offset_seconds = 3600;
  Cmos cmos(clock, p);
  EXPECT_EQ(date_time(cmos),
            (std::vector<uint8_t>{0x20, 0x00, 0x01, 0x01, 0x07, 0x00, 0x30, 0x00}));
}

TEST(CmosTest, Writes) {
  Clock clock(at(1999, 12, 24, 9, 5, 3));
  Cmos cmos(clock, CmosProfile());
  cmos.select(0x04);
  cmos.write(0x17);  // the clock keeps the simulated time
  EXPECT_EQ(reg(cmos, 0x04), 0x09);
  cmos.select(0x0B);
  cmos.write(0x06);  // switch to binary
  EXPECT_EQ(reg(cmos, 0x04), 9);
  // Hour 9 reads the same in BCD and binary; the day proves the switch, with 24 (0x18) instead of
  // 0x24.
  EXPECT_EQ(reg(cmos, 0x07), 24);
  cmos.select(0x0A);
  cmos.write(0xA6);  // UIP cannot be set
  EXPECT_EQ(reg(cmos, 0x0A), 0x26);
  for (uint8_t i : {0x0E, 0x40, 0x7F}) {
    cmos.select(i);
    cmos.write(static_cast<uint8_t>(i ^ 0x5A));
    EXPECT_EQ(reg(cmos, i), i ^ 0x5A) << int(i);
  }
}

}  // namespace
}  // namespace sim
