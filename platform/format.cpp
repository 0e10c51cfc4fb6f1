// Formatted printing into a bounded buffer and to standard output, and
// number scanning, shared by both targets. Only 32-bit arithmetic: the DOS
// build has no helpers for 64-bit division.
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include "platform/far_ptr.h"
#include "platform/runtime.h"

namespace platform {
namespace {

// Appends to the buffer while there is room for the terminator, and counts
// every character of the whole result. With `out` set the buffer is a
// window instead: each time it is full it goes to `out` and is reused, so
// a result of any length passes through a small buffer.
struct Sink {
  char* buf;
  // Capacity of `buf`. Without `out` one byte of it is kept for the terminator; with `out` all of
  // it carries text.
  size_t size;
  // Characters produced so far, including those that did not fit; this becomes the return value of
  // the print functions.
  size_t len;
  void (*out)(const char* p, uint16_t n);
  // Characters waiting in the window, from 0 to size - 1 between calls; used only with `out` set.
  size_t held;
  void put(char c) {
    if (out != nullptr) {
      // Flushing as soon as the window is full keeps `held` a valid index for the next character.
      buf[held++] = c;
      if (held == size) flush();
    } else if (size != 0 && len < size - 1) {
      buf[len] = c;
    }
    ++len;
  }
  // A zero or negative n adds nothing, so callers may pass width minus length unchecked.
  void pad(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
  void flush() {
    if (held != 0) out(buf, static_cast<uint16_t>(held));
    held = 0;
  }
};

// Digits of v in the given base, least significant first; returns the count.
int digits(uint32_t v, uint32_t base, bool upper, char* out) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  int n = 0;
  // The body runs before the test so that 0 still gives one digit.
  do {
    out[n++] = set[v % base];
    v /= base;
  } while (v != 0);
  return n;
}

// Puts sign, fill and the reversed digits in order. `left` wins over `zero`; zeros go behind the
// sign, spaces before it. For -42 in width 6 with `zero`, rev is "24", fill is 6 - 2 - 1 = 3 and
// the result is "-00042".
void emit_field(Sink& s, const char* sign, const char* rev, int ndig, int width, bool left,
                bool zero) {
  int nsign = sign[0] != 0 ? 1 : 0;
  int fill = width - ndig - nsign;
  if (fill < 0) fill = 0;
  if (left) {
    if (nsign) s.put(sign[0]);
    for (int i = ndig - 1; i >= 0; --i) s.put(rev[i]);
    s.pad(' ', fill);
  } else if (zero) {
    if (nsign) s.put(sign[0]);
    s.pad('0', fill);
    for (int i = ndig - 1; i >= 0; --i) s.put(rev[i]);
  } else {
    s.pad(' ', fill);
    if (nsign) s.put(sign[0]);
    for (int i = ndig - 1; i >= 0; --i) s.put(rev[i]);
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a number at *pp (blanks already skipped); false when no digit.
// Both bases take a sign, as strtol and strtoul do: a negative number is
// the two's complement of its amount, also in hexadecimal ("-1" is FFFFFFFF).
bool scan_number(const char*& p, bool hex, uint32_t* out) {
  const char* q = p;
  bool neg = false;
  if (*q == '-' || *q == '+') {
    neg = *q == '-';
    ++q;
  }
  if (hex && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hex_value(q[2]) >= 0) q += 2;
  uint32_t v = 0;
  int n = 0;
  for (;; ++q, ++n) {
    int d = hex ? hex_value(*q) : (*q >= '0' && *q <= '9' ? *q - '0' : -1);
    if (d < 0) break;
    v = v * (hex ? 16u : 10u) + static_cast<uint32_t>(d);
  }
  if (n == 0) return false;
  *out = neg ? 0u - v : v;
  p = q;
  return true;
}

void format(Sink& s, const char* fmt, va_list ap) {
  for (const char* f = fmt; *f != 0; ++f) {
    if (*f != '%') {
      s.put(*f);
      continue;
    }
    const char* start = f;
    ++f;
    bool left = false, zero = false;
    for (;; ++f) {
      if (*f == '-') {
        left = true;
      } else if (*f == '0') {
        zero = true;
      } else {
        break;
      }
    }
    int width = 0;
    while (*f >= '0' && *f <= '9') {
      if (width < 1000) width = width * 10 + (*f - '0');
      ++f;
    }
    bool is_long = false;
    if (*f == 'l') {
      is_long = true;
      ++f;
    }
    char rev[12];
    switch (*f) {
      case 'd': {
        int32_t v = is_long ? static_cast<int32_t>(va_arg(ap, long))
                            : static_cast<int32_t>(va_arg(ap, int));
        uint32_t mag = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
        int n = digits(mag, 10, false, rev);
        emit_field(s, v < 0 ? "-" : "", rev, n, width, left, zero);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        uint32_t v = is_long ? static_cast<uint32_t>(va_arg(ap, unsigned long))
                             : static_cast<uint32_t>(va_arg(ap, unsigned int));
        int n = digits(v, *f == 'u' ? 10 : 16, *f == 'X', rev);
        emit_field(s, "", rev, n, width, left, zero);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(ap, int));
        if (!left) s.pad(' ', width - 1);
        s.put(c);
        if (left) s.pad(' ', width - 1);
        break;
      }
      case 's': {
        const char* t = va_arg(ap, const char*);
        if (t == nullptr) t = "(null)";
        int n = 0;
        while (t[n] != 0 && n < 0x7FFF) ++n;
        if (!left) s.pad(' ', width - n);
        for (int i = 0; i < n; ++i) s.put(t[i]);
        if (left) s.pad(' ', width - n);
        break;
      }
      case '%': s.put('%'); break;
      default:  // unknown conversion: shown as written
        for (const char* c = start; c <= f && *c != 0; ++c) s.put(*c);
        if (*f == 0) --f;
        break;
    }
  }
}

void to_stdout(const char* p, uint16_t n) { rt_text(FarPtr(p), n); }

}  // namespace

int rt_vsnprintf(char* buf, size_t size, const char* fmt, va_list ap) {
  Sink s = {buf, size, 0, nullptr, 0};
  format(s, fmt, ap);
  // The terminator goes behind the text or, when it was cut, into the last byte. A result of size
  // or more tells the caller that it was cut; size 0 only measures and leaves buf untouched.
  if (size != 0) buf[s.len < size ? s.len : size - 1] = 0;
  return static_cast<int>(s.len);
}

int rt_vprintf(const char* fmt, va_list ap) {
  char window[64];
  Sink s = {window, sizeof window, 0, to_stdout, 0};
  format(s, fmt, ap);
  // Sends the last, partly filled window; without this up to 63 characters would be lost.
  s.flush();
  return static_cast<int>(s.len);
}

int rt_printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = rt_vprintf(fmt, ap);
  va_end(ap);
  return n;
}

int rt_snprintf(char* buf, size_t size, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int n = rt_vsnprintf(buf, size, fmt, ap);
  va_end(ap);
  return n;
}

// Walks format and text together and stops at the first mismatch; the result counts the values
// stored before it.
int rt_sscanf(const char* text, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  int stored = 0;
  const char* p = text;
  for (const char* f = fmt; *f != 0; ++f) {
    // A blank in the format matches any run of blanks in the text, even an empty one.
    if (is_blank(*f)) {
      while (is_blank(*p)) ++p;
      continue;
    }
    if (*f != '%') {
      // At the end of the text *p is 0 and differs from any format character here, so p never
      // passes the terminator.
      if (*p != *f) break;
      ++p;
      continue;
    }
    ++f;
    bool is_long = false;
    if (*f == 'l') {
      is_long = true;
      ++f;
    }
    if (*f == '%') {
      if (*p != '%') break;
      ++p;
      continue;
    }
    char conv = *f;
    // Also ends the scan when the format stops after "%", before the loop could step over its
    // terminator.
    if (conv != 'd' && conv != 'D' && conv != 'X' && conv != 'x') break;
    while (is_blank(*p)) ++p;
    uint32_t v = 0;
    // Fails before an argument is fetched, so the targets of this and later conversions keep their
    // values.
    if (!scan_number(p, conv == 'X' || conv == 'x', &v)) break;
    if (conv == 'D' || (conv == 'd' && is_long)) {
      *va_arg(ap, int32_t*) = static_cast<int32_t>(v);
    } else if (conv == 'd') {
      *va_arg(ap, int*) = static_cast<int>(static_cast<int32_t>(v));
    } else if (is_long) {
      *va_arg(ap, uint32_t*) = v;
    } else {
      *va_arg(ap, unsigned int*) = static_cast<unsigned int>(v);
    }
    ++stored;
  }
  va_end(ap);
  return stored;
}

}  // namespace platform
