// What stands outside the simulated PC: the one interface through which the
// machine reports to whatever runs it and asks it for keys. The runner's
// scripted runs, its live terminal and the unit tests each implement it.
//
// A machine gets its host when it is made and keeps it; the host outlives
// it. Every method runs on the program's thread, inside the machine's
// service that raised it. Unless a method says otherwise it may throw to
// end the run: the exception unwinds through the program to whoever started
// it, and the machine stays in a state that can be looked at afterwards.
//
// This base class is the default host: a machine alone, with nothing
// outside it. An implementation overrides what it takes part in.
#pragma once

#include <stdint.h>

#include <string>

namespace sim {

class Keyboard;
class XmsDriver;

// Why the keyboard BIOS asks for keys.
enum class KeyAsk {
  kCheck,  // AH=01h/11h: is a key there (after the check's poll of the hardware)
  kWait,   // AH=00h/10h: the program waits until one is
};

class Host {
 public:
  virtual ~Host() = default;

  // Every call and interrupt that reaches the machine's dispatcher, before
  // it is dispatched (also those of a resident handler chaining on).
  // Default: nothing.
  virtual void entered() {}

  // Every poll of the hardware (CMOS and video status ports, a key check,
  // the BIOS time of day), after virtual time has moved on its tick.
  // Default: nothing.
  virtual void polled() {}

  // A wait of `ms` in real time (a delay, a wait for a key that is not yet
  // due); virtual time moves on without the host. It must not return before
  // the time has passed. Default: sleeps.
  virtual void wait(uint64_t ms);

  // The program asks the keyboard BIOS for a key: `ask` says whether it
  // checks or waits; a wait asks again when the old functions drop a key
  // that only an enhanced keyboard has. Called at every check and every
  // wait, whatever the ring holds. The host types the keys that have come
  // by now into `kb` (Keyboard::push). For a wait it returns with a key in
  // the ring, or without one when none can come any more; the machine then
  // ends the run (fatal). Default: no key comes.
  virtual void key_wanted(Keyboard& kb, KeyAsk ask) {
    (void)kb;
    (void)ask;
  }

  // A byte of standard output as the program wrote it (what a redirected
  // file would hold), before DOS's console shows it on the screen.
  // Default: nothing.
  virtual void output(char c) { (void)c; }

  // INT 21h AH=4Ch: the program ends with `code`. When the method returns,
  // the host process ends with that code. Default: nothing.
  virtual void exited(uint8_t code) { (void)code; }

  // The run cannot go on (`why`: no key can come for a wait, a call into
  // nowhere). When the method returns, `why` goes to standard error and
  // the process ends with exit code 3. Default: nothing.
  virtual void fatal(const std::string& why) { (void)why; }

  // After every XMS call that changed the blocks (allocate, free, lock,
  // unlock, resize); `xms` holds the new state. Default: nothing.
  virtual void xms_changed(const XmsDriver& xms) { (void)xms; }

  // The default host, shared by every machine made without one.
  static Host& defaults();
};

}  // namespace sim
