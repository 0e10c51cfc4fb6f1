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

constexpr uint32_t kTrenner = 64;  // KB of another program's block between two free blocks
constexpr uint16_t kHimem = 33;    // HIMEM.SYS's default: 32 handles (handle 0 is none)
constexpr uint16_t kViele = 129;   // 128 handles, HIMEM's most

// Free blocks of `kb` KB in address order, a block of another program
// between each two (as the runner's --xms-free lays them out).
sim::Profile zerstueckelt(const std::vector<uint32_t>& kb, sim::XmsPlacement platz,
                          uint16_t handles = kHimem) {
  sim::Profile p = rechner(0, platz);
  for (size_t i = 0; i < kb.size(); ++i) {
    if (i > 0) p.xms.layout.push_back(sim::XmsExtent{kTrenner, true, 0});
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

std::string text_of(const Frei& f) {
  std::string s;
  for (const auto& g : f) s += " [" + std::to_string(g.first) + " KB: " + std::to_string(g.second) + " KB]";
  return s.empty() ? " none" : s;
}

uint32_t summe(const Frei& f) {
  uint64_t s = 0;
  for (const auto& g : f) s += g.second;
  return static_cast<uint32_t>(s);
}

// ---- the model: where the memory must end up --------------------------------------

// Free memory as a driver with `platz` hands it out.
class Lager {
 public:
  Lager(const Frei& f, sim::XmsPlacement platz) : frei_(f), platz_(platz) {}

  uint32_t groesster() const {
    uint32_t g = 0;
    for (const auto& f : frei_) g = std::max(g, f.second);
    return g;
  }
  // The extent an allocation of `kb` goes to (frei_.size(): none).
  size_t wahl(uint32_t kb) const {
    size_t wahl = frei_.size();
    for (size_t i = 0; i < frei_.size(); ++i) {
      if (frei_[i].second < kb) continue;
      if (wahl == frei_.size() || frei_[i].second < frei_[wahl].second) wahl = i;
      if (platz_ == sim::XmsPlacement::kFirstFit) break;
    }
    return wahl;
  }
  // An allocation of `kb` splits its extent (needs a table entry of its own).
  bool teilt(uint32_t kb) const {
    const size_t w = wahl(kb);
    return w < frei_.size() && frei_[w].second > kb;
  }
  uint32_t summe() const {
    uint64_t s = 0;
    for (const auto& f : frei_) s += f.second;
    return static_cast<uint32_t>(s);
  }
  // Cuts `kb` from the bottom of the extent the placement chooses.
  std::pair<uint32_t, uint32_t> nimm(uint32_t kb) {
    const size_t wahl = this->wahl(kb);
    EXPECT_LT(wahl, frei_.size()) << "the model asks for " << kb << " KB";
    if (wahl == frei_.size()) return {0, 0};
    const std::pair<uint32_t, uint32_t> stueck{frei_[wahl].first, kb};
    frei_[wahl].first += kb;
    frei_[wahl].second -= kb;
    if (frei_[wahl].second == 0) frei_.erase(frei_.begin() + static_cast<long>(wahl));
    return stueck;
  }
  // The free extents with `dazu` added, in address order, neighbours joined.
  Frei mit(Frei dazu) const {
    dazu.insert(dazu.end(), frei_.begin(), frei_.end());
    std::sort(dazu.begin(), dazu.end());
    Frei out;
    for (const auto& d : dazu) {
      if (!out.empty() && out.back().first + out.back().second == d.first) {
        out.back().second += d.second;
      } else {
        out.push_back(d);
      }
    }
    return out;
  }

 private:
  Frei frei_;
  sim::XmsPlacement platz_;
};

struct Outcome {
  Frei frei;              // the free memory after the run
  uint32_t gehalten = 0;  // allocations that held the target (freed again)
  uint32_t gesperrt = 0;  // blocks left allocated and locked
  uint32_t zurueck = 0;   // blocks given back at once because their lock was refused
};

// Which of `kb` (larger first) sum to the most that is at most `luecke`:
// depth first, each block taken before it is left out, the first best
// choice kept (the tool's order).
std::vector<bool> auswahl(const std::vector<uint32_t>& kb, uint32_t luecke) {
  std::vector<bool> wahl(kb.size()), beste(kb.size());
  uint64_t bestes = 0, summe = 0;
  std::function<void(size_t, uint64_t)> suche = [&](size_t i, uint64_t dahinter) {
    if (summe > bestes) {
      bestes = summe;
      beste = wahl;
    }
    if (bestes == luecke || i == kb.size() || summe + dahinter <= bestes) return;
    if (summe + kb[i] <= luecke) {
      wahl[i] = true;
      summe += kb[i];
      suche(i + 1, dahinter - kb[i]);
      summe -= kb[i];
      wahl[i] = false;
    }
    suche(i + 1, dahinter - kb[i]);
  };
  uint64_t alle = 0;
  for (uint32_t k : kb) alle += k;
  suche(0, alle);
  return beste;
}

constexpr size_t kHaltenMax = 64;  // blocks the tool holds at most

// The free memory after a reservation of `ziel` KB from `vorher`, with
// `handles` handles for the tool (with `eintraege`, a driver that keeps
// free blocks in its table: unused entries, which only a split takes) and
// at most `runden` blocks locked: the target held where the driver puts an
// allocation of its size, or in the largest blocks whole and a last part;
// every other free block locked, the largest first; then the held memory
// given back. A target that cannot be held for want of a handle (or after
// 64 parts): every free block held whole as long as handles last, those
// given back that keep the most free up to the target, the others locked.
// A target that cannot be held otherwise is given back, and everything
// stays as it was.
Outcome modell(const Frei& vorher, uint32_t ziel, sim::XmsPlacement platz, uint32_t handles,
            uint32_t runden = 255, bool eintraege = false) {
  Lager lager(vorher, platz);
  Outcome s;
  Frei gehalten;
  auto kosten = [&](uint32_t kb) -> uint32_t { return !eintraege || lager.teilt(kb) ? 1 : 0; };
  auto ganze = [&]() {
    while (lager.groesster() > 0 && gehalten.size() < kHaltenMax &&
           kosten(lager.groesster()) <= handles) {
      handles -= kosten(lager.groesster());
      gehalten.push_back(lager.nimm(lager.groesster()));
    }
    const uint32_t sonst = lager.summe();
    std::vector<uint32_t> kb;
    for (const auto& g : gehalten) kb.push_back(g.second);
    const std::vector<bool> zurueck = auswahl(kb, ziel > sonst ? ziel - sonst : 0);
    Frei frei;
    for (size_t i = 0; i < gehalten.size(); ++i) {
      if (zurueck[i]) frei.push_back(gehalten[i]);
    }
    Outcome w;
    w.gehalten = static_cast<uint32_t>(frei.size());
    w.gesperrt = static_cast<uint32_t>(gehalten.size() - frei.size());
    w.frei = lager.mit(frei);
    return w;
  };
  for (uint32_t rest = ziel; rest > 0;) {
    const uint32_t kb = std::min(lager.groesster(), rest);
    if (gehalten.size() == kHaltenMax) return ganze();
    if (kb == 0) return Outcome{vorher, static_cast<uint32_t>(gehalten.size()), 0};
    if (kosten(kb) > handles) return ganze();
    handles -= kosten(kb);
    gehalten.push_back(lager.nimm(kb));
    rest -= kb;
  }
  s.gehalten = static_cast<uint32_t>(gehalten.size());
  while (s.gesperrt < runden && lager.groesster() > 0 && kosten(lager.groesster()) <= handles) {
    handles -= kosten(lager.groesster());
    lager.nimm(lager.groesster());
    ++s.gesperrt;
  }
  s.frei = lager.mit(gehalten);
  return s;
}

class Fragmented : public Tool {
 protected:
  // One run with `args` and a key for every wait.
  void laufe(const sim::Profile& p, const std::vector<std::string>& args) {
    ASSERT_EQ(lauf(p, args, tasten(1)), 0);
  }

  // The blocks that this run allocated and left (handles above those of
  // the `trenner` other programs' blocks).
  Bloecke eigene(size_t trenner) const {
    Bloecke b;
    size_t i = 0;
    for (const sim::XmsHandleInfo& h : pc_->xms.handle_list()) {
      if (i++ >= trenner) b.push_back(Block{h.offset_kb, h.size_kb, h.locks});
    }
    return b;
  }

  // After a run with `trenner` other programs' blocks that should have left
  // `soll`: the free memory as the model has it, every block of the run
  // locked once, the others' blocks untouched, one allocation per block
  // held or locked, one lock per block left, one free per held block, and
  // the state screen shows the driver as it is.
  void wie_modell(size_t trenner, const Outcome& soll, uint32_t ziel = kZiel) {
    EXPECT_EQ(frei(), soll.frei) << "free:" << text_of(frei()) << "\nmodel:" << text_of(soll.frei);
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
    EXPECT_EQ(eigene(trenner).size(), soll.gesperrt);
    EXPECT_EQ(aufrufe(0x0C), soll.gesperrt + soll.zurueck);
    EXPECT_EQ(aufrufe(0x0A), soll.gehalten + soll.zurueck);
    ASSERT_FALSE(bilder_.empty());
    EXPECT_TRUE(gleich(bilder_.back(), 0,
                       nach_reservierung(pc_->xms.largest_kb(), pc_->xms.free_kb(), ziel)));
  }
};

// ---- seeded random layouts ----------------------------------------------------------

struct Ziel {
  const char* max;  // the tool's /max= or none
  uint32_t kb;
};
const Ziel kZiele[] = {{nullptr, kZiel}, {"/max=128", 128 * kMb}, {"/max=512", 512 * kMb},
                       {"/max=999", 999 * kMb}};

// 1 to 8 free blocks around the target: smaller ones, the target and a KB
// either side, larger ones up to three times it; now and then the last
// one sized so that exactly the target is free in all.
std::vector<uint32_t> zufall(std::mt19937& zz, uint32_t ziel) {
  const size_t n = std::uniform_int_distribution<size_t>(1, 8)(zz);
  uint64_t platz = sim::XmsDriver::kMaxKb - kTrenner * (n - 1);
  std::vector<uint32_t> kb;
  for (size_t i = 0; i < n; ++i) {
    const uint64_t bleibt = platz - 64 * (n - 1 - i);  // 64 KB at least for each block after
    uint64_t k = 0;
    switch (std::uniform_int_distribution<int>(0, 5)(zz)) {
      case 0:
      case 1:
        k = std::uniform_int_distribution<uint64_t>(64, ziel - 1)(zz);
        break;
      case 2:
        k = ziel + std::uniform_int_distribution<int>(-1, 1)(zz);
        break;
      case 3:
        k = std::uniform_int_distribution<uint64_t>(64, 4 * kMb)(zz);
        break;
      default:
        k = std::uniform_int_distribution<uint64_t>(ziel, 3ull * ziel)(zz);
        break;
    }
    k = std::min(k, bleibt);
    kb.push_back(static_cast<uint32_t>(k));
    platz -= k;
  }
  if (n > 1 && std::uniform_int_distribution<int>(0, 7)(zz) == 0) {
    uint64_t davor = 0;
    for (size_t i = 0; i + 1 < n; ++i) davor += kb[i];
    if (davor < ziel) kb.back() = static_cast<uint32_t>(ziel - davor);
  }
  return kb;
}

TEST_F(Fragmented, RandomLayoutsLeaveExactlyTheTargetFreeInAll) {
  std::mt19937 zz(20261231);
  uint32_t reserviert = 0, knapp = 0, gleich_viel = 0, weniger = 0, geteilt = 0;
  for (int fall = 0; fall < 1600; ++fall) {
    const Ziel& z = kZiele[std::uniform_int_distribution<int>(0, 3)(zz)];
    const std::vector<uint32_t> kb = zufall(zz, z.kb);
    const sim::XmsPlacement platz =
        std::uniform_int_distribution<int>(0, 1)(zz) ? sim::XmsPlacement::kFirstFit
                                                     : sim::XmsPlacement::kBestFit;
    const bool xms2 = std::uniform_int_distribution<int>(0, 7)(zz) == 0;
    const size_t trenner = kb.size() - 1;
    // HIMEM's 32 handles, 128, or just a few left for the tool (0 to n + 1).
    uint16_t handles = kHimem;
    switch (std::uniform_int_distribution<int>(0, 3)(zz)) {
      case 0:
        handles = kViele;
        break;
      case 1:
        handles = static_cast<uint16_t>(
            1 + trenner + std::uniform_int_distribution<size_t>(0, kb.size() + 1)(zz));
        handles = std::max<uint16_t>(handles, 2);  // the driver has one at least
        break;
    }
    sim::Profile p = zerstueckelt(kb, platz, handles);
    if (xms2) p.xms.version = 0x0200;
    const uint32_t fuer_tool = handles - 1 - static_cast<uint32_t>(trenner);
    SCOPED_TRACE("case " + std::to_string(fall) + ": " + name_of(platz) + ", " + text_of(kb) +
                 (z.max ? std::string(" ") + z.max : "") + (xms2 ? ", XMS 2.0" : "") + ", " +
                 std::to_string(fuer_tool) + " handles for the tool");

    std::vector<std::string> args = {"/ra"};
    if (z.max) args.insert(args.begin(), z.max);
    laufe(p, args);
    const uint32_t vorher = summe(frei_vorher_);
    const uint32_t gesehen = xms2 ? kb16(vorher) : vorher;  // what the tool's query reports
    if (xms2 || vorher <= z.kb) {
      // Nothing reserved; the warning names all that is free.
      EXPECT_EQ(aufrufe(0x89), 0u);
      EXPECT_EQ(frei(), frei_vorher_);
      EXPECT_EQ(eigene(trenner).size(), 0u);
      EXPECT_EQ(pausen_.size(), gesehen < z.kb ? 15u : 0u);
      if (!pausen_.empty()) {
        EXPECT_EQ(pausen_[0].text(0, 4, 2, 39), "Du hast nur noch frei:   " + feld(gesehen / 1024) + " MB");
      }
      ASSERT_EQ(bilder_.size(), 1u);
      if (xms2) {
        Zustand soll = zustand_frei(kb16(pc_->xms.largest_kb()), kb16(vorher));
        soll.ohne_xms3 = true;
        soll.version = 0x0200;
        EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(soll)));
      }
      weniger += vorher < z.kb ? 1 : 0;
      gleich_viel += vorher == z.kb ? 1 : 0;
    } else {
      const Outcome soll = modell(frei_vorher_, z.kb, platz, fuer_tool);
      const bool genug = fuer_tool >= 1 + kb.size();
      if (genug) {
        EXPECT_EQ(pc_->xms.free_kb(), z.kb) << "exactly the target free in all";
        ++reserviert;
      } else {
        // Less than the target only from whole blocks: each free block
        // one of those before the run.
        if (pc_->xms.free_kb() < z.kb) {
          for (const auto& f : frei()) {
            EXPECT_NE(std::find(frei_vorher_.begin(), frei_vorher_.end(), f), frei_vorher_.end())
                << "a part of a block free:" << text_of(frei());
          }
        }
        ++knapp;
      }
      // Where the target fits one block, it stays free there: first fit
      // the lowest such block, best fit the smallest, at its bottom.
      size_t wahl = frei_vorher_.size();
      for (size_t i = 0; i < frei_vorher_.size(); ++i) {
        if (frei_vorher_[i].second < z.kb) continue;
        if (wahl == frei_vorher_.size() || frei_vorher_[i].second < frei_vorher_[wahl].second) wahl = i;
        if (platz == sim::XmsPlacement::kFirstFit) break;
      }
      if (genug && wahl < frei_vorher_.size()) {
        EXPECT_EQ(frei(), (Frei{{frei_vorher_[wahl].first, z.kb}}));
      }
      geteilt += wahl == frei_vorher_.size() ? 1 : 0;
      wie_modell(trenner, soll, z.kb);
      // One refused for want of a handle while holding the target, one
      // while holding whole blocks.
      EXPECT_LE(aufrufe(0x89), kb.size() + 2) << "one allocation per block and two more at most";
      EXPECT_TRUE(pausen_.empty()) << "no warning";
    }
    if (HasFailure()) return;
  }
  // The seed reaches every kind of case.
  EXPECT_GT(reserviert, 400u);
  EXPECT_GT(knapp, 50u);
  EXPECT_GT(weniger, 50u);
  EXPECT_GT(gleich_viel, 10u);
  EXPECT_GT(geteilt, 50u) << "targets no single block holds";
}

