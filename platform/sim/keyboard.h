// The keyboard BIOS (INT 16h) of the simulated PC.
//
// Keys live where the BIOS keeps them, in the BIOS data area only: a ring
// of (character, scan code) words between the ring start and end pointers
// (by default the 16 slots at bda::kKbdRing), read at the head and written
// at the tail offset; one slot stays free, so 15 keys fit by default. Keys
// come from outside the machine through its host: at every check and every
// wait the keyboard asks the host (Host::key_wanted), which types the keys
// that have come by now (a test's timed list, the runner's --keys, the live
// terminal); a key that finds the ring full is the host's to keep until
// there is room.
//
// Services, as DOSBox answers them:
//  - AH=10h: wait for a key and remove it; AX as stored. When the host
//    leaves the ring empty the wait can never end, and int16() says so.
//  - AH=11h: ZF clear and AX when a key waits (not removed), ZF set when
//    not; every check is a poll of the hardware (the clock moves a tick).
//  - AH=00h/01h: the same for the old 84-key functions: keys only an
//    enhanced keyboard has (scan code above 84h) are dropped, E0h in AL
//    (grey keys) becomes 00h, keypad Enter and '/' get their main scan codes.
//  - AH=05h: store CX; AL = 0, or 1 when the ring is full.
//  - AH=02h/12h: shift flags (none pressed).
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/sim/clock.h"
#include "platform/sim/host.h"
#include "platform/sim/memory.h"

namespace sim {

// One key of a typist's script (a test's keys): the BIOS key word
// (scan code << 8 | character) and the machine time that passes before it
// is typed.
struct ScriptKey {
  uint16_t ax;
  uint32_t delay_ms;
  ScriptKey(uint16_t key, uint32_t delay = 0) : ax(key), delay_ms(delay) {}  // NOLINT
};

// BIOS key words of an enhanced (101/102-key) keyboard, US layout.
namespace key {
constexpr uint16_t esc = 0x011B, enter = 0x1C0D, backspace = 0x0E08, tab = 0x0F09, space = 0x3920,
                   shift_tab = 0x0F00, ctrl_enter = 0x1C0A, keypad_enter = 0xE00D,
                   ctrl_break = 0x0000;
constexpr uint16_t f1 = 0x3B00, f2 = 0x3C00, f3 = 0x3D00, f4 = 0x3E00, f5 = 0x3F00, f6 = 0x4000,
                   f7 = 0x4100, f8 = 0x4200, f9 = 0x4300, f10 = 0x4400, f11 = 0x8500, f12 = 0x8600;
// Keypad with NumLock off.
constexpr uint16_t home = 0x4700, up = 0x4800, pgup = 0x4900, left = 0x4B00, right = 0x4D00,
                   end = 0x4F00, down = 0x5000, pgdn = 0x5100, ins = 0x5200, del = 0x5300;
// The grey cursor block: character E0h with the keypad twin's scan code.
constexpr uint16_t grey_home = 0x47E0, grey_up = 0x48E0, grey_pgup = 0x49E0, grey_left = 0x4BE0,
                   grey_right = 0x4DE0, grey_end = 0x4FE0, grey_down = 0x50E0, grey_pgdn = 0x51E0,
                   grey_ins = 0x52E0, grey_del = 0x53E0;
// Alt with a grey key (enhanced codes).
constexpr uint16_t alt_home = 0x9700, alt_up = 0x9800, alt_pgup = 0x9900, alt_left = 0x9B00,
                   alt_right = 0x9D00, alt_end = 0x9F00, alt_down = 0xA000, alt_pgdn = 0xA100,
                   alt_ins = 0xA200, alt_del = 0xA300;
constexpr uint16_t ctrl_left = 0x7300, ctrl_right = 0x7400, ctrl_end = 0x7500, ctrl_pgdn = 0x7600,
                   ctrl_home = 0x7700, ctrl_pgup = 0x8400;

// Scan code of the key that yields ASCII character c (0 if none: a
// character typed through its Alt-number, such as code page 437 letters).
uint8_t scan_of(char c);
// The key word of a character: its key's scan code and the character.
uint16_t ch(char c);
// Ctrl with a letter: character 01h..1Ah with the letter's scan code.
uint16_t ctrl(char letter);
// Alt with a letter or digit: scan code, character 0.
uint16_t alt(char c);
// A key typed `ms` after the one before it.
ScriptKey after(uint32_t ms, uint16_t key);
// The keys of a text, one after another without pauses.
std::vector<ScriptKey> text(const std::string& s);
// Script pieces joined: script({text("12"), {enter}}).
std::vector<ScriptKey> script(std::initializer_list<std::vector<ScriptKey>> parts);
}  // namespace key

class Keyboard {
 public:
  static constexpr int kCapacity = 15;  // of the default ring

  // Keys come from `host`; `clock` is the machine's.
  Keyboard(Memory& mem, Clock& clock, Host& host);

  // INT 16h. False when AH=00h/10h would wait forever (the host typed no
  // key into the empty ring); the registers are then left as they came.
  bool int16(platform::CpuRegs& r);

  // A key typed now (as the keyboard interrupt stores it); false when full.
  bool push(uint16_t ax);
  int buffered() const;  // keys in the ring
  // The machine's clock, for a host that types keys in machine time.
  Clock& clock() { return clock_; }

 private:
  bool peek(uint16_t* ax) const;
  bool pop(uint16_t* ax);
  uint16_t next_slot(uint16_t p) const;
  // Waits for a key (the host's); false if none can come.
  bool wait_key();
  static bool enhanced_only(uint16_t* ax);

  Memory& mem_;
  Clock& clock_;
  Host& host_;
};

}  // namespace sim
