#include "host/run.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "a_basis/screen/bildschirm.h"
#include "host/png.h"
#include "host/signals.h"
#include "host/start.h"
#include "host/state_file.h"
#include "host/terminal.h"
#include "platform/sim/pc.h"
#include "host/screen_record.h"

namespace runner {

namespace {

using platform::CpuRegs;
using platform::FarProc;
namespace bda = platform::bda;

// Where the runner's hooks "live": addresses no simulated firmware uses
// (the DOSBox recorder's resident handler sits in the vector table the
// same way).
constexpr FarProc kHook16 = 0xD0000040;
constexpr FarProc kHook15 = 0xD0000050;

// Thrown through the program to end a run that cannot go on.
struct RunEnded {
  std::string why;
};
// INT 21h AH=4Ch of the program.
struct ProgramExit {
  uint8_t code;
};

std::string kb(uint32_t v) { return std::to_string(v) + " KB"; }

// The scripted run, as the DOSBox recorder REC.EXE runs a program: keys
// from --keys handed out at each wait when the BIOS buffer is empty, the
// displayed page recorded at each wait for a key, at the chosen key tests
// and at the chosen timed waits (--screens=all: every one).
class Script {
 public:
  Script(sim::Pc& pc, const Options& o, Report* report, std::string* messages,
         const std::string& because)
      : pc_(pc), o_(o), report_(report), messages_(messages), because_(because) {
    old16_ = pc.vector(0x16);
    pc.set_handler(kHook16, [this](CpuRegs& r) { int16(r); });
    pc.set_vector(0x16, kHook16);
    if (o.screens == ScreenMode::kAll || o.waits_given) {
      old15_ = pc.vector(0x15);
      pc.set_handler(kHook15, [this](CpuRegs& r) { int15(r); });
      pc.set_vector(0x15, kHook15);
    }
  }

  void record(ScreenKind kind, uint32_t delay_ms = 0, uint32_t poll = 0) {
    Screen s;
    std::string why;
    if (!capture(pc_, kind, &s, &why)) {
      *messages_ += "screen " + std::to_string(report_->screens.size()) + " not recorded: " + why + "\n";
      return;
    }
    s.delay_ms = delay_ms;
    s.poll = poll;
    report_->screens.push_back(std::move(s));
  }

 private:
  void int16(CpuRegs& r) {
    if (r.ah() == 0x00 || r.ah() == 0x10) {
      record(ScreenKind::kWait);
      if (pc_.mem.bda16(bda::kKbdHead) == pc_.mem.bda16(bda::kKbdTail)) {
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
        pc_.keyboard.push(o_.keys[report_->keys_used++]);
      }
    } else if (r.ah() == 0x01 || r.ah() == 0x11) {
      // Counted as REC counts them, stopping at FFFFh.
      if (polls_ < 0xFFFF && o_.polls.contains(++polls_)) record(ScreenKind::kPoll, 0, polls_);
    }
    pc_.call(old16_, r, true);
  }

  void int15(CpuRegs& r) {
    if (r.ah() == 0x86) {
      const uint32_t us = (static_cast<uint32_t>(r.cx()) << 16) | r.dx();
      if (o_.records_delay(++delays_, us)) record(ScreenKind::kDelay, (us + 999) / 1000);
    }
    pc_.call(old15_, r, true);
  }

