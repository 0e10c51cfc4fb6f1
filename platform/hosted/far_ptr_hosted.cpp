// Block moves and fills of the hosted far pointer, on host addresses.
#include <string.h>

#include "platform/hosted/host_memory.h"

namespace platform {

void far_copy(FarPtr dst, FarPtr src, uint16_t n) {
  if (n != 0) memmove(host_addr(dst), host_addr(src), n);
}

void far_fill(FarPtr dst, uint8_t v, uint16_t n) {
  if (n != 0) memset(host_addr(dst), v, n);
}

void far_fill16(FarPtr dst, uint16_t v, uint16_t count) {
  uint8_t* p = host_addr(dst);
  for (uint16_t i = 0; i < count; ++i) {
    p[2 * i] = static_cast<uint8_t>(v);
    p[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
}

void far_cells(FarPtr dst, FarPtr src, uint16_t n, uint8_t attr) {
  if (n == 0) return;
  uint8_t* d = host_addr(dst);
  const uint8_t* s = host_addr(src);
  for (uint16_t i = 0; i < n; ++i) {
    d[2 * i] = s[i];
    d[2 * i + 1] = attr;
  }
}

void far_copy_paras(uint16_t dst_seg, uint16_t src_seg, uint16_t paras) {
  if (paras == 0) return;
  memmove(host_addr(FarPtr::at(dst_seg, 0)), host_addr(FarPtr::at(src_seg, 0)),
          static_cast<uint32_t>(paras) << 4);
}

}  // namespace platform
