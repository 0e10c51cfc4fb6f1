/*
 * Simulates an extended memory driver's bookkeeping: which handle owns which range, in KB from the
 * start of extended memory. call() takes a program's registers, counts and logs the call and may
 * inject a fault; otherwise dispatch() unpacks the registers, runs a typed method such as
 * allocate() or resize() and packs its result. The handle table is the one record of ownership.
 * Free memory is worked out from it by gaps() whenever it is needed, so there is no free list to
 * keep in step. Entry 0 stays unused because 0 is not a valid handle.
 */
#include "platform/sim/xms.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "platform/sim/firmware.h"

namespace sim {

namespace {
uint32_t cap32(uint64_t v) { return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }
uint16_t cap16(uint32_t v) { return v > 0xFFFFu ? 0xFFFFu : static_cast<uint16_t>(v); }
}  // namespace

XmsDriver::XmsDriver(Memory& mem, const XmsProfile& p) : mem_(mem), profile_(p) {
  // With entry 0 unusable, two entries are the least that leave room for one handle.
  if (profile_.table_entries < 2) profile_.table_entries = 2;
  table_.assign(profile_.table_entries, Handle());

  if (profile_.layout.empty()) {
    total_kb_ = profile_.free_kb;
  } else {
    uint64_t offset = 0;
    uint16_t next_handle = 1;
    for (const XmsExtent& e : profile_.layout) {
      // The cut keeps the running offset within 32 bits, so the casts below lose nothing.
      const uint32_t kb = static_cast<uint32_t>(std::min<uint64_t>(e.kb, 0xFFFFFFFFu - offset));
      // Handles are given out in layout order from 1. An allocated extent that finds the table
      // full gets none, and its memory then counts as free, since gaps() sees handles alone.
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

  if (profile_.resume) {
    // Only as much of the state as check_state accepts: a block that does
    // not fit is left out, with those behind it, rather than overlap another.
    table_.assign(profile_.table_entries, Handle());
    // The saved state replaces whatever the layout set up above, the total size included.
    total_kb_ = std::min(profile_.saved.total_kb, kMaxKb);
    size_t good = 0;
    check_state(profile_.saved, profile_.table_entries, &good, profile_.free_entries);
    // For too large a total check_state() reports the number of blocks as `bad` without having
    // looked at any of them, so the count cannot be used here.
    if (profile_.saved.total_kb > kMaxKb) good = 0;
    for (size_t i = 0; i < good; ++i) {
      const XmsBlock& blk = profile_.saved.blocks[i];
      // Blocks return under their old handle numbers, so handles that a program kept still name
      // the same memory.
      Handle& h = table_[blk.handle];
      h.used = true;
      h.offset_kb = blk.offset_kb;
      h.size_kb = blk.size_kb;
      h.locks = blk.locks;
    }
  }
}

// The counterpart of the resume branch in the constructor: used entries by rising handle number.
// Free extents are not listed, as they follow from the blocks and the total.
XmsState XmsDriver::state() const {
  XmsState s;
  s.total_kb = total_kb_;
  for (size_t i = 1; i < table_.size(); ++i) {
    const Handle& h = table_[i];
    if (h.used)
      s.blocks.push_back(XmsBlock{static_cast<uint16_t>(i), h.offset_kb, h.size_kb, h.locks});
  }
  return s;
}

// Returns an empty string for a usable state, else the reason. `bad` gets the index of the first
// block refused, which is also the number of good blocks before it; it equals the number of blocks
// when the fault lies in no single block.
std::string XmsDriver::check_state(const XmsState& s, uint16_t table_entries, size_t* bad,
                                   bool free_entries) {
  if (table_entries < 2) table_entries = 2;  // as the constructor has it
  if (bad != nullptr) *bad = s.blocks.size();
  if (s.total_kb > kMaxKb) {
    return "extended_kb " + std::to_string(s.total_kb) + " is more than the driver can manage (" +
           std::to_string(kMaxKb) + " KB = 4 GiB - 1 KiB)";
  }
  std::vector<bool> seen(table_entries, false);
  // The blocks so far that take memory, by offset: end and handle. They do
  // not overlap, so a new one need only be held against its neighbours.
  std::map<uint32_t, std::pair<uint64_t, uint16_t>> taken;
  for (size_t i = 0; i < s.blocks.size(); ++i) {
    // Set before the checks, so that each return in the loop leaves this block's index behind.
    if (bad != nullptr) *bad = i;
    const XmsBlock& b = s.blocks[i];
    const std::string name = "handle " + std::to_string(b.handle);
    if (b.handle == 0 || b.handle >= table_entries) {
      return name + " outside 1.." + std::to_string(table_entries - 1);
    }
    if (seen[b.handle]) return name + " given twice";
    seen[b.handle] = true;
    // Added in 64 bits: an offset and size that pass 4 GiB together must not wrap to a small end.
    const uint64_t end = static_cast<uint64_t>(b.offset_kb) + b.size_kb;
    if (end > s.total_kb) return "block of " + name + " ends beyond extended memory";
    // A block of 0 KB covers no memory and so cannot overlap anything, wherever it lies.
    if (b.size_kb == 0) continue;
    // The neighbour at or above the offset collides if it starts before the new end, the one below
    // if it ends after the new offset. Example: with 100..200 taken, a block of 10 KB at 150 has
    // no upper neighbour, but the lower one ends at 200 > 150. Handle 0 was refused above, so 0
    // can stand for no hit.
    auto next = taken.lower_bound(b.offset_kb);
    uint16_t hit = 0;
    if (next != taken.end() && next->first < end) hit = next->second.second;
    if (hit == 0 && next != taken.begin() && std::prev(next)->second.first > b.offset_kb) {
      hit = std::prev(next)->second.second;
    }
    if (hit != 0) return "block of " + name + " overlaps handle " + std::to_string(hit);
    taken.emplace(b.offset_kb, std::make_pair(end, b.handle));
  }
  if (bad != nullptr) *bad = s.blocks.size();
  if (free_entries) {
    // The free extents between the blocks take entries too.
    size_t extents = 0;
    uint64_t pos = 0;
    // Walks the blocks in address order and counts the holes. With 1000 KB and blocks at 0..100
    // and 300..400 there are two, 100..300 and 400..1000, so four entries are needed.
    for (const auto& t : taken) {
      if (t.first > pos) ++extents;
      pos = t.second.first;
    }
    if (pos < s.total_kb) ++extents;
    if (s.blocks.size() + extents > table_entries - 1u) {
      return std::to_string(s.blocks.size()) + " blocks and " + std::to_string(extents) +
             " free extents take more than the " + std::to_string(table_entries - 1) +
             " entries of the handle table";
    }
  }
  return "";
}

// Answers the INT 2Fh installation check (AL=80h) and the query for the entry point (ES:BX).
// Without a driver the registers pass through unchanged, which a program takes as not installed.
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
  // The range test has to come before the table access, as the handle arrives straight from a
  // caller's register.
  return handle != 0 && handle < table_.size() && table_[handle].used;
}

uint16_t XmsDriver::free_handles() const {
  const uint16_t entries = static_cast<uint16_t>(table_.size() - 1);
  const uint16_t used = entries_used();
  // A layout can need more entries than the table has; the result is then 0 instead of a wrapped
  // difference.
  return used < entries ? static_cast<uint16_t>(entries - used) : 0;
}

uint16_t XmsDriver::entries_used() const {
  size_t n = 0;
  for (size_t i = 1; i < table_.size(); ++i) n += table_[i].used ? 1 : 0;
  // With free_entries each free extent occupies an entry as well: two blocks with a hole between
  // them and one behind them use four.
  if (profile_.free_entries) n += gaps().size();
  return static_cast<uint16_t>(n);
}

// Tells whether a change just made to the table may stand. A table that was overfull before the
// call does not block it, as long as the change needs no more entries than `before`.
bool XmsDriver::entries_fit(uint16_t before) const {
  const uint16_t n = entries_used();
  return n <= table_.size() - 1 || n <= before;
}

uint32_t XmsDriver::linear_of(uint32_t offset_kb) const {
  // Beyond 4 GiB the address does not fit DX:BX; it wraps as a 32-bit value.
  return static_cast<uint32_t>(kBase + static_cast<uint64_t>(offset_kb) * 1024);
}

// Sorts the blocks that take memory by offset and collects the holes between them, then the rest
// up to the total. Neighbouring free ranges come out as one extent, and the list is in address
// order, which fit() and allocate() depend on.
std::vector<XmsDriver::Gap> XmsDriver::gaps() const {
  std::vector<std::pair<uint32_t, uint32_t>> used;  // offset, size
  for (size_t i = 1; i < table_.size(); ++i) {
    if (table_[i].used && table_[i].size_kb > 0)
      used.emplace_back(table_[i].offset_kb, table_[i].size_kb);
  }
  std::sort(used.begin(), used.end());
  std::vector<Gap> out;
  uint64_t pos = 0;
  for (const auto& u : used) {
    if (u.first > pos)
      out.push_back(Gap{static_cast<uint32_t>(pos), static_cast<uint32_t>(u.first - pos)});
    pos = std::max<uint64_t>(pos, static_cast<uint64_t>(u.first) + u.second);
  }
  if (pos < total_kb_)
    out.push_back(Gap{static_cast<uint32_t>(pos), static_cast<uint32_t>(total_kb_ - pos)});
  return out;
}

// Returns a pointer into `free`, so the caller must keep that vector alive. For 100 KB and holes
// of 500 and 200 KB, first fit takes the 500, the other placement the 200; among equal sizes the
// lowest address wins.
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

// The linear address is given for unlocked blocks too.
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

XmsDriver::Version XmsDriver::get_version() const {
  return Version{profile_.version, profile_.revision, profile_.hma};
}

// DOS=HIGH has the HMA: it is neither to be had nor to be given back.
XmsResult XmsDriver::request_hma() const {
  return profile_.hma ? XmsResult::kHmaInUse : XmsResult::kHmaMissing;
}

XmsResult XmsDriver::release_hma() const {
  return profile_.hma ? XmsResult::kHmaNotAllocated : XmsResult::kHmaMissing;
}

// The line stays on, as it must for DOS=HIGH.
XmsResult XmsDriver::switch_a20() const { return XmsResult::kOk; }

XmsResult XmsDriver::query_a20(bool* on) const {
  *on = true;
  return XmsResult::kOk;
}

// `highest` is the address of the last byte of extended memory, held at FFFFFFFFh if it lies
// beyond 32 bits. The three values are filled in even when nothing is free and the result is an
// error.
XmsResult XmsDriver::query_free(uint32_t* largest, uint32_t* total, uint32_t* highest) const {
  *largest = largest_kb();
  *total = free_kb();
  *highest = cap32(kBase - 1 + static_cast<uint64_t>(total_kb_) * 1024);
  return *total ? XmsResult::kOk : XmsResult::kOutOfMemory;
}

// Takes the lowest unused handle, enters the block on trial and then checks whether the table can
// still describe the memory. A failure leaves the table as it was and *handle unset.
XmsResult XmsDriver::allocate(uint32_t kb, uint16_t* handle) {
  size_t index = 1;
  while (index < table_.size() && table_[index].used) ++index;
  // Tested before the memory, so a full table reports missing handles even if no memory is free
  // either.
  if (index >= table_.size()) return XmsResult::kOutOfHandles;

  // Both must be taken before the entry is filled in: afterwards the new block would be counted
  // and its memory gone from the list.
  const uint16_t before = entries_used();
  const std::vector<Gap> free = gaps();
  // The extent the block is cut from; a block of 0 KB takes a handle and no
  // memory, where the next free memory starts.
  const Gap* g = kb == 0 ? (free.empty() ? nullptr : &free.front()) : fit(free, kb);
  if (kb != 0 && g == nullptr) return XmsResult::kOutOfMemory;
  Handle& h = table_[index];
  h.used = true;
  // A block of 0 KB with no free memory at all is placed at the very end.
  h.offset_kb = g != nullptr ? g->offset_kb : total_kb_;
  h.size_kb = kb;
  h.locks = 0;
  // Example with four usable entries, three blocks and one free extent: cutting a piece off needs
  // a fourth block plus the rest, five entries. Taking the whole extent needs four, so the caller
  // gets a larger block than asked for.
  if (!entries_fit(before) && profile_.whole_extent_when_full && g != nullptr) {
    h.size_kb = g->size_kb;  // no entry for the rest: the block takes it
  }
  if (!entries_fit(before)) {
    h = Handle();  // a split (or 0 KB) with no unused entry left
    return XmsResult::kOutOfHandles;
  }
  *handle = static_cast<uint16_t>(index);
  changed();
  return XmsResult::kOk;
}

// A locked block is refused, since its address has been handed out. Clearing the entry is enough
// to free the memory; gaps() joins it with free neighbours.
XmsResult XmsDriver::release(uint16_t handle) {
  if (!valid(handle)) return XmsResult::kInvalidHandle;
  if (table_[handle].locks) return XmsResult::kLocked;
  table_[handle] = Handle();
  changed();
  return XmsResult::kOk;
}

XmsResult XmsDriver::lock(uint16_t handle, uint32_t* linear) {
  if (!valid(handle)) return XmsResult::kInvalidHandle;
  // The count stops at 255, the largest that fits BH in the handle information call.
  if (table_[handle].locks == 0xFF) return XmsResult::kLockOverflow;
  ++table_[handle].locks;
  *linear = linear_of(table_[handle].offset_kb);
  changed();
  return XmsResult::kOk;
}

XmsResult XmsDriver::unlock(uint16_t handle) {
  if (!valid(handle)) return XmsResult::kInvalidHandle;
  if (table_[handle].locks == 0) return XmsResult::kNotLocked;
  --table_[handle].locks;
  changed();
  return XmsResult::kOk;
}

// Reports the lock count, the unused entries and the size; nothing in the table changes.
XmsResult XmsDriver::handle_info(uint16_t handle, HandleInfo* out) const {
  if (!valid(handle)) return XmsResult::kInvalidHandle;
  const Handle& h = table_[handle];
  *out = HandleInfo{h.locks, free_handles(), h.size_kb};
  return XmsResult::kOk;
}

// Changes the size in place if possible, else moves the block. Each failure puts the old entry
// back, so the caller's block survives a refused resize.
XmsResult XmsDriver::resize(uint16_t handle, uint32_t kb) {
  if (!valid(handle)) return XmsResult::kInvalidHandle;
  Handle& h = table_[handle];
  if (h.locks) return XmsResult::kLocked;
  const Handle old = h;
  const uint16_t before = entries_used();
  // A shrink that leaves a free extent of its own may find no entry for it.
  auto settle = [&]() {
    if (!entries_fit(before)) {
      h = old;
      return XmsResult::kOutOfHandles;
    }
    changed();
    return XmsResult::kOk;
  };
  // Shrink or grow in place when the memory behind the block is free,
  // otherwise move the (unlocked) block where an allocation would go.
  h.size_kb = 0;
  // With the size set to 0 the block's own memory counts as free and merges with its neighbours. A
  // block of 50 KB at 100 with 150..300 free behind it shows up as one gap 100..300.
  const std::vector<Gap> free = gaps();
  for (const Gap& g : free) {
    // The block may keep its offset if one gap holds both its start and its new end: growing the
    // block above to 150 KB ends at 250, within 300.
    if (g.offset_kb <= old.offset_kb && static_cast<uint64_t>(old.offset_kb) + kb <=
                                            static_cast<uint64_t>(g.offset_kb) + g.size_kb) {
      h.size_kb = kb;
      return settle();
    }
  }
  // The old place takes part in the search, so a block may slide down over itself: 100..150 with
  // 0..100 free below can grow to 120 KB by moving to 0.
  const Gap* best = fit(free, kb);
  if (!best) {
    h = old;
    return XmsResult::kOutOfMemory;
  }
  h.offset_kb = best->offset_kb;
  h.size_kb = kb;
  return settle();
}

namespace {

// An injected fault's code 0: the function's usual error.
XmsResult usual_failure(XmsFunction fn) {
  switch (fn) {
    case XmsFunction::kAllocate:
    case XmsFunction::kAllocateAny: return XmsResult::kOutOfMemory;
    case XmsFunction::kLock: return XmsResult::kLockOverflow;
    default: return XmsResult::kInvalidHandle;
  }
}

// AX = 1 on success, else 0; BL the code, also on success (DOSBox).
void set_result(platform::CpuRegs& r, XmsResult code) {
  r.set_ax(code == XmsResult::kOk ? 1 : 0);
  r.set_bl(code_of(code));
}

}  // namespace

// Calls are counted per function from 1, so a fault with `at` = 1 hits the first one. An injected
// call skips dispatch(): AX and BL report the failure and the table stays as it was.
void XmsDriver::call(platform::CpuRegs& r) {
  const uint8_t fn = r.ah();
  const uint32_t n = ++counts_[fn];
  // EDX is noted now because dispatch() may overwrite it with a result.
  XmsCall entry{fn, r.edx, 0, 0, 0, false};
  for (const XmsFault& f : profile_.faults) {
    if (f.function == fn && f.at == n) {
      entry.injected = true;
      r.set_ax(0);
      r.set_bl(f.code ? f.code : code_of(usual_failure(static_cast<XmsFunction>(fn))));
      break;
    }
  }
  if (!entry.injected) dispatch(r);
  entry.ax_out = r.ax();
  entry.bl_out = r.bl();
  entry.edx_out = r.edx;
  // A full log drops further entries, but the calls still run and count.
  if (log_.size() < kLogMax) log_.push_back(entry);
}

void XmsDriver::dispatch(platform::CpuRegs& r) {
  const auto fn = static_cast<XmsFunction>(r.ah());
  // Functions from 80h on belong to XMS 3.0 and are refused by a driver that reports an older
  // version.
  if (!profile_.installed || (r.ah() >= 0x80 && profile_.version < 0x0300)) {
    set_result(r, XmsResult::kNotImplemented);
    return;
  }

  switch (fn) {
    case XmsFunction::kGetVersion: {
      const Version v = get_version();
      r.set_ax(v.version);
      r.set_bx(v.revision);
      r.set_dx(v.hma ? 1 : 0);
      break;
    }
    case XmsFunction::kRequestHma: set_result(r, request_hma()); break;
    case XmsFunction::kReleaseHma: set_result(r, release_hma()); break;
    case XmsFunction::kGlobalEnableA20:
    case XmsFunction::kGlobalDisableA20:
    case XmsFunction::kLocalEnableA20:
    case XmsFunction::kLocalDisableA20: set_result(r, switch_a20()); break;
    case XmsFunction::kQueryA20: {
      bool on = false;
      const XmsResult code = query_a20(&on);
      // AX carries the state of the line, so success or failure shows in BL alone.
      r.set_ax(on ? 1 : 0);
      r.set_bl(code_of(code));
      break;
    }
    case XmsFunction::kQueryFree:
    case XmsFunction::kQueryAnyFree: {
      uint32_t largest = 0, total = 0, highest = 0;
      const XmsResult code = query_free(&largest, &total, &highest);
      if (fn == XmsFunction::kQueryFree) {
        // Sizes beyond 16 bits are held at 65535 KB, so a program using the older call sees a
        // large value and not a wrapped one. Assigning the whole register also clears its upper
        // half.
        r.eax = cap16(largest);
        r.edx = cap16(total);
      } else {
        r.eax = largest;
        r.edx = total;
        r.ecx = highest;
      }
      // AX already holds the largest block, which set_result() would overwrite.
      r.set_bl(code_of(code));
      break;
    }
    case XmsFunction::kAllocate:
    case XmsFunction::kAllocateAny: {
      uint16_t handle = 0;
      // The size comes in through DX or EDX, so the handle is written to DX after the call; on
      // failure DX becomes 0.
      set_result(r, allocate(fn == XmsFunction::kAllocate ? r.dx() : r.edx, &handle));
      r.set_dx(handle);
      break;
    }
    case XmsFunction::kFree: set_result(r, release(r.dx())); break;
    case XmsFunction::kLock: {
      uint32_t linear = 0;
      const XmsResult code = lock(r.dx(), &linear);
      set_result(r, code);
      // On failure BX and DX keep the caller's values, DX still holding the handle.
      if (code == XmsResult::kOk) {
        r.set_dx(static_cast<uint16_t>(linear >> 16));
        r.set_bx(static_cast<uint16_t>(linear));
      }
      break;
    }
    case XmsFunction::kUnlock: set_result(r, unlock(r.dx())); break;
    case XmsFunction::kHandleInfo:
    case XmsFunction::kHandleInfoAny: {
      HandleInfo info{};
      const XmsResult code = handle_info(r.dx(), &info);
      if (code != XmsResult::kOk) {
        set_result(r, code);
        break;
      }
      // On success BL is not an error code here, so set_result() serves the failure path alone.
      r.set_ax(1);
      r.set_bh(info.locks);
      if (fn == XmsFunction::kHandleInfo) {
        // BL has 8 bits: 300 unused handles are reported as 255.
        r.set_bl(static_cast<uint8_t>(std::min<uint16_t>(info.free_handles, 0xFF)));
        r.edx = info.size_kb & 0xFFFF;  // DOSBox: the low word of the size
      } else {
        r.set_cx(info.free_handles);  // BL stays as the caller loaded it
        r.edx = info.size_kb;
      }
      break;
    }
    case XmsFunction::kResize:
    case XmsFunction::kResizeAny:
      set_result(r, resize(r.dx(), fn == XmsFunction::kResize ? r.bx() : r.ebx));
      break;
    default:  // 0Bh move, UMBs and everything unknown
      set_result(r, XmsResult::kNotImplemented);
      break;
  }
}

}  // namespace sim
