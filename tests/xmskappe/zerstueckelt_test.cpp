// Reservations on fragmented extended memory, with the blocks placed first
// fit (HIMEM.SYS, HimemX) and best fit (DOSBox): two and three free blocks
// in every order, the default target and /max=, the driver's handles
// running out in the middle, each XMS call failing in each round. After a
// /ra run the largest free block is the target and the state screen says
// so; only blocks the tool allocated are locked, each once.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

constexpr uint32_t kTrenner = 64;  // KB of another program's block between two free blocks

// Free blocks of `mb` MB in address order, a block of another program
// between each two (as the runner's --xms-free lays them out).
sim::Profile zerstueckelt(const std::vector<uint32_t>& mb, sim::XmsPlacement platz) {
  sim::Profile p = rechner(0, platz);
  for (size_t i = 0; i < mb.size(); ++i) {
    if (i > 0) p.xms.layout.push_back(sim::XmsExtent{kTrenner, true, 0});
    p.xms.layout.push_back(sim::XmsExtent{mb[i] * kMb, false, 0});
  }
  return p;
}

std::string text_of(const std::vector<uint32_t>& mb) {
  std::string s;
  for (uint32_t m : mb) s += (s.empty() ? "" : ",") + std::to_string(m) + "M";
  return s;
}

const char* name_of(sim::XmsPlacement p) {
  return p == sim::XmsPlacement::kFirstFit ? "first fit" : "best fit";
}

class Zerstueckelt : public Tool {
 protected:
  // One /ra run; the target in KB and the tool's arguments.
  void reserviere(const sim::Profile& p, uint32_t ziel, const char* max = nullptr) {
    std::vector<std::string> args = {"/ra"};
    if (max) args.insert(args.begin(), max);
    ASSERT_EQ(lauf(p, args, tasten(1)), 0);
    ziel_ = ziel;
  }

  // The blocks that this run allocated and left (the others' separators
  // are the first ones, as the layout gave them handles 1, 2, ...).
  Bloecke eigene(size_t trenner) const {
    Bloecke b;
    size_t i = 0;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      if (i++ >= trenner) b.push_back(Block{h.offset_kb, h.size_kb, h.locks});
    }
    return b;
  }

  // What every successful /ra run ends with: the largest free block is the
  // target, as the state screen shows; every block of the run is locked
  // once, the others' blocks are as they were; no free block above the
  // target; one lock per block, a free of A per round.
  void ziel_erreicht(size_t trenner) {
    EXPECT_EQ(pc_->xms.largest_kb(), ziel_);
    ASSERT_EQ(bilder_.size(), 1u);
    EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(ziel_, pc_->xms.free_kb()))));
    EXPECT_TRUE(nur_eigene_handles());
    size_t i = 0;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      if (i++ < trenner) {
        EXPECT_EQ(h.size_kb, kTrenner) << "handle " << h.handle;
        EXPECT_EQ(h.locks, 0) << "handle " << h.handle;
      } else {
        EXPECT_EQ(h.locks, 1) << "handle " << h.handle << " of " << h.size_kb << " KB";
      }
    }
    for (const auto& f : frei()) EXPECT_LE(f.second, ziel_) << "free block at " << f.first << " KB";
    const uint32_t runden = aufrufe(0x0C);
    EXPECT_EQ(eigene(trenner).size(), runden);
    EXPECT_EQ(aufrufe(0x89), 2 * runden);
    EXPECT_EQ(aufrufe(0x0A), runden);
  }

  uint32_t ziel_ = kZiel;
};

// ---- every order of two and three blocks, both placements ------------------------

struct Menge {
  std::vector<uint32_t> mb;  // free blocks, MB
  const char* max;           // the tool's /max= or none
  uint32_t ziel;             // KB
};
void PrintTo(const Menge& m, std::ostream* os) {
  *os << text_of(m.mb) << (m.max ? std::string(" ") + m.max : std::string());
}

class ZerstueckeltJedeFolge
    : public Zerstueckelt,
      public ::testing::WithParamInterface<std::tuple<sim::XmsPlacement, Menge>> {};

TEST_P(ZerstueckeltJedeFolge, TheLargestFreeBlockEndsAtTheTarget) {
  const sim::XmsPlacement platz = std::get<0>(GetParam());
  std::vector<uint32_t> mb = std::get<1>(GetParam()).mb;
  const Menge& m = std::get<1>(GetParam());
  std::sort(mb.begin(), mb.end());
  do {
    SCOPED_TRACE(std::string(name_of(platz)) + ", " + text_of(mb) + (m.max ? std::string(" ") + m.max : ""));
    reserviere(zerstueckelt(mb, platz), m.ziel, m.max);
    ziel_erreicht(mb.size() - 1);
    // Blocks no larger than the target that no round touched stay free:
    // the free memory is the target and what the rounds left of them.
    EXPECT_GE(pc_->xms.free_kb(), m.ziel);
    if (HasFailure()) return;
  } while (std::next_permutation(mb.begin(), mb.end()));
}

