// The host of a runner's run (platform/sim/host.h): the run as the DOSBox
// recorder REC.EXE runs a program. Keys from --keys are handed out one at
// each wait for a key that finds the BIOS buffer empty; the displayed page
// is recorded at each wait for a key, at the chosen key tests and at the
// chosen timed waits (--screens=all: every one); an ending signal stops the
// run at the program's next call into the machine; the program's end and a
// run that cannot go on unwind to run_machine; each change of the XMS
// driver's blocks is saved to the state file.
//
// The live terminal (host/terminal.h) takes over the machine's events of a
// live run and passes it the run's end and the XMS changes.
#pragma once

#include <stdint.h>

#include <string>

#include "host/options.h"
#include "host/screens.h"
#include "host/state_file.h"
#include "platform/sim/host.h"
#include "platform/sim/pc.h"

namespace runner {

struct Report;

// Thrown through the program to end a run that cannot go on.
struct RunEnded {
  std::string why;
};
// INT 21h AH=4Ch of the program.
struct ProgramExit {
  uint8_t code;
};

class ScriptedRun : public sim::Host {
 public:
  // The screens and the keys handed out go into *report, a screen that
  // cannot be recorded into *messages; `because` names why a run that no
  // option made scripted is (said when the keys run out); `state` saves
  // the XMS changes (nullptr: none). Each must outlive the run.
  ScriptedRun(const Options& o, Report* report, std::string* messages, const std::string& because,
              StateFile* state);

  // The machine is made (with this host): from now on its screens are
  // recorded, the timed waits by a resident handler in front of INT 15h,
  // as REC.EXE hooks it. A live run does not call it.
  void attach(sim::Pc& pc);
  // Records the displayed page now.
  void record(ScreenKind kind, uint32_t delay_ms = 0, uint32_t poll = 0);

  // An ending signal stops the run (Interrupted).
  void entered() override;
  void polled() override;
  void wait(uint64_t ms) override;
  // Records each wait and the chosen key tests; a wait that finds the ring
  // empty gets the next key of --keys, or ends the run (RunEnded).
  void key_wanted(sim::Keyboard& kb, sim::KeyAsk ask) override;
  // Unwind to run_machine: ProgramExit, RunEnded.
  void exited(uint8_t code) override;
  void fatal(const std::string& why) override;
  void xms_changed(const sim::XmsDriver& xms) override;

 private:
  void int15(platform::CpuRegs& r);

  const Options& o_;
  Report* report_;
  std::string* messages_;
  std::string because_;
  StateFile* state_;
  sim::Pc* pc_ = nullptr;
  platform::FarProc old15_ = 0;
  uint32_t polls_ = 0, delays_ = 0;
};

}  // namespace runner
