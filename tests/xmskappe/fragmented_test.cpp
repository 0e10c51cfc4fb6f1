// Reservations on fragmented extended memory. Windows takes every free
// block, so the tool must leave exactly the target free in all, where the
// driver puts the first allocations: blocks placed first fit (HIMEM.SYS,
// HimemX) and best fit (DOSBox). Seeded random layouts of 1 to 8 free
// blocks against a model of where the memory must end up; the cases of
// the report block by block; each XMS call failing; the driver's handles
// running out; the bounds of the rounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "platform/sim/qemu_profile.h"
#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

constexpr uint32_t kSeparator = 64;  // KB of another program's block between two free blocks
constexpr uint16_t kHimem = 33;      // HIMEM.SYS's default: 32 handles (handle 0 is none)
constexpr uint16_t kMany = 129;      // 128 handles, HIMEM's most

// Free blocks of `kb` KB in address order, a block of another program
// between each two (as the runner's --xms-free lays them out).
sim::Profile fragmented(const std::vector<uint32_t>& kb, sim::XmsPlacement placement,
                        uint16_t handles = kHimem) {
  sim::Profile p = machine_with(0, placement);
  for (size_t i = 0; i < kb.size(); ++i) {
    if (i > 0) p.xms.layout.push_back(sim::XmsExtent{kSeparator, true, 0});
    p.xms.layout.push_back(sim::XmsExtent{kb[i], false, 0});
  }
  p.xms.table_entries = handles;
  return p;
}

std::vector<uint32_t> mb(std::initializer_list<uint32_t> m) {
  std::vector<uint32_t> kb;
  for (uint32_t x : m) kb.push_back(x * kMb);
  return kb;
}

std::string text_of(const std::vector<uint32_t>& kb) {
  std::string s;
  for (uint32_t k : kb) s += (s.empty() ? "" : ",") + std::to_string(k) + "K";
  return s;
}

const char* name_of(sim::XmsPlacement p) {
  return p == sim::XmsPlacement::kFirstFit ? "first fit" : "best fit";
}

std::string text_of(const FreeList& f) {
  std::string s;
  for (const auto& g : f)
    s += " [" + std::to_string(g.first) + " KB: " + std::to_string(g.second) + " KB]";
  return s.empty() ? " none" : s;
}

uint32_t sum(const FreeList& f) {
  uint64_t s = 0;
  for (const auto& g : f) s += g.second;
  return static_cast<uint32_t>(s);
}

// ---- the model: where the memory must end up --------------------------------------

// Free memory as a driver with `placement` hands it out.
class Store {
 public:
  Store(const FreeList& f, sim::XmsPlacement placement) : free_(f), placement_(placement) {}

  uint32_t largest() const {
    uint32_t g = 0;
    for (const auto& f : free_) g = std::max(g, f.second);
    return g;
  }
  // The extent an allocation of `kb` goes to (free_.size(): none).
  size_t choice_of(uint32_t kb) const {
    size_t choice_of = free_.size();
    for (size_t i = 0; i < free_.size(); ++i) {
      if (free_[i].second < kb) continue;
      if (choice_of == free_.size() || free_[i].second < free_[choice_of].second) choice_of = i;
      if (placement_ == sim::XmsPlacement::kFirstFit) break;
    }
    return choice_of;
  }
  // An allocation of `kb` splits its extent (needs a table entry of its own).
  bool splits(uint32_t kb) const {
    const size_t w = choice_of(kb);
    return w < free_.size() && free_[w].second > kb;
  }
  uint32_t sum() const {
    uint64_t s = 0;
    for (const auto& f : free_) s += f.second;
    return static_cast<uint32_t>(s);
  }
  // Cuts `kb` from the bottom of the extent the placement chooses.
  std::pair<uint32_t, uint32_t> take(uint32_t kb) {
    const size_t choice_of = this->choice_of(kb);
    EXPECT_LT(choice_of, free_.size()) << "the model asks for " << kb << " KB";
    if (choice_of == free_.size()) return {0, 0};
    const std::pair<uint32_t, uint32_t> stueck{free_[choice_of].first, kb};
    free_[choice_of].first += kb;
    free_[choice_of].second -= kb;
    if (free_[choice_of].second == 0) free_.erase(free_.begin() + static_cast<long>(choice_of));
    return stueck;
  }
  // The free extents with `extra` added, in address order, neighbours joined.
  FreeList mit(FreeList extra) const {
    extra.insert(extra.end(), free_.begin(), free_.end());
    std::sort(extra.begin(), extra.end());
    FreeList out;
    for (const auto& d : extra) {
      if (!out.empty() && out.back().first + out.back().second == d.first) {
        out.back().second += d.second;
      } else {
        out.push_back(d);
      }
    }
    return out;
  }

 private:
  FreeList free_;
  sim::XmsPlacement placement_;
};

