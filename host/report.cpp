/*
 * Builds the one-line summary of a run from figures already gathered, adding sections from left to
 * right. A run that never started returns early, since its remaining figures were not filled in.
 */
#include "host/report.h"

namespace runner {

namespace {

std::string kb(uint32_t v) { return std::to_string(v) + " KB"; }

}  // namespace

std::string summary_line(const Summary& s) {
  // Ended before the machine started: no figures to give.
  if (!s.started) return s.program + ": exit code none (the program did not start)";
  std::string line = s.program + ": exit code ";
  line += s.exited ? std::to_string(s.exit_code) : std::string("none (the run was cut short)");
  // Tested before the driver's presence, so a missing driver is mentioned only when XMS is to be
  // reported.
  if (!s.xms_shown) {
    // The program made no XMS call: nothing to report.
  } else if (!s.xms) {
    line += " | XMS: no driver";
  } else {
    line += " | XMS before: free " + kb(s.free_before_kb) + ", largest " + kb(s.largest_before_kb);
    line += " | after: free " + kb(s.free_after_kb) + ", largest " + kb(s.largest_after_kb);
    // Entries are joined as "handle 1 64 KB locks 0, handle 2 ..."; an empty list reads "none".
    const auto list = [](const std::vector<sim::XmsHandleInfo>& blocks) {
      std::string l;
      for (const sim::XmsHandleInfo& h : blocks) {
        l += (l.empty() ? "handle " : ", handle ") + std::to_string(h.handle) + " " +
             kb(h.size_kb) + " locks " + std::to_string(h.locks);
      }
      return l.empty() ? std::string("none") : l;
    };
    line += " | left allocated: " + list(s.blocks);
    if (!s.blocks_before.empty()) line += " | allocated before the run: " + list(s.blocks_before);
  }
  line += " | heap blocks still registered: " + std::to_string(s.heap_blocks);
  // A paragraph is 16 bytes. The KB figure rounds up: 6251 paragraphs are 100016 bytes, shown as
  // 98 KB.
  const uint32_t peak = s.peak_paragraphs * 16, program = s.program_paragraphs * 16;
  line += " | conventional memory peak: " + std::to_string(peak) + " bytes (" +
          std::to_string((peak + 1023) / 1024) + " KB) = program block " + std::to_string(program) +
          " + heap " + std::to_string(peak - program);
  return line;
}

}  // namespace runner
