// Time of the simulated PC. Virtual: starts at a given moment and moves only
// when the machine is made to wait (delays, key waits) or when the program
// polls the hardware, so that a 15-second countdown costs no real time and
// busy waits on the clock still end. Real: machine time follows the host's
// steady clock and waits take real time (the runner's live terminal, or
// --real-time).
#pragma once

#include <stdint.h>

#include "platform/sim/host.h"

namespace sim {

struct DateTime {
  uint16_t year = 1999;  // full year, 1900..2099
  uint8_t month = 12, day = 24;
  uint8_t hour = 9, minute = 5, second = 3;
};

struct ClockProfile {
  bool virtual_time = true;  // false: real time from the start
  // Real time only: the date and time are the host's (false: they begin
  // at `start` and run on in real time).
  bool host_date = true;
  DateTime start;  // the machine's moment at power-on
};

class Clock {
 public:
  // Real waits and polls go to `host` (Host::wait, Host::polled).
  explicit Clock(const ClockProfile& p, Host& host = Host::defaults());

  // Milliseconds since the machine started.
  uint64_t now_ms() const;
  // Waits: moves virtual time on, or passes real time (the host's wait).
  void wait_ms(uint64_t ms);
  // A poll of the hardware (clock port, keyboard status, time of day):
  // virtual time moves on by one tick so that busy waits end; the host
  // sees it in either mode.
  void poll();
  // The date and time now.
  DateTime now() const;
  bool is_virtual() const { return virtual_; }

  // From now on time passes as the host's does: machine time and the date
  // go on from where they stand (no jump), waits take real time.
  void set_real_time();

  static constexpr uint64_t kPollTickMs = 1;

 private:
  ClockProfile profile_;
  Host& host_;
  bool virtual_;
  uint64_t virtual_ms_ = 0;  // virtual: machine time; real: machine time at host_base_ms_
  uint64_t host_base_ms_ = 0;
};

// Days-from-civil helpers, shared by the clock and the CMOS chip.
int64_t days_from_civil(int y, unsigned m, unsigned d);
DateTime datetime_from_seconds(int64_t seconds_since_1970);
int64_t seconds_from_datetime(const DateTime& t);
uint8_t day_of_week(const DateTime& t);  // 1 = Sunday .. 7 = Saturday, as the CMOS keeps it

}  // namespace sim
