// The live terminal over ncurses (wide characters). The simulated program
// runs on this thread; the screen is drawn from the video buffer whenever
// the machine is entered (services, polls, waits) and at most ~30 times a
// second, and at every wait for a key. Keys typed meanwhile go into the
// keyboard BIOS's ring as the keyboard interrupt would put them there.
#include "host/terminal.h"

#define NCURSES_NOMACROS 1
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>
#include <wchar.h>

#include <chrono>
#include <deque>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "host/terminal_map.h"
#include "host/terminal_screen.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace runner {

namespace {

constexpr int kDrawEveryMs = 33;   // ~30 redraws a second at most
constexpr int kKeysEveryMs = 10;   // how often a running program's polls read the terminal
constexpr int kWaitSliceMs = 100;  // a blocking key wait wakes this often (signals)
constexpr int kEscDelayMs = 25;    // ESC alone vs. ESC starting a sequence (Alt)
constexpr int kNoteMs = 3000;      // how long the note of a cropped screen stands
constexpr int kExtendedCodes =
    1024;  // key codes above KEY_MAX that terminfo's extended keys may take

uint64_t host_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool cap_present(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1) && *s != '\0';
}

// A key code the terminal learnt: its BIOS word alone and after an ESC (Alt).
struct Learned {
  uint16_t plain, alt;
};

struct Session {
  sim::Pc* pc = nullptr;
  SCREEN* screen = nullptr;
  bool active = false;
  bool utf8 = false;
  bool alt_screen = false;  // the terminal has a screen of its own for full-screen programs
  term::Palette palette;
  std::map<int, Learned> extra;         // key codes of modified and keypad keys beyond ncurses' own
  std::deque<uint16_t> pending;         // keys the ring had no room for
  Shot shown;                           // what the terminal shows
  bool repaint = true;                  // the terminal must be painted anew
  bool told_small = false;              // the note that the terminal crops the screen was given
  int small_cols = 0, small_lines = 0;  // the terminal's size at the last crop
  int screen_cols = 0, screen_rows = 0;  // and the screen's
  uint64_t note_until = 0;               // it stands on the last row until then (0: not now)
  uint64_t last_draw = 0, last_keys = 0;
  std::string locale;     // LC_CTYPE before the session
  int saved_stderr = -1;  // the real standard error
  int stderr_log = -1;    // standard error while the screen is ours
};

Session g;
bool g_closed = false;          // the terminal closed under the run (outlives the session)
std::string g_name = "runner";  // the program's, for the note about a small terminal
std::terminate_handler g_old_terminate = nullptr;

// ---- drawing -----------------------------------------------------------------

