#include "platform/sim/xms.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/sim/pc.h"

namespace sim {

namespace {
constexpr const char* kStateMagic = "SIMXMS";
constexpr unsigned kStateVersion = 1;

uint32_t cap32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }
uint16_t cap16(uint32_t v) { return v > 0xFFFFu ? 0xFFFFu : static_cast<uint16_t>(v); }

// A decimal number that fits 32 bits, nothing else.
bool parse_u32(const std::string& s, uint32_t* out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}
}  // namespace

XmsDriver::XmsDriver(Memory& mem, const XmsProfile& p) : mem_(mem), profile_(p) {
  if (profile_.handles < 2) profile_.handles = 2;
  table_.assign(profile_.handles, Handle());

  if (profile_.layout.empty()) {
    total_kb_ = profile_.free_kb;
  } else {
    uint64_t offset = 0;
    uint16_t next_handle = 1;
    for (const XmsExtent& e : profile_.layout) {
      const uint32_t kb = static_cast<uint32_t>(std::min<uint64_t>(e.kb, 0xFFFFFFFFu - offset));
      if (e.allocated && next_handle < table_.size()) {
        Handle& h = table_[next_handle++];
        h.used = true;
        h.offset_kb = static_cast<uint32_t>(offset);
        h.size_kb = kb;
        h.locks = e.locks;
      }
      offset += kb;
    }
    total_kb_ = static_cast<uint32_t>(offset);
  }

  if (!profile_.state_file.empty()) {
    FILE* f = fopen(profile_.state_file.c_str(), "r");
    if (f) {
      fclose(f);
      persist_ = load(profile_.state_file, &state_error_);
    } else if (errno == ENOENT) {
      persist_ = true;  // first run on this "PC": the file appears with the first change
    } else {
      state_error_ = profile_.state_file + ": " + strerror(errno);
    }
  }
}

void XmsDriver::multiplex(platform::CpuRegs& r) {
  if (!profile_.installed) return;
  if (r.ax() == 0x4300) {
    r.set_al(0x80);
  } else if (r.ax() == 0x4310) {
    r.es = static_cast<uint16_t>(addr::kXmsEntry >> 16);
    r.set_bx(static_cast<uint16_t>(addr::kXmsEntry));
  }
}

bool XmsDriver::valid(uint16_t handle) const {
  return handle != 0 && handle < table_.size() && table_[handle].used;
}

uint16_t XmsDriver::free_handles() const {
  uint16_t n = 0;
  for (size_t i = 1; i < table_.size(); ++i) n += table_[i].used ? 0 : 1;
  return n;
}

uint32_t XmsDriver::linear_of(uint32_t offset_kb) const {
  // Beyond 4 GiB the address does not fit DX:BX; it wraps as a 32-bit value.
  return static_cast<uint32_t>(kBase + static_cast<uint64_t>(offset_kb) * 1024);
}

std::vector<XmsDriver::Gap> XmsDriver::gaps() const {
  std::vector<std::pair<uint32_t, uint32_t>> used;  // offset, size
  for (size_t i = 1; i < table_.size(); ++i) {
    if (table_[i].used && table_[i].size_kb > 0) used.emplace_back(table_[i].offset_kb, table_[i].size_kb);
  }
  std::sort(used.begin(), used.end());
  std::vector<Gap> out;
  uint64_t pos = 0;
  for (const auto& u : used) {
    if (u.first > pos) out.push_back(Gap{static_cast<uint32_t>(pos), static_cast<uint32_t>(u.first - pos)});
    pos = std::max<uint64_t>(pos, static_cast<uint64_t>(u.first) + u.second);
  }
  if (pos < total_kb_) out.push_back(Gap{static_cast<uint32_t>(pos), static_cast<uint32_t>(total_kb_ - pos)});
  return out;
}