  sim::Pc& pc_;
  const Options& o_;
  Report* report_;
  std::string* messages_;
  std::string because_;
  FarProc old16_ = 0, old15_ = 0;
  uint32_t polls_ = 0, delays_ = 0;
};

}  // namespace

std::string summary_line(const Summary& s) {
  // Ended before the machine started: no figures to give.
  if (!s.started) return s.program + ": exit code none (the program did not start)";
  std::string line = s.program + ": exit code ";
  line += s.exited ? std::to_string(s.exit_code) : std::string("none (the run was cut short)");
  if (!s.xms_shown) {
    // The program made no XMS call: nothing to report.
  } else if (!s.xms) {
    line += " | XMS: no driver";
  } else {
    line += " | XMS before: free " + kb(s.free_before_kb) + ", largest " + kb(s.largest_before_kb);
    line += " | after: free " + kb(s.free_after_kb) + ", largest " + kb(s.largest_after_kb);
    const auto list = [](const std::vector<sim::XmsHandleInfo>& blocks) {
      std::string l;
      for (const sim::XmsHandleInfo& h : blocks) {
        l += (l.empty() ? "handle " : ", handle ") + std::to_string(h.handle) + " " + kb(h.size_kb) + " locks " +
             std::to_string(h.locks);
      }
      return l.empty() ? std::string("none") : l;
    };
    line += " | left allocated: " + list(s.blocks);
    if (!s.blocks_before.empty()) line += " | allocated before the run: " + list(s.blocks_before);
  }
  line += " | heap blocks still registered: " + std::to_string(s.heap_blocks);
  const uint32_t peak = s.peak_paragraphs * 16, program = s.program_paragraphs * 16;
  line += " | conventional memory peak: " + std::to_string(peak) + " bytes (" +
          std::to_string((peak + 1023) / 1024) + " KB) = program block " + std::to_string(program) +
          " + heap " + std::to_string(peak - program);
  return line;
}

namespace {

// The state file locked and read (or written fresh) before the machine
// starts; false with the report's exit code set when the run must not go on.
// The run ended by the signal `sig`.
void interrupted(Report* r, int sig) {
  r->signal = sig;
  r->ended = "interrupted by " + signal_name(sig);
  r->exit_code = 128 + sig;
}

// The live run's terminal closed: its hangup, also when only its input
// ended (the hangup ignored), which is no script's end of keys.
void terminal_gone(Report* r) {
  interrupted(r, SIGHUP);
  r->ended = "the terminal was closed";
}

bool state_ready(const Options& o, const RunMode& mode, StateFile* state, sim::XmsProfile* xms,
                 std::string* messages, Report* report) {
  const std::string what = "--state=" + o.state_file + ": ";
  const auto waiting = [&] {
    if (mode.note) mode.note(what + "another run uses this PC; waiting for it to end");
  };
  std::string why;
  switch (state->open(o.state_file, o.reboot, xms, waiting, &why)) {
    case StateFile::Opened::kReady:
      break;
    case StateFile::Opened::kRefused:
      *messages += what + why + "\n";
      report->exit_code = kExitBadOption;
      report->ended = "bad state file";
      return false;
    case StateFile::Opened::kNotWritten:
      *messages += what + why + "\n";
      report->exit_code = kExitWriteFailed;
      report->ended = "state file not written";
      return false;
    case StateFile::Opened::kInterrupted:
      interrupted(report, stop_signal());
      *messages += "run ended: " + report->ended + "\n";
      return false;
  }
  if (state->held_pc() && (o.xms_free_given || o.machine_given)) {
    *messages += what + "the PC in this file keeps its extended memory and blocks; " +
                 (o.xms_free_given ? "--xms-free" : "the memory of --machine") +
                 " is not used (--reboot starts the file fresh with it)\n";
  }
  if (state->held_pc() && !(state->driver() == state->options_driver())) {
    *messages += what + "the PC in this file keeps its XMS driver (" + driver_text(state->driver()) +
                 "), not the options' (" + driver_text(state->options_driver()) +
                 "; --reboot starts the file fresh with it)\n";
  }
  return true;
}

}  // namespace

Report run_machine(const Program& program, const Options& o, std::string* messages,
                   const RunMode& mode) {
  Report report;
  report.summary.program = program.name;
  const bool live = mode.live;
  StopOnSignal stop;  // from before the lock: a run waiting for it ends at a signal too
  sim::Profile p = o.profile;
  StateFile state;
  if (!o.state_file.empty() && !state_ready(o, mode, &state, &p.xms, messages, &report)) {
    return report;
  }

  p.keyboard.script.clear();  // keys come from the script hook or the terminal
  // A live run's time is real from power-on: its clock shows the host's
  // local time unless --clock gave a moment.
  if (live) p.clock.virtual_time = false;
  std::unique_ptr<sim::Pc> pc(new sim::Pc(p));
  if (!o.state_file.empty()) state.keep(pc->xms);
  pc->on_fatal = [](const std::string& why) { throw RunEnded{why}; };
  pc->on_exit = [](uint8_t code) { throw ProgramExit{code}; };
  sim::ScopedInstall installed(*pc);

  Summary& sum = report.summary;
  sum.started = true;
  sum.xms = pc->xms.installed();
  const uint16_t heap_before = basis.wSpeiAnz;
  sum.free_before_kb = pc->xms.free_kb();
  sum.largest_before_kb = pc->xms.largest_kb();
  sum.program_paragraphs = pc->dos.held_paragraphs();
  const std::vector<sim::XmsHandleInfo> before = pc->xms.handle_list();

  // DOS hands the program its command tail; argv[0] is its path.
  StartArguments start(*pc, "C:\\" + program.exe, command_tail(o.program_args));
  const int argc = start.argc();
  char** const argv = start.argv();

  std::unique_ptr<Script> script;
  if (!live) {
    script.reset(new Script(*pc, o, &report, messages, mode.scripted_because));
    stop_at_machine_calls(*pc);
  }
  // Keys typed before the program starts, as KEYS.EXE leaves them.
  for (uint16_t k : o.typed) pc->keyboard.push(k);
  try {
    ProgramRunning running;
    int rc;
    if (live) {
      rc = run_live(*pc, [&] { return program.main(argc, argv); }, program.name);
    } else {
      rc = program.main(argc, argv);
    }
    sum.exited = true;
    sum.exit_code = static_cast<uint8_t>(rc);
  } catch (const ProgramExit& e) {
    sum.exited = true;
    sum.exit_code = e.code;
  } catch (const RunEnded& e) {
    report.ended = e.why;
  } catch (const TerminalClosed&) {
    terminal_gone(&report);
  } catch (const Interrupted& e) {
    if (live && e.signal == SIGHUP && terminal_closed()) {
      terminal_gone(&report);
    } else {
      interrupted(&report, e.signal);
    }
  }
  pc->on_call = nullptr;
  pc->clock.on_poll = nullptr;
  pc->clock.on_wait = nullptr;
  if (script && sum.exited) script->record(ScreenKind::kFinal);

  sum.free_after_kb = pc->xms.free_kb();
  sum.largest_after_kb = pc->xms.largest_kb();
  // A block still as it was before the run is not the program's.
  for (const sim::XmsHandleInfo& h : pc->xms.handle_list()) {
    bool kept = false;
    for (const sim::XmsHandleInfo& b : before) {
      kept = kept || (b.handle == h.handle && b.offset_kb == h.offset_kb && b.size_kb == h.size_kb &&
                      b.locks == h.locks);
    }
    (kept ? sum.blocks_before : sum.blocks).push_back(h);
  }
  for (int f = 0; f < 256 && !sum.xms_shown; ++f) sum.xms_shown = pc->xms.calls_of(static_cast<uint8_t>(f)) > 0;
  sum.xms_shown = sum.xms_shown || program.xms_always;
  // The registry outlives a run only in a test process of many runs.
  sum.heap_blocks = static_cast<uint16_t>(basis.wSpeiAnz > heap_before ? basis.wSpeiAnz - heap_before : 0);
  sum.peak_paragraphs = pc->dos.peak_paragraphs();

  if (!report.ended.empty()) {
    *messages += "run ended: " + report.ended + "\n";
    report.exit_code = report.signal != 0 ? 128 + report.signal : kExitRunEnded;
  } else {
    report.exit_code = sum.exit_code;
  }
  state.forget();
  if (!state.save_error().empty()) {
    *messages += "--state=" + o.state_file + ": not saved: " + state.save_error() + "\n";
    // As for any file: a run cut short says so first, else the file does.
    if (report.ended.empty()) report.exit_code = kExitWriteFailed;
  }
  return report;
}

int run_command_line(const Program& program, const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err) {
  // Caught for the whole command: also while the screens are written, and
  // a standard output closed by its reader fails as a write (exit code 4).
  StopOnSignal stop;
  // Every message line gets the program's name, and what it quotes from
  // the command line or the file system only printable characters.
  const std::string prefix = program.name + ": ";
  auto say = [&err, &prefix](const std::string& lines) {
    size_t pos = 0;
    while (pos < lines.size()) {
      const size_t nl = lines.find('\n', pos);
      err << prefix << printable(lines.substr(pos, nl - pos)) << "\n";
      pos = nl == std::string::npos ? lines.size() : nl + 1;
    }
    err.flush();
  };
  Options o;
  std::string error;
  if (!parse_command_line(program, args, &o, &error)) {
    // A signal that broke off the reading of a file (a key file that is a
    // FIFO without a writer) ends the run as any other, not as a bad option.
    if (stop_signal() != 0) {
      Report r;
      interrupted(&r, stop_signal());
      r.summary.program = program.name;
      say("run ended: " + r.ended);
      err << summary_line(r.summary) << "\n";
      return r.exit_code;
    }
    say(error);
    return kExitBadOption;
  }
  if (!o.misplaced.empty()) {
    say(o.misplaced + " stands behind the program's argument " + o.program_args[0] +
        " and goes to the program (options come first)");
  }
  const char* const kNotWritten = "standard output could not be written";
  if (o.help) {
    out << help_text(program);
    out.flush();
    if (!out) {
      say(kNotWritten);
      return kExitWriteFailed;
    }
    return 0;
  }
  // What DOS would not hand the program: said before the run, as DOS
  // gives no sign of it.
  const std::string cut = tail_note(command_tail(o.program_args));
  if (!cut.empty()) say(cut);
  if (!o.png_dir.empty() && !font_available()) {
    say("--png: no console font was found when the runner was built "
        "(tools/ensure-deps installs console-data)");
    return kExitBadOption;
  }

  RunMode mode;
  mode.note = say;
  if (!o.scripted()) {
    mode.scripted_because = terminal_refusal();
    mode.live = mode.scripted_because.empty();
    // A terminal that cannot show the screen: the user expected it there.
    if (!mode.live && isatty(0) && isatty(1)) {
      say(mode.scripted_because + ": the run is scripted (keys from --keys, screens to standard output)");
    }
  }
  std::string messages;
  Report r = run_machine(program, o, &messages, mode);
  if (r.exit_code == kExitBadOption) {
    say(messages);
    return r.exit_code;
  }

  // The screens --screens selects: all that were recorded, or the last.
  std::vector<size_t> chosen;
  if (o.screens == ScreenMode::kFinal && !r.screens.empty()) {
    chosen.push_back(r.screens.size() - 1);
  } else if (o.screens == ScreenMode::kWaits || o.screens == ScreenMode::kAll) {
    for (size_t i = 0; i < r.screens.size(); ++i) chosen.push_back(i);
  }
  for (size_t i : chosen) out << screen_text(r.screens[i], i, o.cells);
  out.flush();
  const bool printed = !out.fail();
  if (!printed) messages += std::string(kNotWritten) + ": the screens are lost\n";

  std::string werr;
  bool written = true;
  if (!o.png_dir.empty()) {
    // The folder holds this run's pictures only: an earlier run's go.
    std::vector<std::string> names;
    for (size_t k : chosen) names.push_back(picture_name(k, r.screens.size()));
    written = make_dirs(o.png_dir, &werr) && remove_earlier(o.png_dir, picture_file, names, &werr);
    for (size_t k = 0; written && k < chosen.size(); ++k) {
      written = write_png(o.png_dir + "/" + names[k], r.screens[chosen[k]], &werr);
    }
  }
  if (written && !o.record_dir.empty()) {
    // Every recorded screen, as REC.EXE records them: each wait for a key,
    // the chosen timed waits and key tests, and the one at the end.
    std::vector<const Screen*> rec;
    for (const Screen& s : r.screens) rec.push_back(&s);
    std::vector<std::string> names = {"RECINFO.TXT"};
    for (size_t i = 0; i < rec.size() && i < kMaxRecordFiles; ++i) {
      char name[16];
      rec::file_name(name, static_cast<uint16_t>(i));
      names.push_back(name);
    }
    written = make_dirs(o.record_dir, &werr) && remove_earlier(o.record_dir, record_file, names, &werr) &&
              write_record(o.record_dir, rec, r.keys_used, o.keys.size(), &werr);
  }
  if (!written) messages += werr + "\n";
  // A signal after the program's end, while its screens and files were
  // written, ends the run the same way.
  if (r.signal == 0 && stop_signal() != 0) {
    interrupted(&r, stop_signal());
    if (mode.live && r.signal == SIGHUP && terminal_closed()) terminal_gone(&r);
    messages += "run ended: " + r.ended +
                (mode.live ? " after the program's end\n" : " while its screens and files were written\n");
  }
  say(messages);
  err << summary_line(r.summary) << "\n";
  // A run that was cut short says so first; else a file not written does.
  if ((!written || !printed) && r.ended.empty()) return kExitWriteFailed;
  return r.exit_code;
}

}  // namespace runner

namespace runner {

int run_program(const Program& program, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run_command_line(program, args, std::cout, std::cerr);
}

}  // namespace runner
