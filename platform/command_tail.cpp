/*
 * Copies the tail into the caller's buffer, then cuts it up in place, blanks becoming the zero
 * bytes that end arguments.
 */
#include "platform/command_tail.h"

namespace platform {

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

int split_command_tail(FarPtr tail, char* text, char** argv) {
  uint16_t len = tail.get8(0);
  // The count byte can say up to 255, but text has room for 126 characters and the zero.
  if (len > kTailMax) len = kTailMax;
  uint16_t n = 0;
  for (uint16_t i = 0; i < len; ++i) {
    char c = static_cast<char>(tail.get8(static_cast<uint16_t>(1 + i)));
    if (c == '\r' || c == 0) break;
    text[n++] = c;
  }
  text[n] = 0;

  int argc = 1;
  char* p = text;
  while (argc <= kMaxArguments) {
    while (blank(*p)) *p++ = 0;
    if (*p == 0) break;
    argv[argc++] = p;
    while (*p != 0 && !blank(*p)) ++p;
  }
  *p = 0;  // the last argument ends at its blank; what follows is dropped
  // After 31 arguments argc is 32, the last of argv's 33 entries.
  argv[argc] = nullptr;
  return argc;
}

}  // namespace platform