struct Outcome {
  FreeList free_space;   // the free memory after the run
  uint32_t held = 0;     // allocations that held the target (freed again)
  uint32_t locked = 0;   // blocks left allocated and locked
  uint32_t zurueck = 0;  // blocks given back at once because their lock was refused
};

// Which of `kb` (larger first) sum to the most that is at most `gap`:
// depth first, each block taken before it is left out, the first best
// choice kept (the tool's order).
std::vector<bool> choice(const std::vector<uint32_t>& kb, uint32_t gap) {
  std::vector<bool> choice_of(kb.size()), best(kb.size());
  uint64_t best_fit = 0, sum = 0;
  std::function<void(size_t, uint64_t)> search = [&](size_t i, uint64_t behind_it) {
    if (sum > best_fit) {
      best_fit = sum;
      best = choice_of;
    }
    if (best_fit == gap || i == kb.size() || sum + behind_it <= best_fit) return;
    if (sum + kb[i] <= gap) {
      choice_of[i] = true;
      sum += kb[i];
      search(i + 1, behind_it - kb[i]);
      sum -= kb[i];
      choice_of[i] = false;
    }
    search(i + 1, behind_it - kb[i]);
  };
  uint64_t alle = 0;
  for (uint32_t k : kb) alle += k;
  search(0, alle);
  return best;
}

constexpr size_t kHoldMax = 64;  // blocks the tool holds at most

// The free memory after a reservation of `target` KB from `before`, with
// `handles` handles for the tool (with `with_entries`, a driver that keeps
// free blocks in its table: unused entries, which only a split takes) and
// at most `rounds` blocks locked: the target held where the driver puts an
// allocation of its size, or in the largest blocks whole and a last part;
// every other free block locked, the largest first; then the held memory
// given back. A target that cannot be held for want of a handle (or after
// 64 parts): every free block held whole as long as handles last, those
// given back that keep the most free up to the target, the others locked.
// A target that cannot be held otherwise is given back, and everything
// stays as it was.
Outcome model(const FreeList& before, uint32_t target, sim::XmsPlacement placement,
              uint32_t handles, uint32_t rounds = 255, bool with_entries = false) {
  Store store(before, placement);
  Outcome s;
  FreeList held;
  auto cost = [&](uint32_t kb) -> uint32_t { return !with_entries || store.splits(kb) ? 1 : 0; };
  auto whole_one = [&]() {
    while (store.largest() > 0 && held.size() < kHoldMax && cost(store.largest()) <= handles) {
      handles -= cost(store.largest());
      held.push_back(store.take(store.largest()));
    }
    const uint32_t otherwise = store.sum();
    std::vector<uint32_t> kb;
    for (const auto& g : held) kb.push_back(g.second);
    const std::vector<bool> zurueck = choice(kb, target > otherwise ? target - otherwise : 0);
    FreeList free_space;
    for (size_t i = 0; i < held.size(); ++i) {
      if (zurueck[i]) free_space.push_back(held[i]);
    }
    Outcome w;
    w.held = static_cast<uint32_t>(free_space.size());
    w.locked = static_cast<uint32_t>(held.size() - free_space.size());
    w.free_space = store.mit(free_space);
    return w;
  };
  for (uint32_t rest = target; rest > 0;) {
    const uint32_t kb = std::min(store.largest(), rest);
    if (held.size() == kHoldMax) return whole_one();
    if (kb == 0) return Outcome{before, static_cast<uint32_t>(held.size()), 0};
    if (cost(kb) > handles) return whole_one();
    handles -= cost(kb);
    held.push_back(store.take(kb));
    rest -= kb;
  }
  s.held = static_cast<uint32_t>(held.size());
  while (s.locked < rounds && store.largest() > 0 && cost(store.largest()) <= handles) {
    handles -= cost(store.largest());
    store.take(store.largest());
    ++s.locked;
  }
  s.free_space = store.mit(held);
  return s;
}

class Fragmented : public Tool {
 protected:
  // One run with `args` and a key for every wait.
  void runs_of(const sim::Profile& p, const std::vector<std::string>& args) {
    ASSERT_EQ(run(p, args, keys_for(1)), 0);
  }