// ---- a handle table that keeps free blocks (HimemX) --------------------------------

// The free blocks `kb` as zerstueckelt lays them out, `andere` more blocks
// of other programs (64 KB each) behind the last, and a handle table of
// HimemX's kind with `frei` unused entries beside those of the blocks and
// the free extents.
sim::Profile himemx(const std::vector<uint32_t>& kb, uint32_t frei, uint32_t andere = 0,
                    sim::XmsPlacement platz = sim::XmsPlacement::kFirstFit) {
  sim::Profile p = zerstueckelt(kb, platz);
  for (uint32_t i = 0; i < andere; ++i) p.xms.layout.push_back(sim::XmsExtent{kTrenner, true, 0});
  p.xms.free_entries = true;
  p.xms.table_entries = static_cast<uint16_t>(1 + 2 * kb.size() - 1 + andere + frei);
  return p;
}

// The most that whole blocks of `kb` leave free up to `ziel`, every subset
// tried.
uint32_t bestes_ganz(const std::vector<uint32_t>& kb, uint32_t ziel) {
  uint64_t beste = 0;
  for (uint32_t m = 0; m < (1u << kb.size()); ++m) {
    uint64_t s = 0;
    for (size_t i = 0; i < kb.size(); ++i) s += (m >> i & 1) ? kb[i] : 0;
    if (s <= ziel) beste = std::max(beste, s);
  }
  return static_cast<uint32_t>(beste);
}

