// The CMOS real-time clock of the simulated PC (MC146818 as in every AT):
// index port 70h (bit 7 masks the NMI and is ignored here), data port 71h.
// The time registers show sim::Clock's time, in BCD or binary and in 24- or
// 12-hour form as status register B says; the BIOS default is BCD, 24 h.
// Every data read is a poll of the hardware, so that a program waiting in a
// loop on the seconds register sees virtual time pass. As on the chip,
// status A bit 7 (update in progress) stands during the last 2 ms before
// each second begins; the time registers change at the second, so a
// reading of several registers across it mixes two times.
#pragma once

#include <stdint.h>

#include "platform/sim/clock.h"

namespace sim {

struct CmosProfile {
  bool binary = false;         // status B bit 2: plain numbers instead of BCD
  bool hour24 = true;          // status B bit 1: 24-hour mode
  int32_t offset_seconds = 0;  // the chip's clock runs this far from sim::Clock
  bool update_flag = true;     // status A bit 7 before each second (false: never set)
};

class Cmos {
 public:
  // Register indexes.
  static constexpr uint8_t kSeconds = 0x00, kMinutes = 0x02, kHours = 0x04, kWeekday = 0x06,
                           kDay = 0x07, kMonth = 0x08, kYear = 0x09, kStatusA = 0x0A,
                           kStatusB = 0x0B, kStatusC = 0x0C, kStatusD = 0x0D, kCentury = 0x32;
  // Status B bits.
  static constexpr uint8_t kBinary = 0x04, kHour24 = 0x02;
  // Status A bit 7 and how long before the second it stands.
  static constexpr uint8_t kUpdate = 0x80;
  static constexpr uint64_t kUpdateMs = 2;

  Cmos(Clock& clock, const CmosProfile& p);

  void select(uint8_t port70_value) { index_ = port70_value & 0x7F; }
  uint8_t read();             // port 71h
  void write(uint8_t value);  // port 71h: time registers read-only, the rest is RAM
  uint8_t selected() const { return index_; }

 private:
  uint8_t encode(unsigned v) const;

  Clock& clock_;
  int32_t offset_seconds_;
  bool update_flag_;
  uint8_t index_ = kStatusD;
  uint8_t ram_[128] = {};
};

}  // namespace sim