const XmsDriver::Gap* XmsDriver::fit(const std::vector<Gap>& free, uint32_t kb) const {
  const Gap* best = nullptr;
  for (const Gap& g : free) {
    if (g.size_kb < kb) continue;
    if (profile_.placement == XmsPlacement::kFirstFit) return &g;  // gaps are in address order
    if (!best || g.size_kb < best->size_kb) best = &g;
  }
  return best;
}

std::vector<std::pair<uint32_t, uint32_t>> XmsDriver::free_list() const {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Gap& g : gaps()) out.emplace_back(g.offset_kb, g.size_kb);
  return out;
}

uint32_t XmsDriver::total_kb() const { return total_kb_; }

uint32_t XmsDriver::free_kb() const {
  uint64_t sum = 0;
  for (const Gap& g : gaps()) sum += g.size_kb;
  return cap32(sum);
}

uint32_t XmsDriver::largest_kb() const {
  uint32_t best = 0;
  for (const Gap& g : gaps()) best = std::max(best, g.size_kb);
  return best;
}

std::vector<XmsHandleInfo> XmsDriver::handle_list() const {
  std::vector<XmsHandleInfo> out;
  for (size_t i = 1; i < table_.size(); ++i) {
    const Handle& h = table_[i];
    if (h.used) {
      out.push_back(XmsHandleInfo{static_cast<uint16_t>(i), h.offset_kb, h.size_kb, h.locks,
                                  linear_of(h.offset_kb)});
    }
  }
  return out;
}

uint8_t XmsDriver::allocate(uint32_t kb, uint16_t* handle) {
  size_t index = 1;
  while (index < table_.size() && table_[index].used) ++index;
  if (index >= table_.size()) return kOutOfHandles;

  const std::vector<Gap> free = gaps();
  uint32_t offset = 0;
  if (kb == 0) {
    // A block of 0 KB takes a handle and no memory; it sits where the next
    // free memory starts.
    offset = free.empty() ? total_kb_ : free.front().offset_kb;
  } else {
    const Gap* g = fit(free, kb);
    if (!g) return kOutOfMemory;
    offset = g->offset_kb;
  }
  Handle& h = table_[index];
  h.used = true;
  h.offset_kb = offset;
  h.size_kb = kb;
  h.locks = 0;
  *handle = static_cast<uint16_t>(index);
  return 0;
}

uint8_t XmsDriver::release(uint16_t handle) {
  if (!valid(handle)) return kInvalidHandle;
  if (table_[handle].locks) return kLocked;
  table_[handle] = Handle();
  return 0;
}

uint8_t XmsDriver::lock(uint16_t handle, uint32_t* linear) {
  if (!valid(handle)) return kInvalidHandle;
  if (table_[handle].locks == 0xFF) return kLockOverflow;
  ++table_[handle].locks;
  *linear = linear_of(table_[handle].offset_kb);
  return 0;
}

uint8_t XmsDriver::unlock(uint16_t handle) {
  if (!valid(handle)) return kInvalidHandle;
  if (table_[handle].locks == 0) return kNotLocked;
  --table_[handle].locks;
  return 0;
}

uint8_t XmsDriver::resize(uint16_t handle, uint32_t kb) {
  if (!valid(handle)) return kInvalidHandle;
  Handle& h = table_[handle];
  if (h.locks) return kLocked;
  const Handle old = h;
  // Shrink or grow in place when the memory behind the block is free,
  // otherwise move the (unlocked) block where an allocation would go.
  h.size_kb = 0;
  const std::vector<Gap> free = gaps();
  for (const Gap& g : free) {
    if (g.offset_kb <= old.offset_kb && static_cast<uint64_t>(old.offset_kb) + kb <=
                                            static_cast<uint64_t>(g.offset_kb) + g.size_kb) {
      h.size_kb = kb;
      return 0;
    }
  }
  const Gap* best = fit(free, kb);
  if (!best) {
    h = old;
    return kOutOfMemory;
  }
  h.offset_kb = best->offset_kb;
  h.size_kb = kb;
  return 0;
}

