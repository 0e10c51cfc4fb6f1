/*
 * Simulates an XMS driver on a table of handles, each with an offset, a size in KB and a lock
 * count. Free memory is not stored: gaps() derives it from the table when a request or query needs
 * it. call() counts a request, then either injects a failure or lets dispatch() decode the
 * registers and run it. Requests that alter the table end in changed(), which writes a text file
 * while persist_ is set. The constructor sets persist_ only after checking that file, so later
 * changes do not overwrite one it could not accept.
 */
#include "platform/sim/xms.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "platform/sim/pc.h"

namespace sim {

namespace {
constexpr const char* kStateMagic = "SIMXMS";
constexpr unsigned kStateVersion = 1;

// Saturates instead of truncating: 100000000h becomes FFFFFFFFh, where a plain cast would give 0.
uint32_t cap32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }
uint16_t cap16(uint32_t v) { return v > 0xFFFFu ? 0xFFFFu : static_cast<uint16_t>(v); }

// A decimal number that fits 32 bits, nothing else.
bool parse_u32(const std::string& s, uint32_t* out) {
  // Ten digits are enough for 4294967295 and keep v below 10^10, so the 64-bit sum cannot overflow
  // before the range check.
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

// kMissing is kept apart from kFailed because an absent file is fine for the constructor and
// replaceable_state(), but an error for load().
enum class Read { kMissing, kRead, kFailed };

// The whole of a state file, which must be a regular file of at most
// kStateMaxBytes: opened without waiting (a FIFO would block an open for
// reading until a writer comes), checked, then read with that bound.
Read read_state(const std::string& path, std::string* text, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A symbolic link whose target does not exist ends here too and counts as missing; *error
    // stays untouched.
    if (errno == ENOENT) return Read::kMissing;
    *error = path + ": " + strerror(errno);
    return Read::kFailed;
  }
  struct stat st;
  const uint32_t limit = XmsDriver::kStateMaxBytes;
  const std::string too_big = path + ": larger than " + std::to_string(limit) +
                              " bytes, not an XMS state file";
  Read r = Read::kRead;
  // Asks the open descriptor, not the path, so the file checked is the file read even if the name
  // is replaced meanwhile.
  if (fstat(fd, &st) != 0) {
    *error = path + ": " + strerror(errno);
    r = Read::kFailed;
  } else if (!S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file, not an XMS state file";
    r = Read::kFailed;
  } else if (st.st_size > static_cast<off_t>(limit)) {
    *error = too_big;
    r = Read::kFailed;
  } else {
    text->clear();
    char buf[65536];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        *error = path + ": " + strerror(errno);
        r = Read::kFailed;
        break;
      }
      if (n == 0) break;
      text->append(buf, static_cast<size_t>(n));
      // Checked after each append, so text exceeds the limit by at most one buffer. A file of
      // exactly 4194304 bytes still passes.
      if (text->size() > limit) {  // it grew while being read
        *error = too_big;
        r = Read::kFailed;
        break;
      }
    }
  }
  close(fd);
  return r;
}

// Any run of white space separates words, a carriage return included, so lines ending in CR LF
// parse like the others. A blank line gives an empty vector.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}
}  // namespace