  // The blocks that this run allocated and left (handles above those of
  // the `separator` other programs' blocks).
  Blocks own_ones(size_t separator) const {
    Blocks b;
    size_t i = 0;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      if (i++ >= separator) b.push_back(Block{h.offset_kb, h.size_kb, h.locks});
    }
    return b;
  }

  // After a run with `separator` other programs' blocks that should have left
  // `wanted`: the free memory as the model has it, every block of the run
  // locked once, the others' blocks untouched, one allocation per block
  // held or locked, one lock per block left, one free per held block, and
  // the state screen shows the driver as it is.
  void as_model(size_t separator, const Outcome& wanted, uint32_t target = kTarget) {
    EXPECT_EQ(free_space(), wanted.free_space)
        << "free:" << text_of(free_space()) << "\nmodel:" << text_of(wanted.free_space);
    EXPECT_TRUE(only_own_handles());
    size_t i = 0;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      if (i++ < separator) {
        EXPECT_EQ(h.size_kb, kSeparator) << "handle " << h.handle;
        EXPECT_EQ(h.locks, 0) << "handle " << h.handle;
      } else {
        EXPECT_EQ(h.locks, 1) << "handle " << h.handle << " of " << h.size_kb << " KB";
      }
    }
    EXPECT_EQ(own_ones(separator).size(), wanted.locked);
    EXPECT_EQ(calls(0x0C), wanted.locked + wanted.zurueck);
    EXPECT_EQ(calls(0x0A), wanted.held + wanted.zurueck);
    ASSERT_FALSE(pictures_.empty());
    EXPECT_TRUE(same(pictures_.back(), 0,
                     after_reservation(pc_->xms.largest_kb(), pc_->xms.free_kb(), target)));
  }
};

// ---- seeded random layouts ----------------------------------------------------------

struct Ziel {
  const char* max;  // the tool's /max= or none
  uint32_t kb;
};
const Ziel kTargets[] = {
    {nullptr, kTarget}, {"/max=128", 128 * kMb}, {"/max=512", 512 * kMb}, {"/max=999", 999 * kMb}};

// 1 to 8 free blocks around the target: smaller ones, the target and a KB
// either side, larger ones up to three times it; now and then the last
// one sized so that exactly the target is free in all.
std::vector<uint32_t> rng(std::mt19937& zz, uint32_t target) {
  const size_t n = std::uniform_int_distribution<size_t>(1, 8)(zz);
  uint64_t placement = sim::XmsDriver::kMaxKb - kSeparator * (n - 1);
  std::vector<uint32_t> kb;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t stays = placement - 64 * (n - 1 - i);  // 64 KB at least for each block after
    uint64_t k = 0;
    switch (std::uniform_int_distribution<int>(0, 5)(zz)) {
      case 0:
      case 1: k = std::uniform_int_distribution<uint64_t>(64, target - 1)(zz); break;
      case 2: k = target + std::uniform_int_distribution<int>(-1, 1)(zz); break;
      case 3: k = std::uniform_int_distribution<uint64_t>(64, 4 * kMb)(zz); break;
      default: k = std::uniform_int_distribution<uint64_t>(target, 3ull * target)(zz); break;
    }
    k = std::min(k, stays);
    kb.push_back(static_cast<uint32_t>(k));
    placement -= k;
  }
  if (n > 1 && std::uniform_int_distribution<int>(0, 7)(zz) == 0) {
    uint64_t before_it = 0;
    for (size_t i = 0; i + 1 < n; ++i) before_it += kb[i];
    if (before_it < target) kb.back() = static_cast<uint32_t>(target - before_it);
  }
  return kb;
}