void XmsDriver::changed() {
  if (!persist_) return;
  std::string err;
  if (!save(profile_.state_file, &err)) {
    state_error_ = err;
    persist_ = false;
  }
}

void XmsDriver::call(platform::CpuRegs& r) {
  const uint8_t fn = r.ah();
  const uint32_t n = ++counts_[fn];
  XmsCall entry{fn, r.edx, 0, 0, 0, false};
  for (const XmsFault& f : profile_.faults) {
    if (f.function == fn && f.at == n) {
      entry.injected = true;
      const uint8_t code = f.code ? f.code
                           : (fn == 0x09 || fn == 0x89) ? kOutOfMemory
                           : fn == 0x0C                 ? kLockOverflow
                                                        : kInvalidHandle;
      r.set_ax(0);
      r.set_bl(code);
      break;
    }
  }
  if (!entry.injected) dispatch(r);
  entry.ax_out = r.ax();
  entry.bl_out = r.bl();
  entry.edx_out = r.edx;
  if (log_.size() < kLogMax) log_.push_back(entry);
}

void XmsDriver::dispatch(platform::CpuRegs& r) {
  const uint8_t fn = r.ah();
  auto result = [&r](uint8_t code) {
    r.set_ax(code == 0 ? 1 : 0);
    r.set_bl(code);
  };

  if (!profile_.installed || (fn >= 0x80 && profile_.version < 0x0300)) {
    result(kNotImplemented);
    return;
  }

  switch (fn) {
    case 0x00:
      r.set_ax(profile_.version);
      r.set_bx(profile_.revision);
      r.set_dx(profile_.hma ? 1 : 0);
      break;
    case 0x01:  // request HMA: DOS=HIGH has it
      result(profile_.hma ? kHmaInUse : 0x90);
      break;
    case 0x02:  // release HMA
      result(profile_.hma ? kHmaNotAllocated : 0x90);
      break;
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:  // A20 on/off: the line stays on, as it must for DOS=HIGH
      result(0);
      break;
    case 0x07:  // query A20
      r.set_ax(1);
      r.set_bl(0);
      break;
    case 0x08: {
      const uint32_t total = free_kb();
      r.eax = cap16(largest_kb());
      r.edx = cap16(total);
      r.set_bl(total ? 0 : kOutOfMemory);
      break;
    }
    case 0x88: {
      const uint32_t total = free_kb();
      r.eax = largest_kb();
      r.edx = total;
      r.ecx = cap32(kBase - 1 + static_cast<uint64_t>(total_kb_) * 1024);
      r.set_bl(total ? 0 : kOutOfMemory);
      break;
    }
    case 0x09:
    case 0x89: {
      uint16_t handle = 0;
      const uint8_t code = allocate(fn == 0x09 ? r.dx() : r.edx, &handle);
      result(code);
      r.set_dx(handle);
      if (!code) changed();
      break;
    }
    case 0x0A: {
      const uint8_t code = release(r.dx());
      result(code);
      if (!code) changed();
      break;
    }
    case 0x0C: {
      uint32_t linear = 0;
      const uint8_t code = lock(r.dx(), &linear);
      result(code);
      if (!code) {
        r.set_dx(static_cast<uint16_t>(linear >> 16));
        r.set_bx(static_cast<uint16_t>(linear));
        changed();
      }
      break;
    }
    case 0x0D: {
      const uint8_t code = unlock(r.dx());
      result(code);
      if (!code) changed();
      break;
    }
    case 0x0E:
    case 0x8E: {
      const uint16_t handle = r.dx();
      if (!valid(handle)) {
        result(kInvalidHandle);
        break;
      }
      const Handle& h = table_[handle];
      r.set_ax(1);
      r.set_bh(h.locks);
      if (fn == 0x0E) {
        r.set_bl(static_cast<uint8_t>(std::min<uint16_t>(free_handles(), 0xFF)));
        r.edx = h.size_kb & 0xFFFF;  // DOSBox: the low word of the size
      } else {
        r.set_cx(free_handles());
        r.edx = h.size_kb;
      }
      break;
    }
    case 0x0F:
    case 0x8F: {
      const uint8_t code = resize(r.dx(), fn == 0x0F ? r.bx() : r.ebx);
      result(code);
      if (!code) changed();
      break;
    }
    default:  // 0Bh move, UMBs and everything unknown
      result(kNotImplemented);
      break;
  }
}

