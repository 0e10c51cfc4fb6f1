// XMSKAPPE's part of the runner: its block figure.
#pragma once

#include <stdint.h>

#include "host/block_figures.h"

namespace runner {

// XMSKAPPE.EXE's own block in paragraphs as its start-up keeps it: PSP,
// code, data, bss and the 8 KiB stack (make size shows the parts).
constexpr uint16_t kToolParagraphs = block_figure("XMSKAPPE.EXE");

}  // namespace runner