TEST_F(Fragmented, RandomLayoutsLeaveExactlyTheTargetFreeInAll) {
  std::mt19937 zz(20261231);
  uint32_t reserved = 0, tight_fit = 0, as_many = 0, fewer = 0, split = 0;
  for (int fall = 0; fall < 1600; ++fall) {
    const Ziel& z = kTargets[std::uniform_int_distribution<int>(0, 3)(zz)];
    const std::vector<uint32_t> kb = rng(zz, z.kb);
    const sim::XmsPlacement placement = std::uniform_int_distribution<int>(0, 1)(zz)
                                            ? sim::XmsPlacement::kFirstFit
                                            : sim::XmsPlacement::kBestFit;
    const bool xms2 = std::uniform_int_distribution<int>(0, 7)(zz) == 0;
    const size_t separator = kb.size() - 1;
    // HIMEM's 32 handles, 128, or just a few left for the tool (0 to n + 1).
    uint16_t handles = kHimem;
    switch (std::uniform_int_distribution<int>(0, 3)(zz)) {
      case 0: handles = kMany; break;
      case 1:
        handles = static_cast<uint16_t>(
            1 + separator + std::uniform_int_distribution<size_t>(0, kb.size() + 1)(zz));
        handles = std::max<uint16_t>(handles, 2);  // the driver has one at least
        break;
    }
    sim::Profile p = fragmented(kb, placement, handles);
    if (xms2) p.xms.version = 0x0200;
    const uint32_t for_tool = handles - 1 - static_cast<uint32_t>(separator);
    SCOPED_TRACE("case " + std::to_string(fall) + ": " + name_of(placement) + ", " + text_of(kb) +
                 (z.max ? std::string(" ") + z.max : "") + (xms2 ? ", XMS 2.0" : "") + ", " +
                 std::to_string(for_tool) + " handles for the tool");

    std::vector<std::string> args = {"/ra"};
    if (z.max) args.insert(args.begin(), z.max);
    runs_of(p, args);
    const uint32_t before = sum(free_before_);
    const uint32_t seen = xms2 ? kb16(before) : before;  // what the tool's query reports
    if (xms2 || before <= z.kb) {
      // Nothing reserved; the warning names all that is free.
      EXPECT_EQ(calls(0x89), 0u);
      EXPECT_EQ(free_space(), free_before_);
      EXPECT_EQ(own_ones(separator).size(), 0u);
      EXPECT_EQ(delays_.size(), seen < z.kb ? 15u : 0u);
      if (!delays_.empty()) {
        EXPECT_EQ(delays_[0].text(0, 4, 2, 39),
                  "Du hast nur noch frei:   " + field(seen / 1024) + " MB");
      }
      ASSERT_EQ(pictures_.size(), 1u);
      if (xms2) {
        StateFigures wanted = state_free(kb16(pc_->xms.largest_kb()), kb16(before));
        wanted.without_xms3 = true;
        wanted.version = 0x0200;
        EXPECT_TRUE(same(pictures_[0], 0, state_page(wanted)));
      }
      fewer += before < z.kb ? 1 : 0;
      as_many += before == z.kb ? 1 : 0;
    } else {
      const Outcome wanted = model(free_before_, z.kb, placement, for_tool);
      const bool enough = for_tool >= 1 + kb.size();
      if (enough) {
        EXPECT_EQ(pc_->xms.free_kb(), z.kb) << "exactly the target free in all";
        ++reserved;
      } else {
        // Less than the target only from whole blocks: each free block
        // one of those before the run.
        if (pc_->xms.free_kb() < z.kb) {
          for (const auto& f : free_space()) {
            EXPECT_NE(std::find(free_before_.begin(), free_before_.end(), f), free_before_.end())
                << "a part of a block free:" << text_of(free_space());
          }
        }
        ++tight_fit;
      }
      // Where the target fits one block, it stays free there: first fit
      // the lowest such block, best fit the smallest, at its bottom.
      size_t choice_of = free_before_.size();
      for (size_t i = 0; i < free_before_.size(); ++i) {
        if (free_before_[i].second < z.kb) continue;
        if (choice_of == free_before_.size() ||
            free_before_[i].second < free_before_[choice_of].second)
          choice_of = i;
        if (placement == sim::XmsPlacement::kFirstFit) break;
      }
      if (enough && choice_of < free_before_.size()) {
        EXPECT_EQ(free_space(), (FreeList{{free_before_[choice_of].first, z.kb}}));
      }
      split += choice_of == free_before_.size() ? 1 : 0;
      as_model(separator, wanted, z.kb);
      // One refused for want of a handle while holding the target, one
      // while holding whole blocks.
      EXPECT_LE(calls(0x89), kb.size() + 2) << "one allocation per block and two more at most";
      EXPECT_TRUE(delays_.empty()) << "no warning";
    }
    if (HasFailure()) return;
  }
  // The seed reaches every kind of case.
  EXPECT_GT(reserved, 400u);
  EXPECT_GT(tight_fit, 50u);
  EXPECT_GT(fewer, 50u);
  EXPECT_GT(as_many, 10u);
  EXPECT_GT(split, 50u) << "targets no single block holds";
}

// ---- a handle table that keeps free blocks (HimemX) --------------------------------

// The free blocks `kb` as `fragmented` lays them out, `others` more blocks
// of other programs (64 KB each) behind the last, and a handle table of
// HimemX's kind with `free_space` unused entries beside those of the blocks and
// the free extents.
sim::Profile himemx(const std::vector<uint32_t>& kb, uint32_t free_space, uint32_t others = 0,
                    sim::XmsPlacement placement = sim::XmsPlacement::kFirstFit) {
  sim::Profile p = fragmented(kb, placement);
  for (uint32_t i = 0; i < others; ++i) p.xms.layout.push_back(sim::XmsExtent{kSeparator, true, 0});
  p.xms.free_entries = true;
  p.xms.table_entries = static_cast<uint16_t>(1 + 2 * kb.size() - 1 + others + free_space);
  return p;
}

// The most that whole blocks of `kb` leave free up to `target`, every subset
// tried.
uint32_t best_whole(const std::vector<uint32_t>& kb, uint32_t target) {
  uint64_t best = 0;
  for (uint32_t m = 0; m < (1u << kb.size()); ++m) {
    uint64_t s = 0;
    for (size_t i = 0; i < kb.size(); ++i) s += (m >> i & 1) ? kb[i] : 0;
    if (s <= target) best = std::max(best, s);
  }
  return static_cast<uint32_t>(best);
}