void paint(const Shot& s) {
  const int lines = getmaxy(stdscr), cols = getmaxx(stdscr);
  if (g.repaint || s.rows != g.shown.rows || s.cols != g.shown.cols) werase(stdscr);
  for (int r = 0; r < s.rows && r < lines; ++r) {
    for (int c = 0; c < s.cols && c < cols; ++c) {
      const uint16_t cell = s.cells[static_cast<size_t>(r) * s.cols + c];
      const term::Look look = term::look_of(static_cast<uint8_t>(cell >> 8), s.blink, s.mono);
      const term::Rendition rd = term::rendition_of(look, g.palette.colours);
      attr_t a = A_NORMAL;
      if (rd.bold) a |= A_BOLD;
      if (rd.blink) a |= A_BLINK;
      if (rd.underline) a |= A_UNDERLINE;
      if (rd.reverse) a |= A_REVERSE;
      wchar_t wc[2] = {static_cast<wchar_t>(glyph(static_cast<uint8_t>(cell), g.utf8)), 0};
      if (g.utf8 && wcwidth(wc[0]) != 1) wc[0] = L'?';  // a glyph the terminal shows wide
      if (g.palette.colours == 0 && look.fg == look.bg) wc[0] = L' ';
      cchar_t cc;
      setcchar(&cc, wc, a, static_cast<short>(g.palette.pair(rd.fg, rd.bg)), nullptr);
      mvwadd_wch(stdscr, r, c, &cc);  // the bottom right cell reports ERR, yet is drawn
    }
  }
  const bool cropped = lines < s.rows || cols < s.cols;
  if (cropped) {
    // Said on standard error at the end with the size of the last crop
    // (a resize may have changed it), and for a few seconds on the
    // terminal's last row the first time.
    g.small_cols = cols;
    g.small_lines = lines;
    g.screen_cols = s.cols;
    g.screen_rows = s.rows;
    if (!g.told_small) g.note_until = host_ms() + kNoteMs;
    g.told_small = true;
  }
  if (cropped && g.note_until != 0) {
    char note[48];
    snprintf(note, sizeof note, "screen %dx%d cropped to %dx%d", s.cols, s.rows, cols, lines);
    mvwaddnstr(stdscr, lines - 1, 0, note, cols);
    mvwchgat(stdscr, lines - 1, 0, static_cast<int>(strlen(note)), A_REVERSE, 0, nullptr);
  }
  if (s.cursor != 0 && s.cursor_row < lines && s.cursor_col < cols) {
    wmove(stdscr, s.cursor_row, s.cursor_col);
    curs_set(s.cursor);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void draw(bool force) {
  if (!g.active) return;
  g.last_draw = host_ms();
  if (g.note_until != 0 && g.last_draw >= g.note_until) {
    g.note_until = 0;  // the note's row shows the screen again
    g.repaint = true;
  }
  Shot s = take_shot(*g.pc);
  if (!force && !g.repaint && s == g.shown) return;
  paint(s);
  g.shown = std::move(s);
  g.repaint = false;
}

// ---- ending ------------------------------------------------------------------

// Standard error written while the screen was ours comes out now, after the
// last screen (sanitizer reports, the machine's messages).
void release_stderr() {
  if (g.saved_stderr < 0) return;
  dup2(g.saved_stderr, 2);
  char buf[4096];
  if (lseek(g.stderr_log, 0, SEEK_SET) == 0) {
    for (;;) {
      ssize_t n = read(g.stderr_log, buf, sizeof buf);
      if (n <= 0) break;
      for (ssize_t done = 0; done < n;) {
        ssize_t w = write(2, buf + done, static_cast<size_t>(n - done));
        if (w <= 0) break;
        done += w;
      }
    }
  }
  close(g.stderr_log);
  close(g.saved_stderr);
  g.saved_stderr = g.stderr_log = -1;
}

// Restores the terminal; with an alternate screen the last screen is
// printed after it, so that it stays in the terminal's scrollback.
void finish() {
  if (!g.active) return;
  // A signal now would end the process with the terminal half restored.
  sigset_t block, old;
  sigemptyset(&block);
  for (int sig : kEndingSignals) sigaddset(&block, sig);
  sigprocmask(SIG_BLOCK, &block, &old);
  g.active = false;
  set_forced_exit_restore(nullptr);
  Shot last = take_shot(*g.pc);
  endwin();
  if (g.alt_screen) {
    print_shot(last, g.palette.colours, g.utf8, stdout);
  } else {
    fputc('\n', stdout);  // the screen stays; what follows goes below its last row
  }
  fflush(stdout);
  release_stderr();
  if (g.told_small) {
    fprintf(stderr,
            "%s: the terminal (%dx%d) was smaller than the screen (%dx%d): its top left part "
            "was shown\n",
            g_name.c_str(), g.small_cols, g.small_lines, g.screen_cols, g.screen_rows);
  }
  setlocale(LC_CTYPE, g.locale.c_str());
  sigprocmask(SIG_SETMASK, &old, nullptr);  // one that came meanwhile is seen now
}

void on_terminate() {
  finish();
  if (g_old_terminate != nullptr) g_old_terminate();
  abort();
}

#if defined(__SANITIZE_ADDRESS__)
void on_sanitizer_death() { finish(); }
#endif

// ---- keys --------------------------------------------------------------------

void deliver() {
  while (!g.pending.empty() && g.pc->keyboard.push(g.pending.front())) g.pending.pop_front();
}

// A key code that ncurses has not given out, from `*next` on.
int free_code(int* next) {
  for (;; ++*next) {
    char* bound = keybound(*next, 0);
    if (bound == nullptr) return (*next)++;
    free(bound);
  }
}

// The modified keys as this terminal sends them: the codes ncurses gave
// terminfo's extended capabilities (kEND3, ...), known by their sequences
// (failing that by their names) so that an ESC before them adds Alt; then
// the xterm, rxvt and console sequences that terminfo leaves out (tmux's
// and screen's entries lack most modified keys) and the keypad's
// application sequences, each on a code of its own.
void learn_modified_keys() {
  for (int code = KEY_MAX + 1; code <= KEY_MAX + kExtendedCodes; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) continue;
    Learned l;
    if (term::bios_key_of_sequence(bound, false, &l.plain)) {
      term::bios_key_of_sequence(bound, true, &l.alt);
      g.extra[code] = l;
    }
    free(bound);
  }
  for (const char* const* n = term::kModifiedKeyNames; *n != nullptr; ++n) {
    const char* seq = tigetstr(*n);
    if (seq == nullptr || seq == reinterpret_cast<const char*>(-1)) continue;
    const int code = key_defined(seq);
    Learned l;
    if (code <= 0 || g.extra.count(code) != 0) continue;
    if (term::bios_key_of_sequence(seq, false, &l.plain)) {
      term::bios_key_of_sequence(seq, true, &l.alt);
    } else if (term::bios_key_of_name(*n, &l.plain)) {
      l.alt = l.plain;
    } else {
      continue;
    }
    g.extra[code] = l;
  }
  int next = KEY_MAX + 1;
  for (const std::string& seq : term::key_sequences()) {
    Learned l;
    if (key_defined(seq.c_str()) != 0 || !term::bios_key_of_sequence(seq, false, &l.plain))
      continue;
    term::bios_key_of_sequence(seq, true, &l.alt);
    const int code = free_code(&next);
    if (define_key(seq.c_str(), code) == OK) g.extra[code] = l;
  }
  for (const term::KeypadSequence* k = term::kKeypadSequences; k->seq != nullptr; ++k) {
    if (key_defined(k->seq) != 0) continue;
    const int code = free_code(&next);
    const uint16_t alt = k->ax == sim::key::keypad_enter ? 0xA600 : k->ax;
    if (define_key(k->seq, code) == OK) g.extra[code] = Learned{k->ax, alt};
  }
}

enum class Read { kKey, kNone, kClosed };

// One key from the terminal within `timeout_ms` (-1: no limit).
Read read_key(int timeout_ms, uint16_t* ax) {
  for (;;) {
    wtimeout(stdscr, timeout_ms);
    wint_t ch = 0;
    int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) {
      struct pollfd p = {0, POLLIN, 0};
      if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        g_closed = true;
        return Read::kClosed;
      }
      return Read::kNone;
    }
    term::TermKey k{rc == KEY_CODE_YES, static_cast<uint32_t>(ch), false};
    if (k.is_code && ch == KEY_RESIZE) {
      g.repaint = true;
      draw(true);
      continue;
    }
    if (!k.is_code && ch == 0x1B) {
      // ESC with the next key already there: Alt with that key.
      wtimeout(stdscr, 0);
      wint_t next = 0;
      int rc2 = wget_wch(stdscr, &next);
      if (rc2 != ERR && !(rc2 == KEY_CODE_YES && next == KEY_RESIZE)) {
        k = term::TermKey{rc2 == KEY_CODE_YES, static_cast<uint32_t>(next), true};
      }
    }
    if (k.is_code) {
      auto it = g.extra.find(static_cast<int>(k.value));
      if (it != g.extra.end()) {
        *ax = k.alt ? it->second.alt : it->second.plain;
        return Read::kKey;
      }
    }
    if (term::bios_key(k, ax)) return Read::kKey;
    // A key the PC has no word for: dropped; keep waiting within the time.
    if (timeout_ms >= 0) return Read::kNone;
  }
}

