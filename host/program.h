// The program a runner runs: a DOS program's own main, built for the
// simulated PC (xk_add_program in CMake builds one runner around it).
#pragma once

#include <stdint.h>

#include <string>

namespace runner {

struct Program {
  std::string name;  // "abmenu": messages, --help, the summary line
  std::string exe;   // "ABMENU.EXE": its DOS file, argv[0] as C:\ABMENU.EXE
  int (*main)(int, char**) = nullptr;
  // Its own block in paragraphs as its DOS start-up keeps it: PSP, code,
  // data, bss and stack, as its EXE's header gives them (SS and SP).
  uint16_t paragraphs = 0;
  bool measured = false;    // the block figure is the EXE's (host/block_figures.h)
  bool xms_always = false;  // the summary reports XMS even when the program made no call
};

// A program whose block figure is not in the table: a small-model program
// at its largest (PSP, 64 KiB of code, 64 KiB of data and stack).
constexpr uint16_t kUnmeasuredParagraphs = 0x0010 + 0x1000 + 0x1000;

// The record of a program: name, DOS file, main, and the figures of the
// table of block figures (an EXE not in it gets kUnmeasuredParagraphs).
Program program(const std::string& name, const std::string& exe, int (*main)(int, char**));

}  // namespace runner
