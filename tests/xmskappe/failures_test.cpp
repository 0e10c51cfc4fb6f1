// Whole runs of the tool against failures: every DOS allocation of a run
// refused in turn, and each XMS call of the reservation failing. No run
// may crash, hang or end other than with 0; the heap monitor reports a
// refusal with its texts; the tool never locks or frees a handle that no
// allocation returned; and the driver ends up with the full reservation or
// none of it.
#include <gtest/gtest.h>

#include "tests/a_basis/heap/heap_support.h"
#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

using heaptest::kText8;

// ---- DOS refuses its k-th allocation ---------------------------------------------

struct DosCase {
  std::vector<std::string> args;
  uint32_t free_kb;
};

class ToolDosRefusal : public Tool, public ::testing::WithParamInterface<DosCase> {
 protected:
  std::string output() const {
    std::string s;
    for (char c : stdout_) {
      if (c != '\r') s += c;
    }
    return s;
  }

  // Removes whole registry reports of owners `names` with `texts` from the
  // front of *s; how many.
  static int reports(std::string* s, const std::string& texts) {
    int n = 0;
    for (;;) {
      const std::string head = heaptest::address_line("");
      if (s->compare(0, head.size() - 1, head, 0, head.size() - 1) != 0) return n;
      const size_t q = s->find('"', head.size() - 1);
      if (q == std::string::npos) return n;
      const std::string owner = s->substr(head.size() - 1, q - head.size() + 1);
      const std::string rep = heaptest::monitor_report(owner, texts);
      if (s->compare(0, rep.size(), rep) != 0) return n;
      s->erase(0, rep.size());
      ++n;
    }
  }

  // One refused request: the far heap's report on a red page and one key,
  // then the registry's report of the owner (three keys), or, when the
  // registry itself got no memory, the monitor out of service and its
  // breakdown report at every operation after.
  void check_report() {
    std::string s = output();
    const size_t at = s.find(kText8);
    ASSERT_NE(at, std::string::npos) << "no report of the refusal:\n" << s;
    const std::string who = s.substr(0, at);
    ASSERT_FALSE(who.empty());
    ASSERT_EQ(who.find('\n'), std::string::npos) << "owner " << who;
    const size_t zeile = s.find('\n', at + kText8.size() + 1);
    const std::string op = s.substr(at + kText8.size() + 1, zeile - at - kText8.size() - 1);
    ASSERT_TRUE(op == "farmalloc1" || (op == "farrealloc1" && who == "speiueberwach")) << s;
    const std::string head = who + kText8 + "\n" + op;
    EXPECT_EQ(s.find(kText8, at + 1), std::string::npos) << "one refusal, one report";
    std::string rest = s.substr(head.size());

    if (who == "speiueberwach") {
      EXPECT_GE(reports(&rest, heaptest::kBreakdown), 1);
      EXPECT_TRUE(besy.wDebugFlags & 8) << "monitor out of service";
    } else {
      const std::string want =
          heaptest::address_line(who) + heaptest::kNoHeap + "\nEs sind zur Zeit: ";
      ASSERT_EQ(rest.compare(0, want.size(), want), 0) << rest;
      rest.erase(0, want.size());
      const size_t digits = rest.find_first_not_of("0123456789");
      ASSERT_GT(digits, 0u) << rest;
      rest.erase(0, digits);
      const std::string closing = " Bereiche" + heaptest::kClosing;
      ASSERT_EQ(rest.compare(0, closing.size(), closing), 0) << rest;
      rest.erase(0, closing.size());
      EXPECT_FALSE(besy.wDebugFlags & 8);
    }
    EXPECT_EQ(rest, "") << "nothing else reported, speireset finds nothing left";

    // The far heap's report waits for its key on a page cleared to white on red.
    bool seen = false;
    for (size_t i = 0; i < pictures_.size(); ++i) {
      std::string bis;
      for (size_t j = 0; j < stdout_at_wait_[i]; ++j) {
        if (stdout_[j] != '\r') bis += stdout_[j];
      }
      if (bis != head) continue;
      seen = true;
      const boxtest::Picture& b = pictures_[i];
      const int p = b.seite;
      EXPECT_EQ(b.row_text(p, 1), who);
      EXPECT_EQ(b.row_text(p, 2), "nicht genug Speicher mehr vorhanden !!");
      EXPECT_EQ(b.row_text(p, 3), op);
      EXPECT_TRUE(boxtest::rect_attr(b, p, boxtest::Rect{4, 1, 22, 80}, 0x4F));
      break;
    }
    EXPECT_TRUE(seen) << "a key wait after the far heap's report";
  }
};