TEST_F(Fragmented, RandomLayoutsWithAFullHandleTableKeepTheMostWholeBlocksAllow) {
  std::mt19937 zz(20270104);
  uint32_t exact_one = 0, exact = 0, below_it = 0;
  for (int fall = 0; fall < 700; ++fall) {
    const Ziel& z = kTargets[std::uniform_int_distribution<int>(0, 3)(zz)];
    const size_t n = std::uniform_int_distribution<size_t>(1, 12)(zz);
    // Blocks of a few sizes (some equal), 64 KB to the target; now and
    // then a few of them summing to exactly the target.
    std::vector<uint32_t> kb;
    const uint32_t unit = std::uniform_int_distribution<uint32_t>(64, z.kb / 3)(zz);
    for (size_t i = 0; i < n; ++i) {
      kb.push_back(std::uniform_int_distribution<int>(0, 1)(zz)
                       ? unit * std::uniform_int_distribution<uint32_t>(1, 3)(zz)
                       : std::uniform_int_distribution<uint32_t>(64, z.kb)(zz));
    }
    if (n >= 3 && std::uniform_int_distribution<int>(0, 3)(zz) == 0) {
      kb[0] = std::uniform_int_distribution<uint32_t>(64, z.kb - 128)(zz);
      kb[n - 1] = z.kb - kb[0];
    }
    const uint32_t unused = std::uniform_int_distribution<int>(0, 3)(zz) == 0 ? 1 : 0;
    const uint32_t others = std::uniform_int_distribution<uint32_t>(0, 3)(zz);
    const sim::XmsPlacement placement = std::uniform_int_distribution<int>(0, 1)(zz)
                                            ? sim::XmsPlacement::kFirstFit
                                            : sim::XmsPlacement::kBestFit;
    SCOPED_TRACE("case " + std::to_string(fall) + ": " + name_of(placement) + ", " + text_of(kb) +
                 (z.max ? std::string(" ") + z.max : "") + ", " + std::to_string(unused) +
                 " unused entries");
    std::vector<std::string> args = {"/ra"};
    if (z.max) args.insert(args.begin(), z.max);
    runs_of(himemx(kb, unused, others, placement), args);
    const uint32_t before = sum(free_before_);
    if (before <= z.kb) {
      EXPECT_EQ(free_space(), free_before_);
      continue;
    }
    const uint32_t after = pc_->xms.free_kb();
    if (unused > 0) {
      EXPECT_EQ(after, z.kb) << "one entry for a split: exactly the target";
      ++exact_one;
    } else {
      EXPECT_EQ(after, best_whole(kb, z.kb)) << "the most whole blocks leave up to the target";
      for (const auto& f : free_space()) {
        EXPECT_NE(std::find(free_before_.begin(), free_before_.end(), f), free_before_.end())
            << "a part of a block free:" << text_of(free_space());
      }
      (after == z.kb ? exact : below_it) += 1;
    }
    as_model(n - 1 + others, model(free_before_, z.kb, placement, unused, 255, true), z.kb);
    if (HasFailure()) return;
  }
  EXPECT_GT(exact_one, 100u);
  EXPECT_GT(exact, 30u) << "whole blocks summing to the target";
  EXPECT_GT(below_it, 200u);
}

