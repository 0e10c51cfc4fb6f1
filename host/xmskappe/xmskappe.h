// XMSKAPPE's part of the runner: its block figure and its program record.
#pragma once

#include <stdint.h>

#include "host/block_figures.h"
#include "host/program.h"

// The tool's own main (xmskappe/main.cpp, compiled under this name).
int xmskappe_main(int argc, char** argv);

namespace runner {

// XMSKAPPE.EXE's own block in paragraphs as its start-up keeps it: PSP,
// code, data, bss and the 8 KiB stack (make size shows the parts).
constexpr uint16_t kToolParagraphs = block_figure("XMSKAPPE.EXE");

// build/xmskappe's program record.
Program xmskappe();

}  // namespace runner
