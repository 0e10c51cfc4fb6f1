#include "host/run.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <iostream>
#include <memory>

#include "a_basis/state.h"
#include "host/png.h"
#include "host/screen_record.h"
#include "host/scripted_run.h"
#include "host/signals.h"
#include "host/start.h"
#include "host/state_file.h"
#include "host/terminal.h"
#include "platform/sim/pc.h"

namespace runner {

namespace {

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

// The state file locked and read (or written fresh) before the machine
// starts; false with the report's exit code set when the run must not go on.
bool state_ready(const Options& o, const RunMode& mode, StateFile* state, sim::XmsProfile* xms,
                 std::string* messages, Report* report) {
  const std::string what = "--state=" + o.state_file + ": ";
  const auto waiting = [&] {
    if (mode.note) mode.note(what + "another run uses this PC; waiting for it to end");
  };
  std::string why;
  switch (state->open(o.state_file, o.reboot, xms, waiting, &why)) {
    case StateFile::Opened::kReady: break;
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
    *messages += what + "the PC in this file keeps its XMS driver (" +
                 driver_text(state->driver()) + "), not the options' (" +
                 driver_text(state->options_driver()) +
                 "; --reboot starts the file fresh with it)\n";
  }
  return true;
}

// The machine as the options describe it; a live run's time is real from
// power-on (its clock shows the host's local time unless --clock gave a
// moment).
sim::Profile machine_profile(const Options& o, const RunMode& mode, const sim::XmsProfile& xms) {
  sim::Profile p = o.profile;
  p.xms = xms;
  if (mode.live) p.clock.virtual_time = false;
  return p;
}

// What the summary compares the run with: the XMS blocks before it.
struct Before {
  std::vector<sim::XmsHandleInfo> blocks;
};

Before look_before(const sim::Pc& pc, Summary* sum) {
  sum->started = true;
  sum->xms = pc.xms.installed();
  library_reset();  // as at a program's start: the registry then counts this run's blocks
  sum->free_before_kb = pc.xms.free_kb();
  sum->largest_before_kb = pc.xms.largest_kb();
  sum->program_paragraphs = pc.dos.held_paragraphs();
  Before b;
  b.blocks = pc.xms.handle_list();
  return b;
}

// Starts the program with its arguments and keys typed before it, and
// runs it to its end, or until the run is cut short (report.ended, the
// signal).
void run_program_on(sim::Pc& pc, const Program& program, const Options& o, const RunMode& mode,
                    LiveTerminal* terminal, Report* report) {
  Summary& sum = report->summary;
  // DOS hands the program its command tail; argv[0] is its path.
  StartArguments start(pc, "C:\\" + program.exe, command_tail(o.program_args));
  const int argc = start.argc();
  char** const argv = start.argv();
  // Keys typed before the program starts, as KEYS.EXE leaves them.
  for (uint16_t k : o.typed) pc.keyboard.push(k);
  try {
    ProgramRunning running;
    int rc;
    if (mode.live) {
      rc = terminal->run(
          pc, [&] { return program.main(argc, argv); }, program.name);
    } else {
      rc = program.main(argc, argv);
    }
    sum.exited = true;
    sum.exit_code = static_cast<uint8_t>(rc);
  } catch (const ProgramExit& e) {
    sum.exited = true;
    sum.exit_code = e.code;
  } catch (const RunEnded& e) {
    report->ended = e.why;
  } catch (const TerminalClosed&) {
    terminal_gone(report);
  } catch (const Interrupted& e) {
    if (mode.live && e.signal == SIGHUP && terminal_closed()) {
      terminal_gone(report);
    } else {
      interrupted(report, e.signal);
    }
  }
}

// The summary's figures after the run.
void look_after(const sim::Pc& pc, const Program& program, const Before& before, Summary* sum) {
  sum->free_after_kb = pc.xms.free_kb();
  sum->largest_after_kb = pc.xms.largest_kb();
  // A block still as it was before the run is not the program's.
  for (const sim::XmsHandleInfo& h : pc.xms.handle_list()) {
    bool kept = false;
    for (const sim::XmsHandleInfo& b : before.blocks) {
      kept = kept || (b.handle == h.handle && b.offset_kb == h.offset_kb &&
                      b.size_kb == h.size_kb && b.locks == h.locks);
    }
    (kept ? sum->blocks_before : sum->blocks).push_back(h);
  }
  for (int f = 0; f < 256 && !sum->xms_shown; ++f) {
    sum->xms_shown = pc.xms.calls_of(static_cast<uint8_t>(f)) > 0;
  }
  sum->xms_shown = sum->xms_shown || program.xms_always;
  sum->heap_blocks = library_heap_blocks();
  sum->peak_paragraphs = pc.dos.peak_paragraphs();
}

// The runner's exit code of the run, and a state file that was not saved.
void settle(const Options& o, const StateFile& state, std::string* messages, Report* report) {
  if (!report->ended.empty()) {
    *messages += "run ended: " + report->ended + "\n";
    report->exit_code = report->signal != 0 ? 128 + report->signal : kExitRunEnded;
  } else {
    report->exit_code = report->summary.exit_code;
  }
  if (!state.save_error().empty()) {
    *messages += "--state=" + o.state_file + ": not saved: " + state.save_error() + "\n";
    // As for any file: a run cut short says so first, else the file does.
    if (report->ended.empty()) report->exit_code = kExitWriteFailed;
  }
}

}  // namespace

Report run_machine(const Program& program, const Options& o, std::string* messages,
                   const RunMode& mode) {
  Report report;
  report.summary.program = program.name;
  StopOnSignal stop;  // from before the lock: a run waiting for it ends at a signal too
  sim::XmsProfile xms = o.profile.xms;
  StateFile state;
  const bool stateful = !o.state_file.empty();
  if (stateful && !state_ready(o, mode, &state, &xms, messages, &report)) return report;

  // The machine and its host: the scripted run, or the live terminal in
  // front of it.
  ScriptedRun scripted(o, &report, messages, mode.scripted_because, stateful ? &state : nullptr);
  LiveTerminal terminal(scripted);
  sim::Host& host = mode.live ? static_cast<sim::Host&>(terminal) : scripted;
  std::unique_ptr<sim::Pc> pc(new sim::Pc(machine_profile(o, mode, xms), host));
  sim::ScopedInstall installed(*pc);
  const Before before = look_before(*pc, &report.summary);
  if (!mode.live) scripted.attach(*pc);

  run_program_on(*pc, program, o, mode, &terminal, &report);
  if (!mode.live && report.summary.exited) scripted.record(ScreenKind::kFinal);

  look_after(*pc, program, before, &report.summary);
  settle(o, state, messages, &report);
  return report;
}

namespace {

const char* const kNotWritten = "standard output could not be written";

// Message lines on standard error: every line gets the program's name, and
// what it quotes from the command line or the file system only printable
// characters.
class Say {
 public:
  Say(const Program& program, std::ostream& err) : prefix_(program.name + ": "), err_(err) {}
  void operator()(const std::string& lines) const {
    size_t pos = 0;
    while (pos < lines.size()) {
      const size_t nl = lines.find('\n', pos);
      err_ << prefix_ << printable(lines.substr(pos, nl - pos)) << "\n";
      pos = nl == std::string::npos ? lines.size() : nl + 1;
    }
    err_.flush();
  }

