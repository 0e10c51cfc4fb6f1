/*
 * Turns what a user writes for keys, as a list on the command line or as a file, into 16-bit key
 * words. parse_key_option picks the route by a leading @: parse_keys splits a comma list and gives
 * each item to parse_key, while read_key_file loads the file through read_whole and has
 * rec::parse_keys read its hexadecimal words. The two routes have different syntax, so names such
 * as Enter work in the list only. Failures come back as false with a message in *error, except in
 * parse_key, whose caller words it.
 */
#include "host/keys.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/cp437.h"
#include "host/screen_record.h"
#include "host/signals.h"
#include "host/text.h"
#include "platform/sim/keyboard.h"

namespace runner {

namespace {

// Named keys, lower case.
struct NamedKey {
  const char* name;
  // Character code in the low byte, scan code in the high byte: 332Ch is scan code 33h with 2Ch,
  // the comma.
  uint16_t key;
};
// A modifier with anything longer than one letter or digit needs its own entry here, because the
// general Ctrl and Alt rules in parse_key take a single character.
const NamedKey kNamedKeys[] = {
    {"enter", sim::key::enter},
    {"return", sim::key::enter},
    {"esc", sim::key::esc},
    {"escape", sim::key::esc},
    {"tab", sim::key::tab},
    {"shift+tab", sim::key::shift_tab},
    {"backspace", sim::key::backspace},
    {"space", sim::key::space},
    {"comma", 0x332C},  // ',' on the US layout
    {"ctrl+enter", sim::key::ctrl_enter},
    {"f1", sim::key::f1},
    {"f2", sim::key::f2},
    {"f3", sim::key::f3},
    {"f4", sim::key::f4},
    {"f5", sim::key::f5},
    {"f6", sim::key::f6},
    {"f7", sim::key::f7},
    {"f8", sim::key::f8},
    {"f9", sim::key::f9},
    {"f10", sim::key::f10},
    {"f11", sim::key::f11},
    {"f12", sim::key::f12},
    {"home", sim::key::home},
    {"end", sim::key::end},
    {"pgup", sim::key::pgup},
    {"pgdn", sim::key::pgdn},
    {"up", sim::key::up},
    {"down", sim::key::down},
    {"left", sim::key::left},
    {"right", sim::key::right},
    {"ins", sim::key::ins},
    {"del", sim::key::del},
    {"alt+home", sim::key::alt_home},
    {"alt+end", sim::key::alt_end},
    {"alt+pgup", sim::key::alt_pgup},
    {"alt+pgdn", sim::key::alt_pgdn},
    {"alt+up", sim::key::alt_up},
    {"alt+down", sim::key::alt_down},
    {"alt+left", sim::key::alt_left},
    {"alt+right", sim::key::alt_right},
    {"alt+ins", sim::key::alt_ins},
    {"alt+del", sim::key::alt_del},
    {"ctrl+home", sim::key::ctrl_home},
    {"ctrl+end", sim::key::ctrl_end},
    {"ctrl+pgup", sim::key::ctrl_pgup},
    {"ctrl+pgdn", sim::key::ctrl_pgdn},
    {"ctrl+left", sim::key::ctrl_left},
    {"ctrl+right", sim::key::ctrl_right},
};

}  // namespace

bool parse_key(const std::string& text, uint16_t* key) {
  if (text.empty()) return false;
  if (text.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // A lone byte from 80h up is refused; a code page 437 character arrives as UTF-8 of two or
    // more bytes and is matched at the end.
    if (c < 0x20 || c >= 0x7F) return false;
    *key = sim::key::ch(static_cast<char>(c));
    return true;
  }
  // The prefix settles it: a malformed number fails here and is not tried as a name. A single "0"
  // was already taken as a character.
  if (starts_with(text, "0x") || starts_with(text, "0X")) return parse_hex16(text, key);
  const std::string l = lower(text);
  for (const NamedKey& k : kNamedKeys) {
    if (l == k.name) {
      *key = k.key;
      return true;
    }
  }
  // Ctrl with a letter, Alt with a letter or digit.
  if (l.size() == 6 && starts_with(l, "ctrl+") && l[5] >= 'a' && l[5] <= 'z') {
    *key = sim::key::ctrl(l[5]);
    return true;
  }
  if (l.size() == 5 && starts_with(l, "alt+") &&
      ((l[4] >= 'a' && l[4] <= 'z') || (l[4] >= '0' && l[4] <= '9'))) {
    *key = sim::key::alt(l[4]);
    return true;
  }
  // One code page 437 character above 7Fh, typed through its Alt-number.
  for (int c = 0x80; c < 0x100; ++c) {
    // Compares the text as typed, not the lowered copy, so case counts: "ä" gives 0084h and "Ä"
    // gives 008Eh.
    if (text == cp437_utf8_of(static_cast<uint8_t>(c))) {
      *key = static_cast<uint16_t>(c);
      return true;
    }
  }
  return false;
}

// An empty list is valid and means no keys. On failure *keys still holds the items before the bad
// one.
bool parse_keys(const std::string& list, std::vector<uint16_t>* keys, std::string* error) {
  keys->clear();
  if (list.empty()) return true;
  size_t pos = 0;
  for (;;) {
    const size_t comma = list.find(',', pos);
    const std::string item =
        list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint16_t k = 0;
    if (item.empty()) {
      *error = "an empty key in the list (a comma is typed as Comma)";
      return false;
    }
    if (!parse_key(item, &k)) {
      *error = "\"" + shown(item) +
               "\" is not a key (a character, a name such as Enter, Esc, F1, Alt+End, "
               "Ctrl+A, or a key word such as 0x4B00)";
      return false;
    }
    keys->push_back(k);
    if (comma == std::string::npos) break;
    // After a trailing comma pos equals the list's length, which substr accepts; the item is then
    // empty and "a," is refused like "a,,b".
    pos = comma + 1;
  }
  return true;
}

namespace {

// The whole of `path`, up to one byte beyond kMaxKeyFileBytes; false with
// errno's value in *why. A FIFO without a writer (or a terminal) is waited
// on with the ending signals let through only inside the wait (ppoll), so
// that one that came before the wait ends it as well as one during it
// (the caller sees stop_signal()); a blocking open would wait on.
bool read_whole(const std::string& path, std::string* text, int* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *why = errno;
    return false;
  }
  struct stat st;
  // Regular files and directories need no waiting and go straight to read.
  const bool wait = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
  sigset_t ending, old;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  // Blocked before stop_signal() is first asked, so no ending signal can slip in between that
  // check and the wait.
  sigprocmask(SIG_BLOCK, &ending, &old);
  bool ok = true;
  char buf[4096];
  while (text->size() <= kMaxKeyFileBytes) {
    if (wait) {
      if (stop_signal() != 0) {
        ok = false;
        *why = EINTR;
        break;
      }
      pollfd p = {fd, POLLIN, 0};
      if (ppoll(&p, 1, nullptr, &old) < 0) {
        // Back to the top, where stop_signal() tells an ending signal from any other interruption.
        if (errno == EINTR) continue;
        ok = false;
        *why = errno;
        break;
      }
    }
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      text->append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;  // the end, or the writer has gone
    } else if (errno != EAGAIN && errno != EINTR) {
      ok = false;
      *why = errno;
      break;
    }
  }
  // Every way out of the loop passes here, so the caller's signal mask is restored on failure too.
  sigprocmask(SIG_SETMASK, &old, nullptr);
  close(fd);
  return ok;
}

}  // namespace

