#include "host/program.h"

#include "host/xmskappe/xmskappe.h"

namespace runner {

namespace {

struct Known {
  const char* exe;
  uint16_t paragraphs;
  bool xms_always;
};

// Each program's own block as its EXE's header gives it (16 + SS + SP / 16
// rounded up). They follow the EXEs, which change with the library: the
// DOSBox harness (tests/dos/run_tests.sh) checks every figure against its
// EXE and names the value while they differ.
const Known kKnown[] = {
    {"XMSKAPPE.EXE", kToolParagraphs, true},
    {"ABMENU.EXE", 0x1422, false},
    {"ABDEMO.EXE", 0x10B2, false},
    {"DOSINFO.EXE", 0x05D5, false},
    {"HELLOBOX.EXE", 0x0E2C, false},
    {"MENUS.EXE", 0x0FE0, false},
};

}  // namespace

Program program(const std::string& name, const std::string& exe, int (*main)(int, char**)) {
  Program p;
  p.name = name;
  p.exe = exe;
  p.main = main;
  p.paragraphs = kUnmeasuredParagraphs;
  for (const Known& k : kKnown) {
    if (exe == k.exe) {
      p.paragraphs = k.paragraphs;
      p.measured = true;
      p.xms_always = k.xms_always;
    }
  }
  return p;
}

}  // namespace runner
