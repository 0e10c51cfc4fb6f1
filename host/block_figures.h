// Each program's own block in paragraphs as its DOS start-up keeps it: PSP,
// code, data, bss and stack, from its EXE's MZ header (16 + SS + SP / 16
// rounded up). Written by `make block-figures` (tools/block-figures) from
// the DOS build; the DOSBox harness checks every figure against its EXE.
#pragma once

#include <stdint.h>

namespace runner {

struct BlockFigure {
  const char* exe;
  uint16_t paragraphs;
};

// clang-format off
constexpr BlockFigure kBlockFigures[] = {
    {"XMSKAPPE.EXE", 0x0ED3},
    {"ABMENU.EXE", 0x1441},
    {"ABDEMO.EXE", 0x10B8},
    {"DOSINFO.EXE", 0x05D8},
    {"HELLOBOX.EXE", 0x0E34},
    {"MENUS.EXE", 0x0FE7},
};
// clang-format on

constexpr uint16_t block_figure(const char* exe) {
  for (const BlockFigure& f : kBlockFigures) {
    const char* a = f.exe;
    const char* b = exe;
    while (*a != 0 && *a == *b) ++a, ++b;
    if (*a == *b) return f.paragraphs;
  }
  return 0;
}

}  // namespace runner