TEST_F(Fragmented, RandomLayoutsWithAFullHandleTableKeepTheMostWholeBlocksAllow) {
  std::mt19937 zz(20270104);
  uint32_t genau = 0, ganz_genau = 0, darunter = 0;
  for (int fall = 0; fall < 700; ++fall) {
    const Ziel& z = kZiele[std::uniform_int_distribution<int>(0, 3)(zz)];
    const size_t n = std::uniform_int_distribution<size_t>(1, 12)(zz);
    // Blocks of a few sizes (some equal), 64 KB to the target; now and
    // then a few of them summing to exactly the target.
    std::vector<uint32_t> kb;
    const uint32_t einheit = std::uniform_int_distribution<uint32_t>(64, z.kb / 3)(zz);
    for (size_t i = 0; i < n; ++i) {
      kb.push_back(std::uniform_int_distribution<int>(0, 1)(zz)
                       ? einheit * std::uniform_int_distribution<uint32_t>(1, 3)(zz)
                       : std::uniform_int_distribution<uint32_t>(64, z.kb)(zz));
    }
    if (n >= 3 && std::uniform_int_distribution<int>(0, 3)(zz) == 0) {
      kb[0] = std::uniform_int_distribution<uint32_t>(64, z.kb - 128)(zz);
      kb[n - 1] = z.kb - kb[0];
    }
    const uint32_t unbenutzt = std::uniform_int_distribution<int>(0, 3)(zz) == 0 ? 1 : 0;
    const uint32_t andere = std::uniform_int_distribution<uint32_t>(0, 3)(zz);
    const sim::XmsPlacement platz = std::uniform_int_distribution<int>(0, 1)(zz)
                                        ? sim::XmsPlacement::kFirstFit
                                        : sim::XmsPlacement::kBestFit;
    SCOPED_TRACE("case " + std::to_string(fall) + ": " + name_of(platz) + ", " + text_of(kb) +
                 (z.max ? std::string(" ") + z.max : "") + ", " + std::to_string(unbenutzt) +
                 " unused entries");
    std::vector<std::string> args = {"/ra"};
    if (z.max) args.insert(args.begin(), z.max);
    laufe(himemx(kb, unbenutzt, andere, platz), args);
    const uint32_t vorher = summe(frei_vorher_);
    if (vorher <= z.kb) {
      EXPECT_EQ(frei(), frei_vorher_);
      continue;
    }
    const uint32_t nachher = pc_->xms.free_kb();
    if (unbenutzt > 0) {
      EXPECT_EQ(nachher, z.kb) << "one entry for a split: exactly the target";
      ++genau;
    } else {
      EXPECT_EQ(nachher, bestes_ganz(kb, z.kb)) << "the most whole blocks leave up to the target";
      for (const auto& f : frei()) {
        EXPECT_NE(std::find(frei_vorher_.begin(), frei_vorher_.end(), f), frei_vorher_.end())
            << "a part of a block free:" << text_of(frei());
      }
      (nachher == z.kb ? ganz_genau : darunter) += 1;
    }
    wie_modell(n - 1 + andere, modell(frei_vorher_, z.kb, platz, unbenutzt, 255, true), z.kb);
    if (HasFailure()) return;
  }
  EXPECT_GT(genau, 100u);
  EXPECT_GT(ganz_genau, 30u) << "whole blocks summing to the target";
  EXPECT_GT(darunter, 200u);
}

