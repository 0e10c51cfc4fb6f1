// The program's start on the simulated PC as on DOS: the runner's program
// arguments become the command tail that DOS's shell leaves at PSP:80h
// (at most 126 characters), and the run time's start-up splits it into
// argc/argv (platform/command_tail.h, the DOS start-up's own splitting).
#pragma once

#include <string>
#include <vector>

#include "platform/command_tail.h"
#include "platform/sim/pc.h"

namespace runner {

// The command line behind the program's name as DOSBox's shell hands it
// on: the arguments joined by one blank, a blank in front (none when the
// first begins with one), cut after platform::kTailMax characters.
struct CommandTail {
  std::string line;  // the whole line
  std::string text;  // what DOS puts at PSP:81h: line's first kTailMax characters
};
CommandTail command_tail(const std::vector<std::string>& args);

// What of the command line the program does not get, in lines for
// standard error ("" = it gets all): the characters DOS cuts off behind
// the 126th, those behind a carriage return (it ends the tail), the
// arguments the start-up drops behind the 31st.
std::string tail_note(const CommandTail& t);

// The program's argc/argv: `tail` written at PSP:80h of `pc` (count byte,
// text, carriage return, zeros behind it) and split there by the
// start-up's code. argv[0] is `path`. Pre: `pc` is the installed machine.
class StartArguments {
 public:
  StartArguments(sim::Pc& pc, const std::string& path, const CommandTail& tail);
  StartArguments(const StartArguments&) = delete;
  StartArguments& operator=(const StartArguments&) = delete;
  int argc() const { return argc_; }
  char** argv() { return argv_; }

 private:
  std::vector<char> path_;
  char text_[platform::kTailMax + 1] = {};
  char* argv_[platform::kMaxArguments + 2] = {};
  int argc_ = 0;
};

}  // namespace runner
