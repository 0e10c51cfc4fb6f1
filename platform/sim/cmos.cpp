#include "platform/sim/cmos.h"

namespace sim {

Cmos::Cmos(Clock& clock, const CmosProfile& p)
    : clock_(clock), offset_seconds_(p.offset_seconds), update_flag_(p.update_flag) {
  ram_[kStatusA] = 0x26;  // 32.768 kHz time base, 1024 Hz periodic rate; UIP clear
  ram_[kStatusB] = static_cast<uint8_t>((p.binary ? kBinary : 0) | (p.hour24 ? kHour24 : 0));
  ram_[kStatusD] = 0x80;  // battery good
  ram_[0x10] = 0x40;      // drive A: 1.44 MB
  ram_[0x15] = 0x80;      // base memory 640 KB (0280h)
  ram_[0x16] = 0x02;
}

uint8_t Cmos::encode(unsigned v) const {
  if (ram_[kStatusB] & kBinary) return static_cast<uint8_t>(v);
  // BCD keeps one decimal digit per nibble: 59 becomes 0x59.
  return static_cast<uint8_t>(((v / 10) % 10) << 4 | (v % 10));
}

uint8_t Cmos::read() {
  clock_.poll();
  DateTime t = clock_.now();
  if (offset_seconds_ != 0) t = datetime_from_seconds(seconds_from_datetime(t) + offset_seconds_);

  switch (index_) {
    case kSeconds: return encode(t.second);
    case kMinutes: return encode(t.minute);
    case kHours: {
      if (ram_[kStatusB] & kHour24) return encode(t.hour);
      // 12-hour form: 12, 1 .. 11, bit 7 set after noon.
      const unsigned h12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
      return static_cast<uint8_t>(encode(h12) | (t.hour >= 12 ? 0x80 : 0));
    }
    case kWeekday: return encode(day_of_week(t));
    case kDay: return encode(t.day);
    case kMonth: return encode(t.month);
    case kYear: return encode(t.year % 100);
    case kCentury: return encode(t.year / 100);
    case kStatusA:
      if (update_flag_ && clock_.now_ms() % 1000 >= 1000 - kUpdateMs)
        return static_cast<uint8_t>(ram_[kStatusA] | kUpdate);
      return ram_[kStatusA];
    case kStatusC: {  // interrupt flags: cleared by reading
      const uint8_t v = ram_[kStatusC];
      ram_[kStatusC] = 0;
      return v;
    }
    default: return ram_[index_];
  }
}

void Cmos::write(uint8_t value) {
  switch (index_) {
    case kSeconds:
    case kMinutes:
    case kHours:
    case kWeekday:
    case kDay:
    case kMonth:
    case kYear:
    case kCentury:
    case kStatusC:
    case kStatusD: return;  // the clock keeps the simulated time
    case kStatusA:
      ram_[kStatusA] = value & 0x7F;  // the update flag is read-only
      return;
    default: ram_[index_] = value;
  }
}

}  // namespace sim