TEST_F(Fragmented, TwentyThreeHolesOf50MbInHimemXsFullTable) {
  // 23 free blocks of 50 MB (1150 MB), 22 blocks of others between them
  // and 3 more: all 48 entries of HimemX's table in use. 20 blocks stay
  // free (1000 MB), 3 are locked; with /ra the state screen says so, without
  // it standard output, and the run waits for nothing.
  const std::vector<uint32_t> kb(23, 50 * kMb);
  const sim::Profile p = himemx(kb, 0, 3);
  ASSERT_EQ(p.xms.table_entries, 49);
  laufe(p, {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_EQ(eigene(25).size(), 3u);
  EXPECT_EQ(bilder_.back().zeile(0, 17), hinweis(1000 * kMb, kZiel));
  EXPECT_EQ(bilder_.back().attr(0, 17, 2), 0x4F);
  EXPECT_EQ(stdout_, "");

  ASSERT_EQ(lauf(p, {}, {}), 0);
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_TRUE(bilder_.empty()) << "no wait for a key at boot";
  EXPECT_EQ(stdout_, "XMSKAPPE: " + hinweis(1000 * kMb, kZiel) + "\n");

  // One entry unused: the target exactly, as before; no line.
  laufe(himemx(kb, 1, 2), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), kZiel);
  EXPECT_TRUE(gleich(bilder_.back(), 0, zustand_seite(zustand_frei(50 * kMb, kZiel))));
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
  laufe(p, {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 1000 * kMb);
  EXPECT_EQ(eigene(25).size(), 3u);
  EXPECT_TRUE(nur_eigene_handles());
  EXPECT_EQ(bilder_.back().zeile(0, 17), hinweis(1000 * kMb, kZiel));
  const std::vector<sim::XmsCall>& log = pc_->xms.log();
  size_t teil = 0;
  while (teil < log.size() && !(log[teil].function == 0x89 && log[teil].edx_in == 20 * kMb)) ++teil;
  ASSERT_LT(teil + 2, log.size()) << "no 89h for the last 20 MB";
  EXPECT_EQ(log[teil].ax_out, 1) << "handed out, no A1h";
  EXPECT_EQ(log[teil + 1].function, 0x88);
  EXPECT_EQ(log[teil + 2].function, 0x0A) << "given back at once";
  EXPECT_EQ(log[teil + 2].edx_in & 0xFFFF, log[teil].edx_out & 0xFFFF);
  EXPECT_EQ(log[teil + 2].ax_out, 1);
  const Bloecke mit_ganzem = bloecke();

  // The driver answering A1h instead: the same blocks in the end.
  p.xms.whole_extent_when_full = false;
  laufe(p, {"/ra"});
  EXPECT_EQ(bloecke(), mit_ganzem);
}

TEST_F(Fragmented, EightEntriesWholeBlocksSummingToTheTarget) {
  // /NUMHANDLES=8: four free blocks of 350 MB and the three blocks between
  // them, one entry for another program: two blocks stay free (700 MB).
  laufe(himemx(mb({350, 350, 350, 350}), 0, 1), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 700 * kMb);
  // 600, 500 and 520 MB: the largest first would keep 600 MB; 500 and 520
  // are exactly the target, no line.
  laufe(himemx(mb({600, 500, 520}), 0), {"/ra"});
  EXPECT_EQ(frei(), (Frei{{600 * kMb + kTrenner, 500 * kMb}, {1100 * kMb + 2 * kTrenner, 520 * kMb}}));
  EXPECT_TRUE(gleich(bilder_.back(), 0, zustand_seite(zustand_frei(520 * kMb, kZiel))));
  // A block larger than the target in a full table: whole blocks leave
  // nothing free at all.
  laufe(himemx(mb({2048}), 0), {"/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 0u);
  EXPECT_EQ(bilder_.back().zeile(0, 17), hinweis(0, kZiel));
}

// ---- the cases of the report, block by block ------------------------------------

TEST_F(Fragmented, TwoBlocksBelowTheTargetHoldItTogether) {
  // 900 MB, another program's 64 KB, 900 MB: 1800 MB free in all, more than
  // 1020. The first 900 MB held whole, 120 MB of the second; the other 780
  // MB locked; both held blocks given back.
  for (sim::XmsPlacement platz : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(platz));
    laufe(zerstueckelt(mb({900, 900}), platz), {});
    const uint32_t zweiter = 900 * kMb + kTrenner;
    EXPECT_EQ(bloecke(), (Bloecke{{900 * kMb, kTrenner, 0}, {zweiter + 120 * kMb, 780 * kMb, 1}}));
    EXPECT_EQ(frei(), (Frei{{0, 900 * kMb}, {zweiter, 120 * kMb}}));
    EXPECT_TRUE(bilder_.empty()) << "more than the target in all: no warning, no screen";
    EXPECT_TRUE(pausen_.empty());
    EXPECT_EQ(aufrufe(0x89), 3u);
    EXPECT_EQ(aufrufe(0x0A), 2u);
    EXPECT_TRUE(nur_eigene_handles());
  }
}

TEST_F(Fragmented, EverySmallerBlockIsLockedToo) {
  // 2 GB, 900 MB, 1000 MB with /ra: the target at the bottom of the 2 GB
  // block, the rest of it and both smaller blocks locked, the largest first.
  laufe(zerstueckelt(mb({2048, 900, 1000}), sim::XmsPlacement::kFirstFit), {"/ra"});
  const uint32_t t = kTrenner, b2 = 2048 * kMb + t, b3 = b2 + 900 * kMb + t;
  EXPECT_EQ(bloecke(), (Bloecke{{2048 * kMb, t, 0},
                                {b2 + 900 * kMb, t, 0},
                                {kZiel, 1028 * kMb, 1},
                                {b3, 1000 * kMb, 1},
                                {b2, 900 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{0, kZiel}}));
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
}

TEST_F(Fragmented, BestFitHoldsTheTargetInTheSmallestBlockThatFits) {
  // 1500 MB, 1 GB: best fit puts the target into the 1 GB block; the
  // 1500 MB block and the 4 MB behind the target are locked.
  laufe(zerstueckelt(mb({1500, 1024}), sim::XmsPlacement::kBestFit), {"/ra"});
  const uint32_t zweiter = 1500 * kMb + kTrenner;
  EXPECT_EQ(bloecke(), (Bloecke{{1500 * kMb, kTrenner, 0}, {0, 1500 * kMb, 1}, {zweiter + kZiel, 4 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{zweiter, kZiel}}));
}

TEST_F(Fragmented, ALowFragmentBelowTheTargetBlockIsLocked) {
  // First fit keeps the target at the bottom of the lowest block that holds
  // it; an 8 MB fragment below it would be more than the target in all.
  for (sim::XmsPlacement platz : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(platz));
    laufe(zerstueckelt(mb({8, 2000}), platz), {});
    EXPECT_EQ(frei(), (Frei{{8 * kMb + kTrenner, kZiel}}));
    EXPECT_EQ(pc_->xms.free_kb(), kZiel);
  }
}

TEST_F(Fragmented, OneBlockAsBefore) {
  // The usual PC: target block A, the rest B locked, A given back; one
  // 88h query more than the three of the run ends the locking.
  for (sim::XmsPlacement platz : {sim::XmsPlacement::kFirstFit, sim::XmsPlacement::kBestFit}) {
    SCOPED_TRACE(name_of(platz));
    laufe(rechner(3072 * kMb, platz), {"/ra"});
    EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 3072 * kMb - kZiel, 1}}));
    EXPECT_EQ(aufrufe(0x89), 2u);
    EXPECT_EQ(aufrufe(0x0C), 1u);
    EXPECT_EQ(aufrufe(0x0A), 1u);
    EXPECT_EQ(aufrufe(0x88), 4u) << "at the start, after A, after B, for the state";
    // A block of exactly the target: A takes all of it, nothing to lock.
    laufe(zerstueckelt({kZiel, kZiel + 1}, platz), {});
    EXPECT_EQ(pc_->xms.free_kb(), kZiel);
  }
}

