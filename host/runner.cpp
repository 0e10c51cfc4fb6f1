// build/xmskappe: the tool on the simulated PC.
//   xmskappe [machine options] [--] [tool arguments]
#include <iostream>
#include <string>
#include <vector>

#include "host/run.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return runner::run_command_line(args, std::cout, std::cerr);
}
