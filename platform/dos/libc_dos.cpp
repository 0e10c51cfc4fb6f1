// The few C library functions that the compiler and the program call.
// The copies use string instructions on DS/ES (both the data segment).
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* dst, const void* src, size_t n) {
  void* d = dst;
  __asm__ volatile("cld\n\taddr32 rep movsb (%%esi), %%es:(%%edi)"
                   : "+D"(d), "+S"(src), "+c"(n)
                   :
                   : "memory", "cc");
  return dst;
}

void* memmove(void* dst, const void* src, size_t n) {
  uintptr_t d = reinterpret_cast<uintptr_t>(dst), s = reinterpret_cast<uintptr_t>(src);
  if (n == 0 || d == s) return dst;
  if (d < s || d >= s + n) return memcpy(dst, src, n);
  d += n - 1;
  s += n - 1;
  __asm__ volatile("std\n\taddr32 rep movsb (%%esi), %%es:(%%edi)\n\tcld"
                   : "+D"(d), "+S"(s), "+c"(n)
                   :
                   : "memory", "cc");
  return dst;
}

void* memset(void* dst, int v, size_t n) {
  void* d = dst;
  __asm__ volatile("cld\n\taddr32 rep stosb %%al, %%es:(%%edi)"
                   : "+D"(d), "+c"(n)
                   : "a"(v)
                   : "memory", "cc");
  return dst;
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(a);
  const unsigned char* q = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

size_t strlen(const char* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Static objects with destructors register them here; a DOS program ends
// with INT 21h AH=4Ch, so they are never run.
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void __cxa_pure_virtual() {
  for (;;) {
  }
}

}  // extern "C"

// Virtual destructors refer to the sized delete; there is no C++ heap.
void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