// ---- bounds ---------------------------------------------------------------------

TEST_F(Fragmented, AtMost255BlocksAreLocked) {
  // /max=128: a 200 MB block, then 300 blocks of 1 MB. The target goes into
  // the 200 MB block; 72 MB behind it and 254 of the 1 MB blocks are
  // locked, 46 stay free.
  std::vector<uint32_t> kb = {200 * kMb};
  for (int i = 0; i < 300; ++i) kb.push_back(kMb);
  laufe(zerstueckelt(kb, sim::XmsPlacement::kFirstFit, 1024), {"/max=128", "/ra"});
  EXPECT_EQ(aufrufe(0x0C), 255u);
  EXPECT_EQ(aufrufe(0x89), 256u);
  EXPECT_EQ(pc_->xms.free_kb(), 128 * kMb + 46 * kMb);
  wie_modell(300, modell(frei_vorher_, 128 * kMb, sim::XmsPlacement::kFirstFit, 1000, 255),
             128 * kMb);
}

TEST_F(Fragmented, ATargetSpreadOverManyBlocksIsHeld) {
  // /max=128 from blocks of 3 MB: 42 held whole and 2 MB of the 43rd; the
  // other 7 blocks and the 1 MB behind the part locked.
  laufe(zerstueckelt(std::vector<uint32_t>(50, 3 * kMb), sim::XmsPlacement::kFirstFit, 200),
        {"/max=128", "/ra"});
  EXPECT_EQ(pc_->xms.free_kb(), 128 * kMb);
  EXPECT_EQ(aufrufe(0x89), 43u + 8u);
  EXPECT_EQ(aufrufe(0x0A), 43u);
  EXPECT_EQ(aufrufe(0x0C), 8u);
  wie_modell(49, modell(frei_vorher_, 128 * kMb, sim::XmsPlacement::kFirstFit, 150), 128 * kMb);
}

