#include "host/program.h"

#include "host/block_figures.h"

namespace runner {

namespace {

// The programs whose EXE always calls the XMS driver (the summary gives
// the XMS outcome even when the run ended before).
const char* const kXmsAlways[] = {"XMSKAPPE.EXE"};

}  // namespace

Program program(const std::string& name, const std::string& exe, int (*main)(int, char**)) {
  Program p;
  p.name = name;
  p.exe = exe;
  p.main = main;
  p.paragraphs = kUnmeasuredParagraphs;
  if (const uint16_t paragraphs = block_figure(exe.c_str())) {
    p.paragraphs = paragraphs;
    p.measured = true;
  }
  for (const char* x : kXmsAlways) p.xms_always = p.xms_always || exe == x;
  return p;
}

}  // namespace runner
