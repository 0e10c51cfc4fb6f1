// Whether terminfo knows the terminal; apart, because <term.h> defines its
// capabilities as macros (columns, lines, ...).
#include "platform/hosted/runner/terminal_screen.h"

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace runner {

bool terminal_known() {
  TERMINAL* before = cur_term;
  int err = 0;
  if (setupterm(nullptr, 1, &err) != OK) return false;
  del_curterm(set_curterm(before));
  return true;
}

}  // namespace runner