TEST_P(ToolDosRefusal, EveryAllocationRefusedInTurn) {
  const DosCase& f = GetParam();
  const sim::Profile p = machine_with(f.free_kb);
  ASSERT_EQ(run(p, f.args, keys_for(4)), 0);
  const uint32_t n = pc().dos.counted();
  const Blocks full = blocks_held();
  const size_t waiting = pictures_.size();
  ASSERT_GT(n, 3u);
  EXPECT_EQ(stdout_, "");

  for (uint32_t k = 1; k <= n + 1; ++k) {
    SCOPED_TRACE("DOS request " + std::to_string(k) + " of " + std::to_string(n) + " refused");
    sim::Profile q = p;
    q.dos.refusal.at = k;
    int rc = -1;
    try {
      rc = run(q, f.args, keys_for(400));
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the run broke off: " << e.what();
      continue;
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(blocks_held(), full) << "the reservation does not depend on DOS memory";
    EXPECT_TRUE(only_own_handles());
    std::vector<sim::McbInfo> chain;
    EXPECT_TRUE(pc().dos.walk(&chain)) << "MCB chain intact";
    if (k > n || k == 1) {
      // Request 1 is the tool's probe of the free memory (0FFFFh
      // paragraphs), which DOS refuses anyway: the same run.
      EXPECT_EQ(pc().dos.refused(), k == 1 ? 1u : 0u);
      EXPECT_EQ(stdout_, "");
      EXPECT_EQ(pictures_.size(), waiting);
    } else {
      EXPECT_EQ(pc().dos.refused(), 1u);
      check_report();
    }
    if (HasFailure()) return;  // the first broken k tells enough
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ToolDosRefusal,
                         ::testing::Values(DosCase{{"/ra"}, 3072 * kMb},  // reservation and state
                                           DosCase{{"/?", "/ra"}, 3072 * kMb},  // help and state
                                           DosCase{{"/max=12"}, 3072 * kMb},    // a box
                                           DosCase{{"/max=100"},
                                                   3072 * kMb}));  // a box with a value

// ---- a failing XMS call ------------------------------------------------------------

struct XmsCase {
  const char* name;
  std::vector<sim::XmsFault> faults;
  bool reserved;         // B is allocated and locked
  bool a_stays = false;  // A stays allocated: the driver refused to free it
  uint32_t releases;     // 0Ah calls made
};

class ToolXmsFailure : public Tool, public ::testing::WithParamInterface<XmsCase> {};

TEST_P(ToolXmsFailure, FullReservationOrNone) {
  const XmsCase& f = GetParam();
  sim::Profile p = machine_with(3072 * kMb);
  p.xms.faults = f.faults;
  ASSERT_EQ(run(p, {"/ra"}, keys_for(1)), 0);
  EXPECT_TRUE(only_own_handles());
  Blocks wanted;
  if (f.reserved) wanted.push_back(Block{kTarget, 3072 * kMb - kTarget, 1});
  if (f.a_stays) wanted.insert(wanted.begin(), Block{0, kTarget, 0});
  EXPECT_EQ(blocks_held(), wanted);
  EXPECT_EQ(calls(0x0A), f.releases);
  EXPECT_LE(calls(0x89), 2u);
  EXPECT_LE(calls(0x0C), 1u);
  // The state screen shows the driver as it is now, and says when the
  // target was not met.
  ASSERT_EQ(pictures_.size(), 1u);
  const uint32_t b = pc().xms.largest_kb(), g = pc().xms.free_kb();
  EXPECT_TRUE(same(pictures_[0], 0, after_reservation(b, g, kTarget)));
  EXPECT_EQ(stdout_, "");
}

INSTANTIATE_TEST_SUITE_P(Calls, ToolXmsFailure,
                         ::testing::Values(XmsCase{"keiner", {}, true, false, 1},
                                           XmsCase{"89h von A", {{0x89, 1, 0}}, false, false, 0},
                                           XmsCase{"89h von B", {{0x89, 2, 0}}, false, false, 1},
                                           XmsCase{"0Ch", {{0x0C, 1, 0}}, false, false, 2},
                                           XmsCase{
                                               "88h nach A", {{0x88, 2, 0xA0}}, false, false, 1},
                                           XmsCase{"0Ah von A", {{0x0A, 1, 0}}, true, true, 1}),
                         [](const ::testing::TestParamInfo<XmsCase>& i) {
                           std::string n;
                           for (const char* c = i.param.name; *c; ++c)
                             n += isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return n;
                         });

// A failed allocation leaves something in DX that looks like a handle: the
// tool must not take it for one.
TEST_F(Tool, AFailedAllocationsDxIsNoHandle) {
  sim::Profile p = machine_with(0);
  // Another program's block holds handle 1; block A's allocation fails with
  // DX = 1 (the low word of the size asked for: 0x10001 KB).
  p.xms.layout = {{64, true}, {3072 * kMb}};
  p.xms.faults = {{0x89, 1, 0}};
  ASSERT_EQ(run(p, {"/max=128"}, keys_for(1)), 0);
  EXPECT_TRUE(only_own_handles());
  EXPECT_EQ(calls(0x0A), 0u);
  EXPECT_EQ(calls(0x0C), 0u);
  EXPECT_EQ(blocks_held(), (Blocks{{0, 64, 0}}));
}

}  // namespace
}  // namespace tooltest
