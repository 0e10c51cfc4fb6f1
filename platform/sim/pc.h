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
  bool mouse = false;         // a mouse driver answers INT 33h
  bool wait_service = true;   // INT 15h AH=86h waits (false: CF set, as a BIOS without it)
  bool wait_sets_carry = false;  // AH=86h waits and still returns CF = 1 (Bochs' BIOS)
};

// Where the simulated firmware and drivers live (their entry points).
namespace addr {
constexpr platform::FarProc kIret = 0xF000FF53;       // BIOS dummy handler
constexpr platform::FarProc kInt10 = 0xF000F065;      // video BIOS
constexpr platform::FarProc kInt13 = 0xF000EC59;      // disk BIOS (not simulated: IRET-like)
constexpr platform::FarProc kInt15 = 0xF000F859;      // system services (AH=86h wait)
constexpr platform::FarProc kInt16 = 0xF000E82E;      // keyboard BIOS
constexpr platform::FarProc kInt1A = 0xF000FE6E;      // time of day (AH=00h)
constexpr platform::FarProc kInt21 = 0x011840F8;      // DOS
constexpr platform::FarProc kInt2F = 0x01184100;      // DOS multiplex
constexpr platform::FarProc kInt33 = 0xC8000010;      // mouse driver
constexpr platform::FarProc kXmsEntry = 0x00FE0010;   // XMS driver entry

// 64-byte transfer buffer for services that take a buffer in real-mode
// memory when the program hands over a near object (as a DOS extender's
// transfer buffer): in the DOS communication area 0050:0000..00FF, below
// every block DOS hands out.
constexpr uint16_t kTransferSeg = 0x0050;
constexpr uint16_t kTransferOff = 0x0080;
constexpr uint16_t kTransferSize = 64;
}  // namespace addr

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
  uint8_t last_console_ = 0;   // last byte DOS's console showed
  uint64_t ticks_day_ = 0;     // day of the tick count INT 1Ah last reported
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
