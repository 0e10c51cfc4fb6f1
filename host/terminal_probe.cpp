// Whether the terminal can show the screen; apart, because <term.h> defines its
// capabilities as macros (columns, lines, ...).
#include "host/terminal_screen.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <stdlib.h>
#include <term.h>

namespace runner {

std::string terminal_unfit() {
  const char* t = getenv("TERM");
  const std::string name = t != nullptr ? t : "";
  if (name.empty()) return "TERM is not set";
  TERMINAL* before = cur_term;
  int err = 0;
  if (setupterm(nullptr, 1, &err) != OK) return "TERM=" + name + " is not known to terminfo";
  const char* cup = tigetstr("cup");
  const bool addressing =
      cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
  del_curterm(set_curterm(before));
  if (!addressing) return "TERM=" + name + " has no cursor addressing";
  return "";
}

}  // namespace runner