bool read_key_file(const std::string& path, std::vector<uint16_t>* keys, std::string* error) {
  const std::string what = shown(path) + ": ";
  std::string text;
  int why = 0;
  if (!read_whole(path, &text, &why)) {
    // A directory opens, and its read says what it is (EISDIR).
    *error = what + strerror(why);
    return false;
  }
  if (text.size() > kMaxKeyFileBytes) {
    *error = what + "more than " + std::to_string(kMaxKeyFileBytes) + " bytes";
    return false;
  }
  std::vector<uint16_t> words(kMaxScriptKeys);
  uint16_t bad = 0;
  // Both limits must fit in 16 bits for these casts; the size check above has to stay ahead of
  // them.
  const int k = rec::parse_keys(text.data(), static_cast<uint16_t>(text.size()), words.data(),
                                static_cast<uint16_t>(kMaxScriptKeys), &bad);
  if (k < 0) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < bad; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    size_t end = bad;
    bool word = true;  // 1 to 4 hexadecimal digits: refused only for being one too many
    // Quotes at most 20 characters of the offending word, stopping at a blank, a line end, a
    // semicolon or 1Ah.
    while (end < text.size() && end - bad < 20 && text[end] != ' ' && text[end] != '\t' &&
           text[end] != '\r' && text[end] != '\n' && text[end] != ';' && text[end] != 0x1A) {
      word = word && rec::hex_digit(text[end]) >= 0;
      ++end;
    }
    word = word && end > bad && end - bad <= 4;
    const std::string at = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (word) {
      *error = what + "more than " + std::to_string(kMaxScriptKeys) + " keys (the next one at " +
               at + ")";
    } else {
      *error = what + at + ": \"" + shown(text.substr(bad, end - bad)) +
               "\" is not a key word (1 to 4 hexadecimal digits)";
    }
    return false;
  }
  // *keys is replaced only once the whole file has parsed; a failure leaves it as it was.
  words.resize(static_cast<size_t>(k));
  *keys = words;
  return true;
}

// A leading @ always means a file, so the character @ can be typed as a key only after the first
// item, as in "a,@".
bool parse_key_option(const std::string& value, std::vector<uint16_t>* keys, std::string* error) {
  if (!value.empty() && value[0] == '@') {
    if (value.size() == 1) {
      *error = "@ needs a key file: @FILE";
      return false;
    }
    return read_key_file(value.substr(1), keys, error);
  }
  return parse_keys(value, keys, error);
}

}  // namespace runner