TEST_F(Fragmented, ATargetSpreadOverMoreThan64BlocksTakesWholeBlocks) {
  // /max=128 from 300 blocks of 1000 KB: 132 would have to be held. After
  // 64 the tool holds no more; the 236 blocks it does not hold are more
  // than the target already, so it locks all 64.
  laufe(zerstueckelt(std::vector<uint32_t>(300, 1000), sim::XmsPlacement::kFirstFit, 1024),
        {"/max=128", "/ra"});
  EXPECT_EQ(aufrufe(0x89), 64u);
  EXPECT_EQ(aufrufe(0x0C), 64u);
  EXPECT_EQ(aufrufe(0x0A), 0u);
  EXPECT_EQ(pc_->xms.free_kb(), 236u * 1000);
  wie_modell(299, modell(frei_vorher_, 128 * kMb, sim::XmsPlacement::kFirstFit, 700), 128 * kMb);
  EXPECT_NE(bilder_.back().zeile(0, 17).find("statt 131072 KB"), std::string::npos);
}

// ---- failures ---------------------------------------------------------------------

// 1100, 1500 and 1200 MB placed first fit: the target at the bottom of the
// 1100 MB block, then three blocks locked: 1500, 1200, the 80 MB behind
// the target. Call numbers: 88h 1 at the start; A is 89h 1; round r's
// query is 88h r + 1, its allocation 89h r + 1, its lock 0Ch r; 88h 5
// finds nothing left; A's free is 0Ah 1.
const std::vector<uint32_t> kDrei = mb({1100, 1500, 1200});
constexpr uint32_t kRunden = 3;

