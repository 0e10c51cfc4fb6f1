/*
 * Answers the machine's events during a run. Key requests and timed waits lead to record, which
 * appends the displayed page to the report; a wait with nothing buffered then takes the next
 * scripted key. Whatever ends the run leaves as an exception through the simulated program.
 */
#include "host/scripted_run.h"

#include "host/report.h"
#include "host/signals.h"

namespace runner {

namespace {

using platform::CpuRegs;
using platform::FarProc;

// Where the delay recorder "lives": an address no simulated firmware uses
// (the DOSBox recorder's resident handler sits in the vector table the
// same way).
constexpr FarProc kHook15 = 0xD0000050;

}  // namespace

ScriptedRun::ScriptedRun(const Options& o, Report* report, std::string* messages,
                         const std::string& because, StateFile* state)
    : o_(o), report_(report), messages_(messages), because_(because), state_(state) {}

void ScriptedRun::attach(sim::Pc& pc) {
  pc_ = &pc;
  if (o_.screens == ScreenMode::kAll || o_.waits_given) {
    // The old vector is read before it is replaced, since int15 passes its calls on to it.
    old15_ = pc.vector(0x15);
    pc.set_handler(kHook15, [this](CpuRegs& r) { int15(r); });
    pc.set_vector(0x15, kHook15);
  }
}

void ScriptedRun::record(ScreenKind kind, uint32_t delay_ms, uint32_t poll) {
  // Without attach there is no machine to read, and nothing is recorded.
  if (pc_ == nullptr) return;
  Screen s;
  std::string why;
  if (!capture(*pc_, kind, &s, &why)) {
    *messages_ +=
        "screen " + std::to_string(report_->screens.size()) + " not recorded: " + why + "\n";
    return;
  }
  s.delay_ms = delay_ms;
  s.poll = poll;
  report_->screens.push_back(std::move(s));
}

void ScriptedRun::entered() { stop_if_signalled(); }

void ScriptedRun::polled() { stop_if_signalled(); }

void ScriptedRun::wait(uint64_t ms) { wait_or_stop(ms); }

void ScriptedRun::key_wanted(sim::Keyboard& kb, sim::KeyAsk ask) {
  if (ask == sim::KeyAsk::kCheck) {
    // Counted as REC counts them, stopping at FFFFh.
    if (polls_ < 0xFFFF && o_.polls.contains(++polls_)) record(ScreenKind::kPoll, 0, polls_);
    return;
  }
  // Recorded before the buffer is looked at, so a wait that a buffered key satisfies has its
  // screen too.
  record(ScreenKind::kWait);
  if (kb.buffered() > 0) return;
  if (report_->keys_used >= o_.keys.size()) {
    const std::string wait =
        "the program waits for a key (screen " + std::to_string(report_->screens.size() - 1) + ")";
    if (!o_.keys_given && !because_.empty()) {
      throw RunEnded{wait + " and no --keys were given: " + because_ +
                     ", so the run is scripted (keys from --keys)"};
    }
    throw RunEnded{wait + " and --keys has " + (o_.keys.empty() ? "none" : "no key left") +
                   " to type"};
  }
  kb.push(o_.keys[report_->keys_used++]);
}

void ScriptedRun::int15(CpuRegs& r) {
  if (r.ah() == 0x86) {
    // CX:DX holds microseconds: 000Fh:4240h is 1000000, recorded as 1000 ms. A part of a
    // millisecond counts as a whole one, so 1500 becomes 2.
    const uint32_t us = (static_cast<uint32_t>(r.cx()) << 16) | r.dx();
    if (o_.records_delay(++delays_, us)) record(ScreenKind::kDelay, (us + 999) / 1000);
  }
  pc_->call(old15_, r);
}

void ScriptedRun::exited(uint8_t code) { throw ProgramExit{code}; }

void ScriptedRun::fatal(const std::string& why) { throw RunEnded{why}; }

void ScriptedRun::xms_changed(const sim::XmsDriver& xms) {
  if (state_ != nullptr) state_->save(xms);
}

}  // namespace runner
