// The command tail that DOS hands a program at PSP:80h, and the run
// time's start-up that makes argc/argv of it. One implementation for both
// targets: the DOS start-up reads the tail DOS left, the runner of the
// simulated PC writes the tail as DOS's shell would and calls the same
// splitting.
#pragma once

#include <stdint.h>

#include "platform/far_ptr.h"

namespace platform {

// PSP:80h holds a count byte, the text and a carriage return; DOS's shell
// puts at most this many characters there.
constexpr uint16_t kTailOffset = 0x80;
constexpr uint16_t kTailMax = 126;
// Arguments behind argv[0] that the start-up passes; the rest of the tail
// is dropped.
constexpr int kMaxArguments = 31;

// Splits the tail at `tail` (PSP:80h) at blanks and tabs into argv[1..]:
// its text (the count's characters, at most kTailMax, up to a carriage
// return or a zero byte) is copied into `text` (kTailMax + 1 bytes) and
// the arguments point into it; of more than kMaxArguments the rest is
// dropped. argv[0] is the caller's; `argv` holds kMaxArguments + 2
// entries and ends with a null pointer. Returns argc.
int split_command_tail(FarPtr tail, char* text, char** argv);

}  // namespace platform