XmsDriver::XmsDriver(Memory& mem, const XmsProfile& p) : mem_(mem), profile_(p) {
  // Handle 0 is not handed out, so two entries are the least that leave one usable handle.
  if (profile_.handles < 2) profile_.handles = 2;
  table_.assign(profile_.handles, Handle());

  if (profile_.layout.empty()) {
    total_kb_ = profile_.free_kb;
  } else {
    uint64_t offset = 0;
    uint16_t next_handle = 1;
    for (const XmsExtent& e : profile_.layout) {
      // Cuts an extent so that the running offset stays within 32 bits: at offset FFFFFF00h an
      // extent of 200h KB shrinks to FFh. Extents after that get 0 KB.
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

  const std::string& path = profile_.state_file;
  if (path.empty()) return;
  if (profile_.state_fresh) {
    // A reboot: the file holds the fresh PC from now on, also when the run
    // changes nothing.
    if (replaceable_state(path, &state_error_)) {
      // Must be set before changed(), which returns at once without it. If the file may not be
      // replaced, persist_ stays false and state_error_ holds the reason.
      persist_ = true;
      changed();
    }
    return;
  }
  std::string text;
  switch (read_state(path, &text, &state_error_)) {
    case Read::kMissing:
      persist_ = true;  // first run on this "PC": the file appears with the first change
      break;
    case Read::kRead:
      // parse() replaces the memory set up from the profile only when the whole file is good.
      // Otherwise that memory stays in use, and persist_ = false keeps the first change from
      // overwriting the rejected file.
      persist_ = parse(text, path, &state_error_);
      break;
    case Read::kFailed:
      break;
  }
}

// Judges by the first word of the first line that is not blank. A state file of another version or
// with damaged later lines may therefore still be replaced, while a foreign file is refused.
bool XmsDriver::replaceable_state(const std::string& path, std::string* why) {
  std::string text;
  switch (read_state(path, &text, why)) {
    case Read::kMissing:
      return true;
    case Read::kFailed:
      return false;
    case Read::kRead:
      break;
  }
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> w = split_words(line);
    if (w.empty()) continue;
    if (w[0] == kStateMagic) return true;
    break;
  }
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return true;  // empty
  *why = path + ": not an XMS state file";
  return false;
}

// Anything but a regular file counts as holding something whatever its size, since st_size tells
// nothing useful about a device or FIFO. A path that stat() cannot reach counts as not existing.
bool XmsDriver::state_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_size > 0);
}

