/*
 * Keeps the simulated machine's time in milliseconds and turns it into calendar dates. In virtual
 * time, waits and polls advance the count; in real time the host's steady clock is added to
 * whatever virtual time had built up. Dates come from the profile's start plus that count, or from
 * the host's local time in real time when the profile asks for it.
 */
#include "platform/sim/clock.h"

#include <chrono>
#include <ctime>

namespace sim {

namespace {
uint64_t host_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

Clock::Clock(const ClockProfile& p, Host& host)
    : profile_(p), host_(host), virtual_(p.virtual_time), host_base_ms_(host_ms()) {}

uint64_t Clock::now_ms() const {
  if (virtual_) return virtual_ms_;
  return virtual_ms_ + (host_ms() - host_base_ms_);
}

void Clock::wait_ms(uint64_t ms) {
  if (virtual_) {
    virtual_ms_ += ms;
  } else {
    host_.wait(ms);
  }
}

// A virtual poll costs kPollTickMs, so a loop that polls until a deadline reaches it without real
// waiting.
void Clock::poll() {
  if (virtual_) virtual_ms_ += kPollTickMs;
  host_.polled();
}

// Taking the base afresh lets now_ms() go on from virtual_ms_ without a jump: 5000 virtual ms
// still read 5000 at the switch. A second call changes nothing.
void Clock::set_real_time() {
  if (!virtual_) return;
  host_base_ms_ = host_ms();
  virtual_ = false;
  profile_.host_date = false;  // the date runs on from the virtual one
}

DateTime Clock::now() const {
  if (virtual_ || !profile_.host_date) {
    return datetime_from_seconds(seconds_from_datetime(profile_.start) +
                                 static_cast<int64_t>(now_ms() / 1000));
  }
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  DateTime d;
  d.year = static_cast<uint16_t>(local.tm_year + 1900);
  d.month = static_cast<uint8_t>(local.tm_mon + 1);
  d.day = static_cast<uint8_t>(local.tm_mday);
  d.hour = static_cast<uint8_t>(local.tm_hour);
  d.minute = static_cast<uint8_t>(local.tm_min);
  // tm_sec can be 60 in a leap second; it is held at 59.
  d.second = static_cast<uint8_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  return d;
}

// Howard Hinnant's days_from_civil / civil_from_days.
int64_t days_from_civil(int y, unsigned m, unsigned d) {
  // Years start in March here, so that the leap day falls last: 1970-01-01 becomes day 306 of year
  // 1969, and the result is 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

DateTime datetime_from_seconds(int64_t s) {
  int64_t days = s / 86400;
  int64_t rem = s % 86400;
  // Division truncates towards zero, so a time before 1970 borrows a day: -1 becomes day -1 with
  // 86399 s, 1969-12-31 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime t;
  t.year = static_cast<uint16_t>(y + (m <= 2));
  t.month = static_cast<uint8_t>(m);
  t.day = static_cast<uint8_t>(d);
  t.hour = static_cast<uint8_t>(rem / 3600);
  t.minute = static_cast<uint8_t>((rem % 3600) / 60);
  t.second = static_cast<uint8_t>(rem % 60);
  return t;
}

int64_t seconds_from_datetime(const DateTime& t) {
  return days_from_civil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

uint8_t day_of_week(const DateTime& t) {
  // 1970-01-01 was a Thursday (5 in Sunday = 1 counting).
  int64_t days = days_from_civil(t.year, t.month, t.day);
  int64_t w = (days + 4) % 7;  // 0 = Sunday
  // Day -5 gives -1, raised to 6: a Saturday, returned as 7.
  if (w < 0) w += 7;
  return static_cast<uint8_t>(w + 1);
}

}  // namespace sim