// Takes every key typed so far.
void take_keys() {
  g.last_keys = host_ms();
  uint16_t ax;
  for (int n = 0; n < 64 && read_key(0, &ax) == Read::kKey; ++n) g.pending.push_back(ax);
  deliver();
}

// ---- the machine's events -----------------------------------------------------

// After an ending signal each event unwinds the run to the runner
// (stop_if_signalled), which reports it; the session's end restores the
// terminal on the way.

// An ending signal or a closed terminal ends the run.
void stop_if_ended() {
  stop_if_signalled();
  if (g_closed) throw TerminalClosed{};
}

// The machine was entered: now and then take keys and redraw. A terminal
// that has closed ends also a program that never waits for a key.
void service() {
  stop_if_ended();
  if (!g.active) return;
  const uint64_t now = host_ms();
  if (now - g.last_keys >= static_cast<uint64_t>(kKeysEveryMs)) take_keys();
  if (now - g.last_draw >= static_cast<uint64_t>(kDrawEveryMs)) draw(false);
}

// The program waits for a key.
bool wait_key() {
  deliver();
  if (g.pc->keyboard.buffered() > 0) return true;
  for (;;) {
    stop_if_ended();
    if (!g.active) return false;
    draw(false);
    uint16_t ax;
    Read r = read_key(kWaitSliceMs, &ax);
    if (r == Read::kClosed) stop_if_ended();
    if (r == Read::kKey) {
      g.pending.push_back(ax);
      deliver();
      return true;
    }
  }
}