TEST_F(Fragmented, TwentyThreeHolesOf50MbInHimemXsFullTable) {
  // 23 free blocks of 50 MB (1150 MB), 22 blocks of others between them
  // and 3 more: all 48 entries of HimemX's table in use. 20 blocks stay
  // free (1000 MB), 3 are locked; with /ra the state screen says so, without
  // it standard output, and the run waits for nothing.
  const std::vector<uint32_t> kb(23, 50 * kMb);
  const sim::Profile p = himemx(kb, 0, 3);
  ASSERT_EQ(p.xms.table_entries, 49);
  runs_of(p, {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_EQ(own_ones(25).size(), 3u);
  EXPECT_EQ(pictures_.back().row_text(0, 17), hint(1000 * kMb, kTarget));
  EXPECT_EQ(pictures_.back().attr(0, 17, 2), 0x4F);
  EXPECT_EQ(stdout_, "");

  ASSERT_EQ(run(p, {}, {}), 0);
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_TRUE(pictures_.empty()) << "no wait for a key at boot";
  EXPECT_EQ(stdout_, "XMSKAPPE: " + hint(1000 * kMb, kTarget) + "\n");

  // One entry unused: the target exactly, as before; no line.
  runs_of(himemx(kb, 1, 2), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), kTarget);
  EXPECT_TRUE(same(pictures_.back(), 0, state_page(state_free(50 * kMb, kTarget))));
}

TEST_F(Fragmented, TheQemuPresetsHimemXHandsOutAWholeBlockAndTheToolGivesItBack) {
  // The 23 holes of 50 MB on the QEMU preset, whose HimemX, with no entry
  // left for the split of the target's last 20 MB, hands out the whole
  // 50 MB block instead of A1h. The drop of 88h's total tells the tool:
  // the block goes back and whole blocks are chosen, to the same end as
  // after an A1h.
  sim::Profile p = sim::qemu_profile();
  p.xms.layout = himemx(std::vector<uint32_t>(23, 50 * kMb), 0, 3).xms.layout;
  ASSERT_TRUE(p.xms.whole_extent_when_full);
  ASSERT_EQ(p.xms.table_entries, 49);
  runs_of(p, {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_EQ(own_ones(25).size(), 3u);
  EXPECT_TRUE(only_own_handles());
  EXPECT_EQ(pictures_.back().row_text(0, 17), hint(1000 * kMb, kTarget));
  const std::vector<sim::XmsCall>& log = pc_->xms.log();
  size_t part = 0;
  while (part < log.size() && !(log[part].function == 0x89 && log[part].edx_in == 20 * kMb)) ++part;
  ASSERT_LT(part + 2, log.size()) << "no 89h for the last 20 MB";
  EXPECT_EQ(log[part].ax_out, 1) << "handed out, no A1h";
  EXPECT_EQ(log[part + 1].function, 0x88);
  EXPECT_EQ(log[part + 2].function, 0x0A) << "given back at once";
  EXPECT_EQ(log[part + 2].edx_in & 0xFFFF, log[part].edx_out & 0xFFFF);
  EXPECT_EQ(log[part + 2].ax_out, 1);
  const Blocks with_whole = blocks_held();

  // The driver answering A1h instead: the same blocks in the end.
  p.xms.whole_extent_when_full = false;
  runs_of(p, {"/ra"});
  EXPECT_EQ(blocks_held(), with_whole);
}

TEST_F(Fragmented, EightEntriesWholeBlocksSummingToTheTarget) {
  // /NUMHANDLES=8: four free blocks of 350 MB and the three blocks between
  // them, one entry for another program: two blocks stay free (700 MB).
  runs_of(himemx(mb({350, 350, 350, 350}), 0, 1), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 700 * kMb);
  // 600, 500 and 520 MB: the largest first would keep 600 MB; 500 and 520
  // are exactly the target, no line.
  runs_of(himemx(mb({600, 500, 520}), 0), {"/ra"});
  EXPECT_EQ(free_space(), (FreeList{{600 * kMb + kSeparator, 500 * kMb},
                                    {1100 * kMb + 2 * kSeparator, 520 * kMb}}));
  EXPECT_TRUE(same(pictures_.back(), 0, state_page(state_free(520 * kMb, kTarget))));
  // A block larger than the target in a full table: whole blocks leave
  // nothing free at all.
  runs_of(himemx(mb({2048}), 0), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 0u);
  EXPECT_EQ(pictures_.back().row_text(0, 17), hint(0, kTarget));
}

// ---- the cases of the report, block by block ------------------------------------

TEST_F(Fragmented, TwoBlocksBelowTheTargetHoldItTogether) {
  // 900 MB, another program's 64 KB, 900 MB: 1800 MB free in all, more than
  // 1020. The first 900 MB held whole, 120 MB of the second; the other 780
  // MB locked; both held blocks given back.
  for (sim::XmsPlacement placement : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(placement));
    runs_of(fragmented(mb({900, 900}), placement), {});
    const uint32_t second_two = 900 * kMb + kSeparator;
    EXPECT_EQ(blocks_held(),
              (Blocks{{900 * kMb, kSeparator, 0}, {second_two + 120 * kMb, 780 * kMb, 1}}));
    EXPECT_EQ(free_space(), (FreeList{{0, 900 * kMb}, {second_two, 120 * kMb}}));
    EXPECT_TRUE(pictures_.empty()) << "more than the target in all: no warning, no screen";
    EXPECT_TRUE(delays_.empty());
    EXPECT_EQ(calls(0x89), 3u);
    EXPECT_EQ(calls(0x0A), 2u);
    EXPECT_TRUE(only_own_handles());
  }
}

TEST_F(Fragmented, EverySmallerBlockIsLockedToo) {
  // 2 GB, 900 MB, 1000 MB with /ra: the target at the bottom of the 2 GB
  // block, the rest of it and both smaller blocks locked, the largest first.
  runs_of(fragmented(mb({2048, 900, 1000}), sim::XmsPlacement::kFirstFit), {"/ra"});
  const uint32_t t = kSeparator, b2 = 2048 * kMb + t, b3 = b2 + 900 * kMb + t;
  EXPECT_EQ(blocks_held(), (Blocks{{2048 * kMb, t, 0},
                                   {b2 + 900 * kMb, t, 0},
                                   {kTarget, 1028 * kMb, 1},
                                   {b3, 1000 * kMb, 1},
                                   {b2, 900 * kMb, 1}}));
  EXPECT_EQ(free_space(), (FreeList{{0, kTarget}}));
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
}

TEST_F(Fragmented, BestFitHoldsTheTargetInTheSmallestBlockThatFits) {
  // 1500 MB, 1 GB: best fit puts the target into the 1 GB block; the
  // 1500 MB block and the 4 MB behind the target are locked.
  runs_of(fragmented(mb({1500, 1024}), sim::XmsPlacement::kBestFit), {"/ra"});
  const uint32_t second_two = 1500 * kMb + kSeparator;
  EXPECT_EQ(blocks_held(), (Blocks{{1500 * kMb, kSeparator, 0},
                                   {0, 1500 * kMb, 1},
                                   {second_two + kTarget, 4 * kMb, 1}}));
  EXPECT_EQ(free_space(), (FreeList{{second_two, kTarget}}));
}

TEST_F(Fragmented, ALowFragmentBelowTheTargetBlockIsLocked) {
  // First fit keeps the target at the bottom of the lowest block that holds
  // it; an 8 MB fragment below it would be more than the target in all.
  for (sim::XmsPlacement placement : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(placement));
    runs_of(fragmented(mb({8, 2000}), placement), {});
    EXPECT_EQ(free_space(), (FreeList{{8 * kMb + kSeparator, kTarget}}));
    EXPECT_EQ(pc_->xms.free_kb(), kTarget);
  }
}

TEST_F(Fragmented, OneBlockAsBefore) {
  // The usual PC: target block A, the rest B locked, A given back; one
  // 88h query more than the three of the run ends the locking.
  for (sim::XmsPlacement placement : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(placement));
    runs_of(machine_with(3072 * kMb, placement), {"/ra"});
    EXPECT_EQ(blocks_held(), (Blocks{{kTarget, 3072 * kMb - kTarget, 1}}));
    EXPECT_EQ(calls(0x89), 2u);
    EXPECT_EQ(calls(0x0C), 1u);
    EXPECT_EQ(calls(0x0A), 1u);
    EXPECT_EQ(calls(0x88), 4u) << "at the start, after A, after B, for the state";
    // A block of exactly the target: A takes all of it, nothing to lock.
    runs_of(fragmented({kTarget, kTarget + 1}, placement), {});
    EXPECT_EQ(pc_->xms.free_kb(), kTarget);
  }
}