INSTANTIATE_TEST_SUITE_P(
    Mengen, ZerstueckeltJedeFolge,
    ::testing::Combine(
        ::testing::Values(sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit),
        ::testing::Values(Menge{{1500, 1024}, nullptr, kZiel},        // A into the 1 GB block
                          Menge{{2048, 2000}, nullptr, kZiel},        // both above the target
                          Menge{{2048, 1024}, nullptr, kZiel},
                          Menge{{1500, 500}, nullptr, kZiel},         // one below the target
                          Menge{{1100, 1500, 1200}, nullptr, kZiel},  // three above
                          Menge{{1500, 300, 1100}, nullptr, kZiel},
                          Menge{{1500, 1024}, "/max=512", 512 * kMb},
                          Menge{{700, 1500, 600}, "/max=512", 512 * kMb},
                          Menge{{130, 129, 2000}, "/max=128", 128 * kMb})));

// ---- the runs of the report, block by block ----------------------------------------

TEST_F(Zerstueckelt, FirstFitTakesWhatTheTargetBlockLeftInASecondRound) {
  // 1500 MB, another program's 64 KB, 1 GB. Round 1: A at the bottom of the
  // 1500 MB block, B the whole 1 GB block; A freed, 1500 MB are free
  // again. Round 2: A there again, B the 480 MB behind it.
  reserviere(zerstueckelt({1500, 1024}, sim::XmsPlacement::kFirstFit), kZiel);
  ziel_erreicht(1);
  EXPECT_EQ(bloecke(), (Bloecke{{1500 * kMb, kTrenner, 0},
                                {1500 * kMb + kTrenner, 1024 * kMb, 1},
                                {kZiel, 480 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{0, kZiel}}));
}

TEST_F(Zerstueckelt, BestFitPutsTheTargetInTheSmallerBlock) {
  // A goes to the smallest block that holds 1020 MB, the 1 GB one; B takes
  // all of the 1500 MB block. A freed, the 1 GB block is free again, 4 MB
  // above the target: round 2 takes those.
  reserviere(zerstueckelt({1500, 1024}, sim::XmsPlacement::kBestFit), kZiel);
  ziel_erreicht(1);
  const uint32_t zweiter = 1500 * kMb + kTrenner;
  EXPECT_EQ(bloecke(), (Bloecke{{1500 * kMb, kTrenner, 0},
                                {0, 1500 * kMb, 1},
                                {zweiter + kZiel, 4 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{zweiter, kZiel}}));
}

TEST_F(Zerstueckelt, OneBlockNeedsOneRoundAsBefore) {
  for (sim::XmsPlacement platz : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(platz));
    reserviere(rechner(3072 * kMb, platz), kZiel);
    ziel_erreicht(0);
    EXPECT_EQ(aufrufe(0x0C), 1u);
    EXPECT_EQ(aufrufe(0x88), 4u) << "at the start, after A, after the round, for the state";
  }
}

TEST_F(Zerstueckelt, TheRoundsAreBounded) {
  // 129 MB at the bottom, then 69 blocks of 50 MB: with /max=128 every
  // round puts A into the 129 MB block and locks one 50 MB block, 70
  // rounds in all. The tool stops after 64; enough handles for all.
  std::vector<uint32_t> mb = {129};
  for (int i = 0; i < 69; ++i) mb.push_back(50);
  sim::Profile p = zerstueckelt(mb, sim::XmsPlacement::kFirstFit);
  p.xms.handles = 255;
  reserviere(p, 128 * kMb, "/max=128");
  EXPECT_EQ(aufrufe(0x0C), 64u);
  EXPECT_EQ(aufrufe(0x89), 128u);
  EXPECT_EQ(aufrufe(0x0A), 64u);
  EXPECT_TRUE(nur_eigene_handles());
  EXPECT_EQ(pc_->xms.largest_kb(), 129 * kMb) << "the block of the 65th round stays";
  for (const Block& b : eigene(69)) EXPECT_EQ(b, (Block{b.offset_kb, 50 * kMb, 1}));
}

// ---- failures in each round ---------------------------------------------------------

// 1100, 1500 and 1200 MB placed first fit take three rounds: B = the 1500
// MB block, then the 1200 MB block, then the 80 MB behind A.
const std::vector<uint32_t> kDrei = {1100, 1500, 1200};
constexpr uint32_t kRunden = 3;

class ZerstueckeltAusfall : public Zerstueckelt {
 protected:
  sim::Profile drei() const { return zerstueckelt(kDrei, sim::XmsPlacement::kFirstFit); }

  // The driver's blocks and free memory after the first `n` rounds: round
  // n + 1's allocation of A refused.
  std::pair<Bloecke, Frei> nach(uint32_t n) {
    sim::Profile p = drei();
    p.xms.faults = {{0x89, 2 * n + 1, 0}};
    reserviere(p, kZiel);
    EXPECT_EQ(aufrufe(0x0C), n);
    return {bloecke(), frei()};
  }

  // The run ended after `n` whole rounds, cleanly: the state screen shows
  // the driver as it is.
  void endet_nach(uint32_t n, const std::pair<Bloecke, Frei>& soll) {
    EXPECT_EQ(bloecke(), soll.first);
    EXPECT_EQ(frei(), soll.second);
    EXPECT_TRUE(nur_eigene_handles());
    ASSERT_EQ(bilder_.size(), 1u);
    EXPECT_TRUE(gleich(bilder_[0], 0,
                       zustand_seite(zustand_frei(pc_->xms.largest_kb(), pc_->xms.free_kb()))));
    if (n == kRunden) {
      EXPECT_EQ(pc_->xms.largest_kb(), kZiel);
    } else {
      EXPECT_GT(pc_->xms.largest_kb(), kZiel) << "a round is missing";
    }
  }
};

TEST_F(ZerstueckeltAusfall, WithoutFailureThreeRounds) {
  reserviere(drei(), kZiel);
  ziel_erreicht(2);
  EXPECT_EQ(aufrufe(0x0C), kRunden);
  const uint32_t t = kTrenner;
  EXPECT_EQ(bloecke(), (Bloecke{{1100 * kMb, t, 0},
                                {2600 * kMb + t, t, 0},
                                {1100 * kMb + t, 1500 * kMb, 1},
                                {2600 * kMb + 2 * t, 1200 * kMb, 1},
                                {kZiel, 80 * kMb, 1}}));
}

TEST_F(ZerstueckeltAusfall, EachCallOfEachRoundFails) {
  std::vector<std::pair<Bloecke, Frei>> nach_runden;
  for (uint32_t n = 0; n <= kRunden; ++n) nach_runden.push_back(nach(n));
  for (uint32_t r = 1; r <= kRunden; ++r) {
    // Call numbers in round r: the 88h query at the start is the first;
    // A is 89h 2r-1, the query after it 88h 2r, B 89h 2r, its lock 0Ch r,
    // the free of A 0Ah r, the query after the round 88h 2r+1.
    const struct {
      const char* was;
      sim::XmsFault fault;
      uint32_t ganze_runden;  // the run ends as after this many rounds
    } faelle[] = {
        {"89h of A", {0x89, 2 * r - 1, 0}, r - 1},
        {"88h after A", {0x88, 2 * r, 0xA0}, r - 1},
        {"89h of B", {0x89, 2 * r, 0}, r - 1},
        {"0Ch of B", {0x0C, r, 0}, r - 1},
        {"88h after the round", {0x88, 2 * r + 1, 0xA0}, r},
    };
    for (const auto& f : faelle) {
      SCOPED_TRACE(std::string(f.was) + " in round " + std::to_string(r));
      sim::Profile p = drei();
      p.xms.faults = {f.fault};
      reserviere(p, kZiel);
      endet_nach(f.ganze_runden, nach_runden[f.ganze_runden]);
    }

    // The driver refuses to give A back: A stays allocated (not locked),
    // the rounds go on on what is free.
    SCOPED_TRACE("0Ah of A in round " + std::to_string(r));
    sim::Profile p = drei();
    p.xms.faults = {{0x0A, r, 0}};
    reserviere(p, kZiel);
    EXPECT_TRUE(nur_eigene_handles());
    EXPECT_LE(pc_->xms.largest_kb(), kZiel);
    int offen = 0;
    for (const Block& b : eigene(2)) {
      if (b.locks == 0) {
        ++offen;
        EXPECT_EQ(b.kb, kZiel) << "only A is left unlocked";
      } else {
        EXPECT_EQ(b.locks, 1);
      }
    }
    EXPECT_EQ(offen, 1);
    ASSERT_EQ(bilder_.size(), 1u);
    EXPECT_TRUE(gleich(bilder_[0], 0,
                       zustand_seite(zustand_frei(pc_->xms.largest_kb(), pc_->xms.free_kb()))));
  }
}

TEST_F(ZerstueckeltAusfall, TheHandlesRunOutInTheMiddle) {
  std::vector<std::pair<Bloecke, Frei>> nach_runden;
  for (uint32_t n = 0; n <= kRunden; ++n) nach_runden.push_back(nach(n));
  // Handle 0 is unused, the two separators hold 1 and 2: u handles are
  // left for the tool. Round k needs k + 1 of them (its A and B and the
  // B of each round before), so with u <= 3 round u gets its A but not
  // its B (with u = 0 round 1 gets no A) and u - 1 rounds are done.
  for (uint16_t u = 0; u <= kRunden + 1; ++u) {
    SCOPED_TRACE(std::to_string(u) + " handles left for the tool");
    sim::Profile p = drei();
    p.xms.handles = static_cast<uint16_t>(3 + u);
    reserviere(p, kZiel);
    const uint32_t runden = u == 0 ? 0 : std::min<uint32_t>(u - 1, kRunden);
    endet_nach(runden, nach_runden[runden]);
    const uint32_t allokationen = u == 0 ? 1 : runden == kRunden ? 2 * kRunden : 2 * u;
    EXPECT_EQ(aufrufe(0x89), allokationen);
  }
}

}  // namespace
}  // namespace tooltest
