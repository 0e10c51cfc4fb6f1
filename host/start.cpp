/*
 * Turns the runner's arguments into a DOS command tail, tells what of it the program will not get,
 * and builds argc/argv from it. The joined line is kept whole beside its cut text, because
 * tail_note finds the lost characters by comparing the two. StartArguments writes only the cut
 * text into the simulated PSP and has the platform's splitter read it back from there, so argv
 * follows that memory, not the host's arguments.
 */
#include "host/start.h"

#include "host/text.h"

namespace runner {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// The arguments the start-up would find in `text`, all of them: blanks and
// tabs between them, a carriage return ending the tail.
std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t end = text.find('\r');
  const size_t n = end == std::string::npos ? text.size() : end;
  while (i < n) {
    while (i < n && blank(text[i])) ++i;
    // Blanks at the end leave no word to start; without this exit an empty one would be added.
    if (i == n) break;
    const size_t from = i;
    while (i < n && !blank(text[i])) ++i;
    words.push_back(text.substr(from, i - from));
  }
  return words;
}

}  // namespace

CommandTail command_tail(const std::vector<std::string>& args) {
  CommandTail t;
  for (size_t i = 0; i < args.size(); ++i) t.line += (i > 0 ? " " : "") + args[i];
  // DOSBox's shell keeps the blanks behind the name and puts one in front
  // when there is none (`XMSKAPPE/a` gives " /a").
  if (!t.line.empty() && t.line[0] != ' ') t.line = ' ' + t.line;
  // The blank put in front counts too: 126 characters of arguments make a line of 127, and the
  // last is cut.
  t.text = t.line.substr(0, platform::kTailMax);
  return t;
}

std::string tail_note(const CommandTail& t) {
  std::string note;
  if (t.line.size() > t.text.size()) {
    note += "the command line behind the program's name has " + std::to_string(t.line.size()) +
            " characters; DOS passes the first " + std::to_string(platform::kTailMax) +
            " and cuts off \"" + shown(t.line.substr(t.text.size())) + "\"\n";
  }
  // Looked for in the cut text, so a carriage return behind the cut is not reported a second time.
  const size_t cr = t.text.find('\r');
  if (cr != std::string::npos) {
    note +=
        "a carriage return in the arguments ends DOS's command tail: the program does not get \"" +
        shown(t.text.substr(cr + 1)) + "\"\n";
  }
  const std::vector<std::string> words = words_of(t.text);
  if (words.size() > static_cast<size_t>(platform::kMaxArguments)) {
    std::string rest;
    for (size_t i = platform::kMaxArguments; i < words.size(); ++i)
      rest += (rest.empty() ? "" : " ") + words[i];
    note += "the DOS start-up passes the first " + std::to_string(platform::kMaxArguments) +
            " of " + std::to_string(words.size()) + " arguments and drops \"" + shown(rest) +
            "\"\n";
  }
  if (!note.empty()) note.pop_back();
  return note;
}

StartArguments::StartArguments(sim::Pc& pc, const std::string& path, const CommandTail& tail)
    : path_(path.begin(), path.end()) {
  path_.push_back('\0');
  const uint16_t psp = pc.dos.psp();
  const uint16_t at = platform::kTailOffset;
  pc.mem.wr8(psp, at, static_cast<uint8_t>(tail.text.size()));
  // A full tail of 126 characters has its carriage return at i = 127, the last byte written.
  for (uint16_t i = 1; i < 0x80; ++i) {
    const size_t k = i - 1u;
    const uint8_t b = k < tail.text.size()    ? static_cast<uint8_t>(tail.text[k])
                      : k == tail.text.size() ? '\r'
                                              : 0;
    pc.mem.wr8(psp, static_cast<uint16_t>(at + i), b);
  }
  argv_[0] = path_.data();
  argc_ = platform::split_command_tail(platform::FarPtr::at(psp, at), text_, argv_);
}

}  // namespace runner
