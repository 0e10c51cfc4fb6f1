// The simulated PC of the hosted target: memory, video adapter and BIOS,
// keyboard BIOS, DOS memory management, XMS driver, mouse driver and CMOS
// clock, described by one profile value. Programs reach it only through the
// services of platform/machine.h; tests may also look at its parts.
//
// Every service is entered the way a real program enters it: INT n goes
// through the interrupt vector table, and a far call (captured vector, XMS
// entry) is dispatched by its target address. An address where no simulated
// code lives ends the run with a clear message. Everything outside the
// machine (keys, real waits, standard output, the program's end) goes
// through its host (platform/sim/host.h).
#pragma once

#include <stdint.h>

#include <functional>
#include <map>
#include <string>

#include "platform/machine.h"
#include "platform/sim/clock.h"
#include "platform/sim/cmos.h"
#include "platform/sim/dos_memory.h"
#include "platform/sim/firmware.h"
#include "platform/sim/host.h"
#include "platform/sim/keyboard.h"
#include "platform/sim/memory.h"
#include "platform/sim/mouse.h"
#include "platform/sim/video.h"
#include "platform/sim/xms.h"

namespace sim {

struct Profile {
  VideoProfile video;
  DosProfile dos;
  XmsProfile xms;
  ClockProfile clock;
  CmosProfile cmos;
  bool mouse = false;            // a mouse driver answers INT 33h
  bool wait_service = true;      // INT 15h AH=86h waits (false: CF set, as a BIOS without it)
  bool wait_sets_carry = false;  // AH=86h waits and still returns CF = 1 (Bochs' BIOS)
};

class Pc {
 public:
  // `host` stands outside the machine for its whole life.
  explicit Pc(const Profile& p = Profile(), Host& host = Host::defaults());
  explicit Pc(Host& host) : Pc(Profile(), host) {}
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  // INT n: through the vector table, as the program's own INT instruction.
  void interrupt(uint8_t n, platform::CpuRegs& r);
  // Entry `n` of the vector table (0000:n*4).
  platform::FarProc vector(uint8_t n) const;
  void set_vector(uint8_t n, platform::FarProc p);
  // Far call to `target` (a captured vector, the XMS entry): the handlers
  // return the same way whether the flags were pushed first or not.
  void call(platform::FarProc target, platform::CpuRegs& r);

  // Port I/O.
  void out8(uint16_t port, uint8_t v);
  uint8_t in8(uint16_t port);

  // A byte written to standard output (INT 21h AH=02h, 09h, 40h handle 1
  // or 2): the host sees it (Host::output), then DOS's console shows it
  // through the BIOS teletype on the displayed page, with TAB as blanks to
  // the next multiple of 8 and a line feed that does not follow a CR
  // returning the carriage first (DOSBox's console device).
  void stdout_write(char c);

  // Simulated code at `target` (a resident program such as the DOSBox
  // recorder, a test's watcher): calls and interrupts that reach that
  // address run `handler` (an empty one removes it).
  void set_handler(platform::FarProc target, std::function<void(platform::CpuRegs&)> handler);

  // Ends a run that cannot go on (no key can come for a wait, a call into
  // nowhere): the host's fatal, then the message on stderr and exit(3).
  [[noreturn]] void fatal(const std::string& why);

  const Profile& profile() const { return profile_; }
  Host& host() const { return host_; }

  // The processor's interrupt flag (CLI/STI/POPF of the program); tests
  // see that every way out of a masked section restores it.
  bool interrupts_enabled = true;

  Profile profile_;
  Memory mem;
  Clock clock;
  Video video;
  Keyboard keyboard;
  DosMemory dos;
  XmsDriver xms;
  Cmos cmos;
  Mouse mouse;

 private:
  void int15(platform::CpuRegs& r);
  void int1a(platform::CpuRegs& r);
  void int21(platform::CpuRegs& r);
  void setup_firmware();

  Host& host_;
  std::map<platform::FarProc, std::function<void(platform::CpuRegs&)>> handlers_;
  uint8_t status_toggle_ = 0;
  uint8_t last_console_ = 0;  // last byte DOS's console showed
  uint64_t ticks_day_ = 0;    // day of the tick count INT 1Ah last reported
};

// The machine the platform services use. Hosted programs run on a default
// machine that is made at the first service call; tests install their own.
Pc& current();
void install(Pc* pc);  // nullptr: back to the default machine
// The profile of the default machine; a default machine made before is
// dropped and made again with it at the next service call.
void set_default_profile(const Profile& p);

// Installs a machine for the lifetime of the object (tests).
class ScopedInstall {
 public:
  explicit ScopedInstall(Pc& pc) { install(&pc); }
  ~ScopedInstall() { install(nullptr); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;
};

}  // namespace sim