// A wait of the machine in real time: keys are taken and the screen drawn
// meanwhile.
void wait_real(uint64_t ms) {
  const uint64_t until = host_ms() + ms;
  draw(false);
  for (;;) {
    stop_if_ended();
    const uint64_t now = host_ms();
    if (now >= until) return;
    uint64_t slice = until - now;
    if (slice > static_cast<uint64_t>(kDrawEveryMs)) slice = kDrawEveryMs;
    uint16_t ax;
    Read r = g.active ? read_key(static_cast<int>(slice), &ax) : Read::kClosed;
    if (r == Read::kKey) {
      g.pending.push_back(ax);
      deliver();
    } else if (r == Read::kClosed) {
      stop_if_ended();
      usleep(static_cast<useconds_t>(slice * 1000));  // the session has ended: time still passes
    }
    draw(false);
  }
}

// ---- start -------------------------------------------------------------------

bool start(sim::Pc& pc) {
  g = Session();
  g_closed = false;
  g.pc = &pc;
  const char* loc = setlocale(LC_CTYPE, nullptr);
  g.locale = loc != nullptr ? loc : "C";
  setlocale(LC_CTYPE, "");
  g.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (!g.utf8 && setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
    // An unset locale (a bare shell, tmux, ssh): terminals speak UTF-8.
    g.utf8 = strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }

  // The ending signals are caught already (LiveTerminal::run), so ncurses, which
  // puts its own handlers only over the defaults, leaves them alone.
  set_escdelay(kEscDelayMs);
  g.screen = newterm(nullptr, stdout, stdin);
  if (g.screen == nullptr) {
    setlocale(LC_CTYPE, g.locale.c_str());
    return false;
  }
  set_term(g.screen);
  g.active = true;
  set_forced_exit_restore(finish);  // a process ended at once hands the terminal back
  g.alt_screen = cap_present("smcup");
  cbreak();  // Ctrl+C, Ctrl+\ stay signals
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Ctrl+S and Ctrl+Q are keys of the program, not flow control.
  struct termios t;
  if (tcgetattr(0, &t) == 0) {
    t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    tcsetattr(0, TCSANOW, &t);
    def_prog_mode();  // so that ncurses puts it back after a suspension
  }
  g.palette = term::Palette::make();
  learn_modified_keys();

  // Standard error would scribble over the screen: it waits in a file.
  FILE* log = tmpfile();
  if (log != nullptr) {
    fflush(stderr);
    g.stderr_log = dup(fileno(log));
    fclose(log);
    g.saved_stderr = dup(2);
    if (g.stderr_log >= 0 && g.saved_stderr >= 0) {
      dup2(g.stderr_log, 2);
    } else {
      if (g.stderr_log >= 0) close(g.stderr_log);
      if (g.saved_stderr >= 0) close(g.saved_stderr);
      g.stderr_log = g.saved_stderr = -1;
    }
  }

  static bool once = false;
  if (!once) {
    once = true;
    atexit(finish);
    g_old_terminate = std::set_terminate(on_terminate);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(on_sanitizer_death);
#endif
  }
  g.repaint = true;
  draw(true);
  return true;
}

}  // namespace

bool terminal_closed() {
  if (g_closed) return true;
  struct pollfd p = {0, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

std::string terminal_refusal() {
  if (!isatty(0)) return "standard input is not a terminal";
  if (!isatty(1)) return "standard output is not a terminal";
  return terminal_unfit();
}

int LiveTerminal::run(sim::Pc& pc, const std::function<int()>& program, const std::string& name) {
  pc.clock.set_real_time();
  g_name = name;
  StopOnSignal stop;
  ProgramRunning running;
  if (!start(pc)) return program();

  // The session's events reach the terminal until its end.
  struct Active {
    bool& running;
    explicit Active(bool& r) : running(r) { running = true; }
    ~Active() {
      finish();
      if (g.screen != nullptr) {
        delscreen(g.screen);
        g.screen = nullptr;
      }
      running = false;
    }
  } active(running_);
  const int rc = program();
  draw(false);
  return rc;
}

void LiveTerminal::entered() {
  if (running_) service();
}

void LiveTerminal::polled() {
  if (running_) service();
}

void LiveTerminal::wait(uint64_t ms) {
  if (running_) {
    wait_real(ms);
  } else {
    sim::Host::wait(ms);
  }
}

void LiveTerminal::key_wanted(sim::Keyboard& kb, sim::KeyAsk ask) {
  // Keys typed meanwhile are in the ring already (service): a wait that
  // finds one there takes it.
  if (running_ && ask == sim::KeyAsk::kWait && kb.buffered() == 0) wait_key();
}

// Standard output shows on the simulated screen through DOS's console.
void LiveTerminal::output(char) {}

// The run ends: the terminal first.
void LiveTerminal::exited(uint8_t code) {
  if (running_) finish();
  run_.exited(code);
}

void LiveTerminal::fatal(const std::string& why) {
  if (running_) finish();
  run_.fatal(why);
}

}  // namespace runner