// 900 and 900 MB: the target held in two parts (89h 1 and 2, 88h 2 between
// them), the remaining 780 MB locked in one round (88h 3, 89h 3, 0Ch 1).
const std::vector<uint32_t> kZwei = mb({900, 900});

class FragmentedFailure : public Fragmented {
 protected:
  void pruefe(const std::vector<uint32_t>& kb, const std::vector<sim::XmsFault>& faults,
              const Outcome& soll) {
    sim::Profile p = zerstueckelt(kb, sim::XmsPlacement::kFirstFit);
    p.xms.faults = faults;
    laufe(p, {"/ra"});
    wie_modell(kb.size() - 1, soll);
  }
  Frei vorher(const std::vector<uint32_t>& kb) const {
    Frei f;
    uint32_t at = 0;
    for (uint32_t k : kb) {
      f.push_back({at, k});
      at += k + kTrenner;
    }
    return f;
  }
  // The model after `runden` rounds of locking.
  Outcome nach(const std::vector<uint32_t>& kb, uint32_t runden) const {
    return modell(vorher(kb), kZiel, sim::XmsPlacement::kFirstFit, 100, runden);
  }
  Outcome nichts(const std::vector<uint32_t>& kb, uint32_t gehalten) const {
    return Outcome{vorher(kb), gehalten, 0};
  }
};