 private:
  std::string prefix_;
  std::ostream& err_;
};

// Options that cannot be read: the runner's exit code.
int refused(const Program& program, const std::string& error, const Say& say, std::ostream& err) {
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

int show_help(const Program& program, const Say& say, std::ostream& out) {
  out << help_text(program);
  out.flush();
  if (!out) {
    say(kNotWritten);
    return kExitWriteFailed;
  }
  return 0;
}

// An option behind the program's argument (said also before the help).
void say_misplaced(const Options& o, const Say& say) {
  if (o.misplaced.empty()) return;
  say(o.misplaced + " stands behind the program's argument " + o.program_args[0] +
      " and goes to the program (options come first)");
}

// What is said before the run; false when the run cannot be made.
bool before_run(const Options& o, const Say& say) {
  // What DOS would not hand the program: said before the run, as DOS
  // gives no sign of it.
  const std::string cut = tail_note(command_tail(o.program_args));
  if (!cut.empty()) say(cut);
  if (!o.png_dir.empty() && !font_available()) {
    say("--png: no console font was found when the runner was built "
        "(tools/ensure-deps installs console-data)");
    return false;
  }
  return true;
}

// Live on the terminal unless an option or the terminal makes the run scripted.
RunMode choose_mode(const Options& o, const Say& say) {
  RunMode mode;
  mode.note = say;
  if (!o.scripted()) {
    mode.scripted_because = terminal_refusal();
    mode.live = mode.scripted_because.empty();
    // A terminal that cannot show the screen: the user expected it there.
    if (!mode.live && isatty(0) && isatty(1)) {
      say(mode.scripted_because +
          ": the run is scripted (keys from --keys, screens to standard output)");
    }
  }
  return mode;
}

// The screens --screens selects: all that were recorded, or the last.
std::vector<size_t> chosen_screens(const Options& o, const Report& r) {
  std::vector<size_t> chosen;
  if (o.screens == ScreenMode::kFinal && !r.screens.empty()) {
    chosen.push_back(r.screens.size() - 1);
  } else if (o.screens == ScreenMode::kWaits || o.screens == ScreenMode::kAll) {
    for (size_t i = 0; i < r.screens.size(); ++i) chosen.push_back(i);
  }
  return chosen;
}

// The chosen screens as PNGs and every recorded screen as the recorder's
// files, where the options ask for them; false with *werr on failure.
bool write_files(const Options& o, const Report& r, const std::vector<size_t>& chosen,
                 std::string* werr) {
  bool written = true;
  if (!o.png_dir.empty()) {
    // The folder holds this run's pictures only: an earlier run's go.
    std::vector<std::string> names;
    for (size_t k : chosen) names.push_back(picture_name(k, r.screens.size()));
    written = make_dirs(o.png_dir, werr) && remove_earlier(o.png_dir, picture_file, names, werr);
    for (size_t k = 0; written && k < chosen.size(); ++k) {
      written = write_png(o.png_dir + "/" + names[k], r.screens[chosen[k]], werr);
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
    written = make_dirs(o.record_dir, werr) &&
              remove_earlier(o.record_dir, record_file, names, werr) &&
              write_record(o.record_dir, rec, r.keys_used, o.keys.size(), werr);
  }
  return written;
}

}  // namespace

int run_command_line(const Program& program, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
  // Caught for the whole command: also while the screens are written, and
  // a standard output closed by its reader fails as a write (exit code 4).
  StopOnSignal stop;
  const Say say(program, err);
  Options o;
  std::string error;
  if (!parse_command_line(program, args, &o, &error)) return refused(program, error, say, err);
  say_misplaced(o, say);
  if (o.help) return show_help(program, say, out);
  if (!before_run(o, say)) return kExitBadOption;

  const RunMode mode = choose_mode(o, say);
  std::string messages;
  Report r = run_machine(program, o, &messages, mode);
  if (r.exit_code == kExitBadOption) {
    say(messages);
    return r.exit_code;
  }

  const std::vector<size_t> chosen = chosen_screens(o, r);
  for (size_t i : chosen) out << screen_text(r.screens[i], i, o.cells);
  out.flush();
  const bool printed = !out.fail();
  if (!printed) messages += std::string(kNotWritten) + ": the screens are lost\n";
  std::string werr;
  const bool written = write_files(o, r, chosen, &werr);
  if (!written) messages += werr + "\n";

  // A signal after the program's end, while its screens and files were
  // written, ends the run the same way.
  if (r.signal == 0 && stop_signal() != 0) {
    interrupted(&r, stop_signal());
    if (mode.live && r.signal == SIGHUP && terminal_closed()) terminal_gone(&r);
    messages +=
        "run ended: " + r.ended +
        (mode.live ? " after the program's end\n" : " while its screens and files were written\n");
  }
  say(messages);
  err << summary_line(r.summary) << "\n";
  // A run that was cut short says so first; else a file not written does.
  if ((!written || !printed) && r.ended.empty()) return kExitWriteFailed;
  return r.exit_code;
}

int run_program(const Program& program, int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return run_command_line(program, args, std::cout, std::cerr);
}

}  // namespace runner
