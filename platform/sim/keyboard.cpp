#include "platform/sim/keyboard.h"

#include <string.h>

namespace sim {

namespace key {

uint8_t scan_of(char c) {
  // Scan codes of the US layout, main block, indexed by the unshifted and
  // shifted characters of each key.
  static const struct {
    const char* chars;
    uint8_t first;  // scan code of the first key of the row
  } kRows[] = {
      {"1234567890-=", 0x02}, {"!@#$%^&*()_+", 0x02}, {"qwertyuiop[]", 0x10},
      {"QWERTYUIOP{}", 0x10}, {"asdfghjkl;'`", 0x1E}, {"ASDFGHJKL:\"~", 0x1E},
      {"\\zxcvbnm,./", 0x2B}, {"|ZXCVBNM<>?", 0x2B},
  };
  if (c == 0) return 0;
  if (c == ' ') return 0x39;
  if (c == '\r') return 0x1C;
  if (c == '\t') return 0x0F;
  if (c == '\b') return 0x0E;
  if (c == 0x1B) return 0x01;
  for (const auto& row : kRows) {
    const char* p = strchr(row.chars, c);
    if (p != nullptr) return static_cast<uint8_t>(row.first + (p - row.chars));
  }
  return 0;
}

uint16_t ch(char c) { return static_cast<uint16_t>((scan_of(c) << 8) | static_cast<uint8_t>(c)); }

uint16_t ctrl(char letter) {
  char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  return static_cast<uint16_t>((scan_of(lower) << 8) | (static_cast<uint8_t>(lower) & 0x1F));
}

uint16_t alt(char c) {
  if (c >= '1' && c <= '9') return static_cast<uint16_t>((0x78 + (c - '1')) << 8);
  if (c == '0') return 0x8100;
  char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return static_cast<uint16_t>(scan_of(lower) << 8);
}

ScriptKey after(uint32_t ms, uint16_t k) { return ScriptKey(k, ms); }

std::vector<ScriptKey> text(const std::string& s) {
  std::vector<ScriptKey> keys;
  keys.reserve(s.size());
  for (char c : s) keys.emplace_back(ch(c));
  return keys;
}

std::vector<ScriptKey> script(std::initializer_list<std::vector<ScriptKey>> parts) {
  std::vector<ScriptKey> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace key

// The ring lives in the BIOS data area only: head, tail and the ring's
// bounds are read from there on every access, so a program that empties the
// buffer (head := tail) or moves the ring (start/end pointers) is followed.
uint16_t Keyboard::next_slot(uint16_t p) const {
  p = static_cast<uint16_t>(p + 2);
  return p >= mem_.bda(bda::kKbdRingStop) ? mem_.bda(bda::kKbdRingStart) : p;
}

Keyboard::Keyboard(Memory& mem, Clock& clock, Host& host) : mem_(mem), clock_(clock), host_(host) {
  mem_.set_bda(bda::kKbdRingStart, bda::kKbdRing);
  mem_.set_bda(bda::kKbdRingStop, bda::kKbdRingEnd);
  mem_.set_bda(bda::kKbdHead, bda::kKbdRing);
  mem_.set_bda(bda::kKbdTail, bda::kKbdRing);
  mem_.set_bda(bda::kKbdFlags0, 0);
  mem_.set_bda(bda::kKbdFlags1, 0);
}

bool Keyboard::push(uint16_t ax) {
  const uint16_t tail = mem_.bda(bda::kKbdTail);
  const uint16_t next = next_slot(tail);
  if (next == mem_.bda(bda::kKbdHead)) return false;
  mem_.set_bda16(tail, ax);
  mem_.set_bda(bda::kKbdTail, next);
  return true;
}

bool Keyboard::peek(uint16_t* ax) const {
  const uint16_t head = mem_.bda(bda::kKbdHead);
  if (head == mem_.bda(bda::kKbdTail)) return false;
  *ax = mem_.bda16(head);
  return true;
}

bool Keyboard::pop(uint16_t* ax) {
  if (!peek(ax)) return false;
  mem_.set_bda(bda::kKbdHead, next_slot(mem_.bda(bda::kKbdHead)));
  return true;
}

int Keyboard::buffered() const {
  // Bounded: pointers a program left outside the ring never meet.
  int n = 0;
  const uint16_t tail = mem_.bda(bda::kKbdTail);
  for (uint16_t p = mem_.bda(bda::kKbdHead); p != tail && n < 0x80; p = next_slot(p)) ++n;
  return n;
}

bool Keyboard::wait_key() {
  host_.key_wanted(*this, KeyAsk::kWait);
  // A host that returns without a key in the ring ends the wait as one that cannot.
  uint16_t ax;
  return peek(&ax);
}

// The old functions' view of a key word (DOSBox's rules); true for a key
// that only the enhanced functions deliver.
bool Keyboard::enhanced_only(uint16_t* ax) {
  const uint8_t scan = static_cast<uint8_t>(*ax >> 8);
  const uint8_t chr = static_cast<uint8_t>(*ax);
  if (scan == 0xE0) {  // keypad Enter and '/'
    *ax = static_cast<uint16_t>(((chr == 0x0A || chr == 0x0D) ? 0x1C00 : 0x3500) | chr);
    return false;
  }
  if (scan > 0x84 || (chr == 0xF0 && scan != 0)) return true;
  if (scan != 0 && chr == 0xE0) *ax &= 0xFF00;
  return false;
}

bool Keyboard::int16(platform::CpuRegs& r) {
  uint16_t ax = 0;
  switch (r.ah()) {
    case 0x00:
      for (;;) {
        if (!wait_key()) return false;
        pop(&ax);
        if (!enhanced_only(&ax)) break;
      }
      r.set_ax(ax);
      break;
    case 0x10:
      if (!wait_key()) return false;
      pop(&ax);
      if ((ax & 0xFF) == 0xF0 && (ax >> 8) != 0) ax &= 0xFF00;
      r.set_ax(ax);
      break;
    case 0x01:
      clock_.poll();
      host_.key_wanted(*this, KeyAsk::kCheck);
      r.zero = true;
      while (peek(&ax)) {
        if (!enhanced_only(&ax)) {
          r.zero = false;
          r.set_ax(ax);
          break;
        }
        pop(&ax);  // the old functions never see it
      }
      break;
    case 0x11:
      clock_.poll();
      host_.key_wanted(*this, KeyAsk::kCheck);
      if (peek(&ax)) {
        if ((ax & 0xFF) == 0xF0 && (ax >> 8) != 0) ax &= 0xFF00;
        r.zero = false;
        r.set_ax(ax);
      } else {
        r.zero = true;
      }
      break;
    case 0x02: r.set_al(mem_.bda(bda::kKbdFlags0)); break;
    case 0x12:
      r.set_al(mem_.bda(bda::kKbdFlags0));
      r.set_ah(0);
      break;
    case 0x05: r.set_al(push(r.cx()) ? 0 : 1); break;
    default: break;
  }
  return true;
}

}  // namespace sim
