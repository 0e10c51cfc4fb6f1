// Keys for a scripted run: a list on the command line (--keys=Enter,a,F1)
// or a key file in the recorder's format (--keys=@FILE: hexadecimal BIOS
// key words separated by blanks or line ends, ';' to the end of a line a
// comment, as tests/dos/*.key and REC.EXE read them).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace runner {

// One key: a character (UTF-8 of a code page 437 character), a name
// (Enter, Esc, F1, Alt+End, Ctrl+A, ...; case does not matter) or a key
// word 0xNNNN. False when it is none of these.
bool parse_key(const std::string& text, uint16_t* key);
// A comma-separated list of keys (empty: none).
bool parse_keys(const std::string& list, std::vector<uint16_t>* keys, std::string* error);
// The key words of a key file; false with a message naming the file and,
// for a word that is none, its line and column.
bool read_key_file(const std::string& path, std::vector<uint16_t>* keys, std::string* error);
// "@FILE" a key file, anything else a list.
bool parse_key_option(const std::string& value, std::vector<uint16_t>* keys, std::string* error);

// At most this many keys in a key file (and bytes in it).
constexpr size_t kMaxScriptKeys = 16384;
constexpr size_t kMaxKeyFileBytes = 0xFFFF;

}  // namespace runner
