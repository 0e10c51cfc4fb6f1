// Time of the simulated PC. Real: follows the host clock. Virtual: starts at
// a given moment and moves only when the machine is made to wait (delays,
// key waits) or when the program polls the hardware, so that a 15-second
// countdown costs no real time and busy waits on the clock still end.
#pragma once

#include <stdint.h>

namespace sim {

struct DateTime {
  uint16_t year = 1999;  // full year, 1900..2099
  uint8_t month = 12, day = 24;
  uint8_t hour = 9, minute = 5, second = 3;
};

struct ClockProfile {
  bool virtual_time = true;  // false: host clock, real delays
  DateTime start;            // virtual start (ignored for the host clock)
};

class Clock {
 public:
  explicit Clock(const ClockProfile& p);

  // Milliseconds since the machine started.
  uint64_t now_ms() const;
  // Waits: sleeps for real, or moves virtual time on.
  void wait_ms(uint64_t ms);
  // A poll of the hardware (clock port, keyboard status): virtual time
  // moves on by one tick so that busy waits end.
  void poll();
  // The date and time now.
  DateTime now() const;
  bool is_virtual() const { return profile_.virtual_time; }

  static constexpr uint64_t kPollTickMs = 1;

 private:
  ClockProfile profile_;
  uint64_t virtual_ms_ = 0;
  uint64_t host_start_ms_ = 0;
};

// Days-from-civil helpers, shared by the clock and the CMOS chip.
int64_t days_from_civil(int y, unsigned m, unsigned d);
DateTime datetime_from_seconds(int64_t seconds_since_1970);
int64_t seconds_from_datetime(const DateTime& t);
uint8_t day_of_week(const DateTime& t);  // 1 = Sunday .. 7 = Saturday, as the CMOS keeps it

}  // namespace sim
