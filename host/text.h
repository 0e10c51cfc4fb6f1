// Texts of the runner's messages: what they quote from the command line or
// the file system shown in printable characters only.
#pragma once

#include <stdint.h>

#include <string>

namespace runner {

// `s` for a message: every byte that is not part of a printable UTF-8
// character (control characters, invalid sequences, invisible marks) as
// \xNN.
std::string printable(const std::string& s);
// The same, cut after 60 characters ("..." then), so that a message that
// quotes an argument stays one readable line.
std::string shown(const std::string& s);

bool starts_with(const std::string& s, const char* prefix);
std::string lower(std::string s);

// 1..4 hexadecimal digits, with or without 0x before them.
bool parse_hex16(const std::string& text, uint16_t* out);

}  // namespace runner