std::string XmsDriver::state_target(const std::string& path) {
  std::string p = path;
  // As many links as the kernel follows; a longer chain or a loop is left
  // as it is (reading it fails before anything is written).
  for (int hops = 0; hops < 40; ++hops) {
    char to[4096];
    const ssize_t n = readlink(p.c_str(), to, sizeof to);
    // readlink() fails on a name that is no link or does not exist, which ends the walk normally.
    // A result that fills the buffer may be cut off, so it is not followed.
    if (n <= 0 || static_cast<size_t>(n) == sizeof to) return p;
    std::string next(to, static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    // A relative target counts from the directory of the link: "/tmp/s" pointing to "x/y" leads to
    // "/tmp/x/y". An absolute target replaces the whole path.
    if (next[0] != '/' && slash != std::string::npos) next = p.substr(0, slash + 1) + next;
    p = next;
  }
  return path;
}

void XmsDriver::multiplex(platform::CpuRegs& r) {
  if (!profile_.installed) return;
  if (r.ax() == 0x4300) {
    r.set_al(0x80);
  } else if (r.ax() == 0x4310) {
    // kXmsEntry packs the segment in the high half and the offset in the low half.
    r.es = static_cast<uint16_t>(addr::kXmsEntry >> 16);
    r.set_bx(static_cast<uint16_t>(addr::kXmsEntry));
  }
}

// The range test must come before the table access, because the number comes straight from the
// caller's register.
bool XmsDriver::valid(uint16_t handle) const {
  return handle != 0 && handle < table_.size() && table_[handle].used;
}

uint16_t XmsDriver::free_handles() const {
  uint16_t n = 0;
  for (size_t i = 1; i < table_.size(); ++i) n += table_[i].used ? 0 : 1;
  return n;
}

// Turns an offset in KB into an address: 64 KB gives 110000h + 10000h = 120000h.
uint32_t XmsDriver::linear_of(uint32_t offset_kb) const {
  // Beyond 4 GiB the address does not fit DX:BX; it wraps as a 32-bit value.
  return static_cast<uint32_t>(kBase + static_cast<uint64_t>(offset_kb) * 1024);
}

// Sorts the used blocks by offset and sweeps upwards, with pos at the end of the memory seen so
// far. With 100 KB in total and blocks of 20 KB at 10 and 10 KB at 50, the gaps are 10 KB at 0, 20
// KB at 30 and 40 KB at 60. Adjacent free memory thus comes out as one gap.
std::vector<XmsDriver::Gap> XmsDriver::gaps() const {
  std::vector<std::pair<uint32_t, uint32_t>> used;  // offset, size
  for (size_t i = 1; i < table_.size(); ++i) {
    // A block of 0 KB occupies nothing; if it were listed, it would split the gap around it in
    // two.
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

// The result points into `free`, so the caller has to keep that vector alive while using it; null
// means nothing fits. For 15 KB and gaps of 40, 10 and 20 KB, first fit takes the 40 and best fit
// the 20.
const XmsDriver::Gap* XmsDriver::fit(const std::vector<Gap>& free, uint32_t kb) const {
  const Gap* best = nullptr;
  for (const Gap& g : free) {
    if (g.size_kb < kb) continue;
    if (profile_.placement == XmsPlacement::kFirstFit) return &g;  // gaps are in address order
    // The strict comparison makes the lowest of several equally small gaps win.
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

// Blocks of 0 KB are listed as well, so save() keeps their handles across runs.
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

// Takes the lowest unused handle number. A full table is reported before memory is looked at, and
// *handle is written only on success.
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
  // Clearing the entry is all it takes to free the memory: the next gaps() call sees it as free
  // and joined to its free neighbours.
  table_[handle] = Handle();
  return 0;
}

uint8_t XmsDriver::lock(uint16_t handle, uint32_t* linear) {
  if (!valid(handle)) return kInvalidHandle;
  // The count is one byte. One more lock would wrap 255 to 0, and release() and resize() would
  // then treat a locked block as unlocked.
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
  // A locked block may have its linear address in use by the program, so it is neither moved nor
  // resized.
  if (h.locks) return kLocked;
  const Handle old = h;
  // Shrink or grow in place when the memory behind the block is free,
  // otherwise move the (unlocked) block where an allocation would go.
  h.size_kb = 0;
  const std::vector<Gap> free = gaps();
  // Say the block is 20 KB at 10 and memory is free up to 50, giving a gap of 40 KB at 10. A
  // resize to 35 ends at 45 and stays in place; one to 45 would end at 55 and goes on to fit().
  for (const Gap& g : free) {
    if (g.offset_kb <= old.offset_kb && static_cast<uint64_t>(old.offset_kb) + kb <=
                                            static_cast<uint64_t>(g.offset_kb) + g.size_kb) {
      h.size_kb = kb;
      return 0;
    }
  }
  const Gap* best = fit(free, kb);
  if (!best) {
    // Restores the size cleared above, so a failed resize leaves the block as it was.
    h = old;
    return kOutOfMemory;
  }
  h.offset_kb = best->offset_kb;
  h.size_kb = kb;
  return 0;
}

// The first failed save stops further saving for this driver object and leaves its message in
// state_error_. The XMS call that led here still reports success.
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
  // Counts before comparing, so the first call of a function is number 1 and a fault with at = 0
  // does not match it. Injected failures are counted too.
  const uint32_t n = ++counts_[fn];
  // EDX is recorded now because dispatch() may overwrite it with its result.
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
  // A full log keeps the earliest calls and drops later ones; counts_ goes on counting.
  if (log_.size() < kLogMax) log_.push_back(entry);
}

void XmsDriver::dispatch(platform::CpuRegs& r) {
  const uint8_t fn = r.ah();
  // Sets AX and BL for a plain success or failure. Functions that return something in BX must
  // store it after this, or BL would be overwritten.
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
      // Assigns the full registers, which clears their upper halves. With 100000 KB free in one
      // piece, both AX and DX read FFFFh.
      r.eax = cap16(largest_kb());
      r.edx = cap16(total);
      r.set_bl(total ? 0 : kOutOfMemory);
      break;
    }
    case 0x88: {
      const uint32_t total = free_kb();
      r.eax = largest_kb();
      r.edx = total;
      // Uses the size of extended memory, not the free part. For 64512 KB it is 10FFFFh + 3F00000h
      // = 400FFFFh.
      r.ecx = cap32(kBase - 1 + static_cast<uint64_t>(total_kb_) * 1024);
      r.set_bl(total ? 0 : kOutOfMemory);
      break;
    }
    case 0x09:
    case 0x89: {
      uint16_t handle = 0;
      // 09h takes only DX, so whatever the caller left in the upper half of EDX does not matter.
      // On failure the handle stays 0 and is returned in DX.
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
        // Follows result() because the address replaces the code in BL: 120000h gives DX = 0012h
        // and BX = 0000h.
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
        // BL carries a count here, not an error code, and has room for 255 at most: 511 free
        // handles are reported as 255.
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

// Writes the whole state to a temporary file and renames it over the target as the last step, so a
// failure on the way leaves the old file intact.
bool XmsDriver::save(const std::string& name, std::string* error) const {
  const std::string path = state_target(name);
  std::string text = std::string(kStateMagic) + ' ' + std::to_string(kStateVersion) + '\n';
  text += "extended_kb " + std::to_string(total_kb_) + '\n';
  for (const XmsHandleInfo& h : handle_list()) {
    text += "handle " + std::to_string(h.handle) + ' ' + std::to_string(h.offset_kb) + ' ' +
            std::to_string(h.size_kb) + ' ' + std::to_string(h.locks) + '\n';
  }
  // A name of its own beside the file, so that no other writer meets it;
  // the file keeps its permissions (a new one gets those of the umask).
  std::string tmp = path + ".XXXXXX";
  // mkostemp() fills in the X's in place, so tmp holds the real name from here on. The file starts
  // out private to its owner, hence the fchmod() below.
  const int fd = mkostemp(&tmp[0], O_CLOEXEC);
  if (fd < 0) {
    *error = tmp + ": " + strerror(errno);
    return false;
  }
  struct stat st;
  mode_t mode;
  if (stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = fchmod(fd, mode) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    // One write() may take only part of the text; done marks where the next one continues.
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  // Has to come before close() and unlink(), which may change errno.
  if (!ok) *error = tmp + ": write failed: " + strerror(errno);
  // close() can be the first to report a failed write. It runs in either case, but an earlier
  // message is kept.
  if (close(fd) != 0 && ok) {
    *error = tmp + ": write failed: " + strerror(errno);
    ok = false;
  }
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    *error = path + ": " + strerror(errno);
    ok = false;
  }
  if (!ok) unlink(tmp.c_str());
  return ok;
}

bool XmsDriver::load(const std::string& path, std::string* error) {
  std::string text;
  switch (read_state(path, &text, error)) {
    case Read::kMissing:
      *error = path + ": " + strerror(ENOENT);
      return false;
    case Read::kFailed:
      return false;
    case Read::kRead:
      break;
  }
  return parse(text, path, error);
}

// Builds a table of its own and stores it only after the last line has passed, so an error
// anywhere leaves the driver unchanged. The version line and the size must come first, because the
// block checks need the total.
bool XmsDriver::parse(const std::string& text, const std::string& path, std::string* error) {
  std::istringstream in(text);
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
    // Blank lines are counted too, so messages name the line as an editor shows it.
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
      if (total > kMaxKb) {
        return fail(n, "extended_kb " + w[1] + " is more than the driver can manage (" +
                           std::to_string(kMaxKb) + " KB = 4 GiB - 1 KiB)");
      }
      have_total = true;
    } else {
      uint32_t handle = 0, offset = 0, size = 0, locks = 0;
      if (w.size() != 5 || w[0] != "handle" || !parse_u32(w[1], &handle) ||
          !parse_u32(w[2], &offset) || !parse_u32(w[3], &size) || !parse_u32(w[4], &locks)) {
        return fail(n, "expected \"handle <number> <offset KB> <size KB> <lock count>\"");
      }
      // The bound is the table size of this profile, so a file saved with more handles is refused
      // if it uses a higher number.
      if (handle == 0 || handle >= table.size()) {
        return fail(n, "handle " + w[1] + " outside 1.." + std::to_string(table.size() - 1));
      }
      if (table[handle].used) return fail(n, "handle " + w[1] + " given twice");
      if (locks > 0xFF) return fail(n, "lock count " + w[4] + " above 255");
      // Added in 64 bits so that a huge offset cannot wrap past the test. With a total of 100, 40
      // KB at 60 just fits and 41 KB does not.
      if (static_cast<uint64_t>(offset) + size > total) {
        return fail(n, "block of handle " + w[1] + " ends beyond extended memory");
      }
      for (size_t i = 1; i < table.size(); ++i) {
        const Handle& o = table[i];
        // Two blocks overlap when each starts before the other ends. Beside a block of 40 KB at 0,
        // a new one may start at 40 but not at 39; blocks of 0 KB collide with nothing.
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
  if (!have_magic) return fail(n, "empty file");
  if (!have_total) return fail(n, "\"extended_kb\" line missing");
  table_ = table;
  total_kb_ = total;
  return true;
}

}  // namespace sim