// ---- bounds ---------------------------------------------------------------------

TEST_F(Fragmented, AtMost255BlocksAreLocked) {
  // /max=128: a 200 MB block, then 300 blocks of 1 MB. The target goes into
  // the 200 MB block; 72 MB behind it and 254 of the 1 MB blocks are
  // locked, 46 stay free.
  std::vector<uint32_t> kb = {200 * kMb};
  for (int i = 0; i < 300; ++i) kb.push_back(kMb);
  runs_of(fragmented(kb, sim::XmsPlacement::kFirstFit, 1024), {"/max=128", "/ra"});
  EXPECT_EQ(calls(0x0C), 255u);
  EXPECT_EQ(calls(0x89), 256u);
  EXPECT_EQ(pc_->xms.free_kb(), 128 * kMb + 46 * kMb);
  as_model(300, model(free_before_, 128 * kMb, sim::XmsPlacement::kFirstFit, 1000, 255), 128 * kMb);
}

TEST_F(Fragmented, ATargetSpreadOverManyBlocksIsHeld) {
  // /max=128 from blocks of 3 MB: 42 held whole and 2 MB of the 43rd; the
  // other 7 blocks and the 1 MB behind the part locked.
  runs_of(fragmented(std::vector<uint32_t>(50, 3 * kMb), sim::XmsPlacement::kFirstFit, 200),
          {"/max=128", "/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 128 * kMb);
  EXPECT_EQ(calls(0x89), 43u + 8u);
  EXPECT_EQ(calls(0x0A), 43u);
  EXPECT_EQ(calls(0x0C), 8u);
  as_model(49, model(free_before_, 128 * kMb, sim::XmsPlacement::kFirstFit, 150), 128 * kMb);
}

TEST_F(Fragmented, ATargetSpreadOverMoreThan64BlocksTakesWholeBlocks) {
  // /max=128 from 300 blocks of 1000 KB: 132 would have to be held. After
  // 64 the tool holds no more; the 236 blocks it does not hold are more
  // than the target already, so it locks all 64.
  runs_of(fragmented(std::vector<uint32_t>(300, 1000), sim::XmsPlacement::kFirstFit, 1024),
          {"/max=128", "/ra"});
  EXPECT_EQ(calls(0x89), 64u);
  EXPECT_EQ(calls(0x0C), 64u);
  EXPECT_EQ(calls(0x0A), 0u);
  EXPECT_EQ(pc_->xms.free_kb(), 236u * 1000);
  as_model(299, model(free_before_, 128 * kMb, sim::XmsPlacement::kFirstFit, 700), 128 * kMb);
  EXPECT_NE(pictures_.back().row_text(0, 17).find("statt 131072 KB"), std::string::npos);
}

// ---- failures ---------------------------------------------------------------------

// 1100, 1500 and 1200 MB placed first fit: the target at the bottom of the
// 1100 MB block, then three blocks locked: 1500, 1200, the 80 MB behind
// the target. Call numbers: 88h 1 at the start; A is 89h 1; round r's
// query is 88h r + 1, its allocation 89h r + 1, its lock 0Ch r; 88h 5
// finds nothing left; A's free is 0Ah 1.
const std::vector<uint32_t> kThree = mb({1100, 1500, 1200});
constexpr uint32_t kRounds = 3;

// 900 and 900 MB: the target held in two parts (89h 1 and 2, 88h 2 between
// them), the remaining 780 MB locked in one round (88h 3, 89h 3, 0Ch 1).
const std::vector<uint32_t> kTwo = mb({900, 900});

class FragmentedFailure : public Fragmented {
 protected:
  void check_it(const std::vector<uint32_t>& kb, const std::vector<sim::XmsFault>& faults,
                const Outcome& wanted) {
    sim::Profile p = fragmented(kb, sim::XmsPlacement::kFirstFit);
    p.xms.faults = faults;
    runs_of(p, {"/ra"});
    as_model(kb.size() - 1, wanted);
  }
  FreeList before(const std::vector<uint32_t>& kb) const {
    FreeList f;
    uint32_t at = 0;
    for (uint32_t k : kb) {
      f.push_back({at, k});
      at += k + kSeparator;
    }
    return f;
  }
  // The model after `rounds` rounds of locking.
  Outcome nach(const std::vector<uint32_t>& kb, uint32_t rounds) const {
    return model(before(kb), kTarget, sim::XmsPlacement::kFirstFit, 100, rounds);
  }
  Outcome nichts(const std::vector<uint32_t>& kb, uint32_t held) const {
    return Outcome{before(kb), held, 0};
  }
};

TEST_F(FragmentedFailure, EachCallOfEachRoundFails) {
  EXPECT_EQ(nach(kThree, kRounds).free_space, (FreeList{{0, kTarget}}));
  {
    SCOPED_TRACE("89h of A");
    check_it(kThree, {{0x89, 1, 0}}, nichts(kThree, 0));
  }
  for (uint32_t r = 1; r <= kRounds; ++r) {
    const struct {
      const char* was;
      sim::XmsFault fault;
      uint32_t rounds;  // blocks locked before the run ends
    } cases[] = {
        {"88h", {0x88, r + 1, 0xA0}, r - 1},
        {"89h", {0x89, r + 1, 0}, r - 1},
        {"0Ch", {0x0C, r, 0}, r - 1},
    };
    for (const auto& f : cases) {
      SCOPED_TRACE(std::string(f.was) + " of round " + std::to_string(r));
      Outcome wanted = nach(kThree, f.rounds);
      if (f.fault.function == 0x0C) wanted.zurueck = 1;  // the block goes back at once
      check_it(kThree, {f.fault}, wanted);
    }
  }
  {
    // The driver refuses to give the held block back: it stays allocated,
    // not locked; nothing else is free.
    SCOPED_TRACE("0Ah of A");
    sim::Profile p = fragmented(kThree, sim::XmsPlacement::kFirstFit);
    p.xms.faults = {{0x0A, 1, 0}};
    runs_of(p, {"/ra"});
    EXPECT_TRUE(only_own_handles());
    EXPECT_EQ(pc_->xms.free_kb(), 0u);
    EXPECT_EQ(own_ones(2).front(), (Block{0, kTarget, 0}));
    EXPECT_EQ(calls(0x0C), kRounds);
  }
}

TEST_F(FragmentedFailure, ATargetThatCannotBeHeldIsGivenBack) {
  const Outcome whole = nach(kTwo, 255);
  EXPECT_EQ(whole.held, 2u);
  EXPECT_EQ(whole.locked, 1u);
  check_it(kTwo, {}, whole);
  const struct {
    const char* was;
    sim::XmsFault fault;
    uint32_t held;
  } cases[] = {
      {"89h of the first part", {0x89, 1, 0}, 0},
      {"88h after the first part", {0x88, 2, 0xA0}, 1},
      {"89h of the second part", {0x89, 2, 0}, 1},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(f.was);
    check_it(kTwo, {f.fault}, nichts(kTwo, f.held));
  }
}

TEST_F(FragmentedFailure, TheHandlesRunOut) {
  // u handles for the tool: the target takes k of them, the rest lock the
  // largest blocks; too few for the target, the largest blocks are held
  // whole and those locked that leave the most free up to the target
  // (900 and 900 MB with one handle: one 900 MB block locked).
  for (const auto& kb : {kThree, kTwo}) {
    const size_t separator = kb.size() - 1;
    for (uint32_t u = 0; u <= 5; ++u) {
      SCOPED_TRACE(text_of(kb) + ", " + std::to_string(u) + " handles for the tool");
      runs_of(
          fragmented(kb, sim::XmsPlacement::kFirstFit, static_cast<uint16_t>(1 + separator + u)),
          {"/ra"});
      as_model(separator, model(before(kb), kTarget, sim::XmsPlacement::kFirstFit, u));
      if (kb == kTwo && u == 1) EXPECT_EQ(pc_->xms.free_kb(), 900 * kMb);
    }
  }
}

}  // namespace
}  // namespace tooltest