TEST_F(FragmentedFailure, EachCallOfEachRoundFails) {
  EXPECT_EQ(nach(kDrei, kRunden).frei, (Frei{{0, kZiel}}));
  {
    SCOPED_TRACE("89h of A");
    pruefe(kDrei, {{0x89, 1, 0}}, nichts(kDrei, 0));
  }
  for (uint32_t r = 1; r <= kRunden; ++r) {
    const struct {
      const char* was;
      sim::XmsFault fault;
      uint32_t runden;  // blocks locked before the run ends
    } faelle[] = {
        {"88h", {0x88, r + 1, 0xA0}, r - 1},
        {"89h", {0x89, r + 1, 0}, r - 1},
        {"0Ch", {0x0C, r, 0}, r - 1},
    };
    for (const auto& f : faelle) {
      SCOPED_TRACE(std::string(f.was) + " of round " + std::to_string(r));
      Outcome soll = nach(kDrei, f.runden);
      if (f.fault.function == 0x0C) soll.zurueck = 1;  // the block goes back at once
      pruefe(kDrei, {f.fault}, soll);
    }
  }
  {
    // The driver refuses to give the held block back: it stays allocated,
    // not locked; nothing else is free.
    SCOPED_TRACE("0Ah of A");
    sim::Profile p = zerstueckelt(kDrei, sim::XmsPlacement::kFirstFit);
    p.xms.faults = {{0x0A, 1, 0}};
    laufe(p, {"/ra"});
    EXPECT_TRUE(nur_eigene_handles());
    EXPECT_EQ(pc_->xms.free_kb(), 0u);
    EXPECT_EQ(eigene(2).front(), (Block{0, kZiel, 0}));
    EXPECT_EQ(aufrufe(0x0C), kRunden);
  }
}

TEST_F(FragmentedFailure, ATargetThatCannotBeHeldIsGivenBack) {
  const Outcome ganz = nach(kZwei, 255);
  EXPECT_EQ(ganz.gehalten, 2u);
  EXPECT_EQ(ganz.gesperrt, 1u);
  pruefe(kZwei, {}, ganz);
  const struct {
    const char* was;
    sim::XmsFault fault;
    uint32_t gehalten;
  } faelle[] = {
      {"89h of the first part", {0x89, 1, 0}, 0},
      {"88h after the first part", {0x88, 2, 0xA0}, 1},
      {"89h of the second part", {0x89, 2, 0}, 1},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.was);
    pruefe(kZwei, {f.fault}, nichts(kZwei, f.gehalten));
  }
}

TEST_F(FragmentedFailure, TheHandlesRunOut) {
  // u handles for the tool: the target takes k of them, the rest lock the
  // largest blocks; too few for the target, the largest blocks are held
  // whole and those locked that leave the most free up to the target
  // (900 and 900 MB with one handle: one 900 MB block locked).
  for (const auto& kb : {kDrei, kZwei}) {
    const size_t trenner = kb.size() - 1;
    for (uint32_t u = 0; u <= 5; ++u) {
      SCOPED_TRACE(text_of(kb) + ", " + std::to_string(u) + " handles for the tool");
      laufe(zerstueckelt(kb, sim::XmsPlacement::kFirstFit, static_cast<uint16_t>(1 + trenner + u)),
            {"/ra"});
      wie_modell(trenner, modell(vorher(kb), kZiel, sim::XmsPlacement::kFirstFit, u));
      if (kb == kZwei && u == 1) EXPECT_EQ(pc_->xms.free_kb(), 900 * kMb);
    }
  }
}

}  // namespace
}  // namespace tooltest