bool XmsDriver::save(const std::string& path, std::string* error) const {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) {
      *error = tmp + ": cannot write";
      return false;
    }
    out << kStateMagic << ' ' << kStateVersion << '\n';
    out << "extended_kb " << total_kb_ << '\n';
    for (const XmsHandleInfo& h : handle_list()) {
      out << "handle " << h.handle << ' ' << h.offset_kb << ' ' << h.size_kb << ' '
          << static_cast<unsigned>(h.locks) << '\n';
    }
    out.flush();
    if (!out) {
      *error = tmp + ": write failed";
      return false;
    }
  }
  if (rename(tmp.c_str(), path.c_str()) != 0) {
    *error = path + ": " + strerror(errno);
    remove(tmp.c_str());
    return false;
  }
  return true;
}

bool XmsDriver::load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = path + ": cannot read";
    return false;
  }
  auto fail = [&](int line, const std::string& why) {
    *error = path + ":" + std::to_string(line) + ": " + why;
    return false;
  };

  std::vector<Handle> table(table_.size());
  uint32_t total = 0;
  bool have_magic = false, have_total = false;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) continue;
    if (!have_magic) {
      uint32_t version = 0;
      if (w.size() != 2 || w[0] != kStateMagic || !parse_u32(w[1], &version)) {
        return fail(n, std::string("not an XMS state file (expected \"") + kStateMagic + " " +
                           std::to_string(kStateVersion) + "\")");
      }
      if (version != kStateVersion) return fail(n, "unsupported version " + w[1]);
      have_magic = true;
    } else if (!have_total) {
      if (w.size() != 2 || w[0] != "extended_kb" || !parse_u32(w[1], &total)) {
        return fail(n, "expected \"extended_kb <KB>\"");
      }
      have_total = true;
    } else {
      uint32_t handle = 0, offset = 0, size = 0, locks = 0;
      if (w.size() != 5 || w[0] != "handle" || !parse_u32(w[1], &handle) ||
          !parse_u32(w[2], &offset) || !parse_u32(w[3], &size) || !parse_u32(w[4], &locks)) {
        return fail(n, "expected \"handle <number> <offset KB> <size KB> <lock count>\"");
      }
      if (handle == 0 || handle >= table.size()) {
        return fail(n, "handle " + w[1] + " outside 1.." + std::to_string(table.size() - 1));
      }
      if (table[handle].used) return fail(n, "handle " + w[1] + " given twice");
      if (locks > 0xFF) return fail(n, "lock count " + w[4] + " above 255");
      if (static_cast<uint64_t>(offset) + size > total) {
        return fail(n, "block of handle " + w[1] + " ends beyond extended memory");
      }
      for (size_t i = 1; i < table.size(); ++i) {
        const Handle& o = table[i];
        if (o.used && size > 0 && o.size_kb > 0 && offset < static_cast<uint64_t>(o.offset_kb) + o.size_kb &&
            o.offset_kb < static_cast<uint64_t>(offset) + size) {
          return fail(n, "block of handle " + w[1] + " overlaps handle " + std::to_string(i));
        }
      }
      Handle& h = table[handle];
      h.used = true;
      h.offset_kb = offset;
      h.size_kb = size;
      h.locks = static_cast<uint8_t>(locks);
    }
  }
  if (in.bad()) return fail(n, "read error");
  if (!have_magic) return fail(n, "empty file");
  if (!have_total) return fail(n, "\"extended_kb\" line missing");
  table_ = table;
  total_kb_ = total;
  return true;
}

}  // namespace sim
