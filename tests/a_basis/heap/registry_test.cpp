// The allocation registry: entries and their order, name copies, the
// reports and their key waits, refusals, the breakdown, the switches and
// the end-of-run list.
#include <functional>
#include <string>

#include "tests/a_basis/heap/heap_support.h"

namespace heaptest {
namespace {

using platform::FarPtr;

// These tests drive the allocation registry through holspei, aendspei, speifrei and direct calls
// of speiueberwach, then compare the registry in simulated memory, the DOS calls, the printed text
// and the screen at the key waits with what is expected. A test calls start or start_dos before
// anything else, since that builds the machine and installs the watchers that fill calls_ and
// waits_. The number of scripted keys is part of the expectation: a report of the registry takes
// three, a report of the far heap or an error box takes one, and keys_left() shows what remains.
// The two constants are the results of speiueberwach itself, while the wrappers return pointers.
constexpr uint32_t kErfolg = 0x7FFFFFFF, kKeinErfolg = 0x80000000u;

class Registry : public Heap {
 protected:
  // Row index (0-based) of the first row from `from` to `to` at wait `w`
  // that holds `text`, or -1.
  static int find_row(const Wait& w, const std::string& text, int from, int to) {
    for (int z = from; z <= to && z < static_cast<int>(w.rows.size()); ++z) {
      if (w.rows[static_cast<size_t>(z)].find(text) != std::string::npos) return z;
    }
    return -1;
  }
  // A report of the registry as it stands on the page at each of its three
  // waits: `red` on a red page from the top; otherwise the page is not
  // cleared, and `row1` (what was there before) is still on row 1.
  void expect_monitor_page(size_t first_wait, const std::string& name,
                           const std::vector<std::string>& lines, bool red,
                           const std::string& row1 = "") {
    ASSERT_GE(waits_.size(), first_wait + 3);
    for (size_t k = first_wait; k < first_wait + 3; ++k) {
      const Wait& w = waits_[k];
      EXPECT_EQ(w.page, 0);
      if (!red) {
        EXPECT_EQ(w.rows[0], row1) << "page not cleared";
        bool found = false;
        for (const std::string& r : w.rows) found = found || r == "   Hallo:   \"" + name + "\"";
        EXPECT_TRUE(found) << "address line";
        continue;
      }
      std::vector<std::string> want = {"", "   Hallo:   \"" + name + "\""};
      want.insert(want.end(), lines.begin(), lines.end());
      want.insert(
          want.end(),
          {"", "", "  Sie duerfen jetzt dreimal eine Taste betaetigen eh es weitergeht !!!"});
      for (size_t z = 0; z < want.size(); ++z) EXPECT_EQ(w.rows[z], want[z]) << "row " << z + 1;
      for (int z = 1; z <= 25; ++z) EXPECT_TRUE(row_attr(w, z, 0x4F)) << "row " << z;
    }
  }
  // Registers under `name`; expects success.
  FarPtr reg(uint32_t bytes, const char* name) {
    FarPtr p = holspei(bytes, name, 0);
    EXPECT_FALSE(p.is_null()) << name;
    return p;
  }
};

TEST_F(Registry, ReleaseMovesTheLastEntryIntoTheGapAndTheEndOfRunListFollowsTheOrder) {
  // Three keys for the introduction, one for each of the two remaining owners and one for the
  // closing line make six.
  start(keys(6));
  const FarPtr a = reg(10, "A"), b = reg(20, "B"), c = reg(30, "C");
  EXPECT_EQ(owners(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(basis.wSpeiAnz, 3);
  EXPECT_TRUE(consistent());
  // The address must be read before the release: afterwards slot 0 holds the entry of C, and the
  // name copy of A could no longer be found.
  const FarPtr name_a = registry()[0].name_copy;

  speifrei(a, "A");
  EXPECT_EQ(owners(), (std::vector<std::string>{"C", "B"}));
  EXPECT_EQ(registry()[0].block, c);
  EXPECT_EQ(registry()[1].block, b);
  EXPECT_FALSE(allocated(a.seg()));
  EXPECT_FALSE(allocated(name_a.seg()));
  // An entry takes 8 bytes, a far pointer to the block and one to the name copy. Three entries
  // need 24 bytes or two paragraphs, two need 16 bytes or one.
  EXPECT_EQ(mcb_size(speiptr.seg()), 1) << "registry shrunk to two entries";
  EXPECT_TRUE(consistent());
  EXPECT_EQ(out(), "");

  speireset();
  EXPECT_EQ(out(),
            "\nSie haben noch nicht saemtliche HEAP - Speicherbereiche freigegeben !!!\n\n\nSie "
            "duerfen jetzt dreimal eine Taste betaetigen eh es weitergeht\n\nDann zeige ich ihnen "
            "einzeln die Programmnamen welche ihren Speicher \nnicht freigegeben haben\n\nEs sind "
            "noch:  2  Speicherbereiche!\n\nC\nB\nDas waren endlich alle.");
  EXPECT_EQ(keys_left(), 0u);
  ASSERT_EQ(waits_.size(), 6u);
  // One owner per key, after the three keys of the introduction.
  const auto shown_at = [&](size_t k) { return stdout_.substr(0, waits_[k].stdout_at); };
  // An owner's name is printed and then waited on, with the line feed written before the next
  // text. So the last character at a wait tells which line was the newest.
  EXPECT_EQ(shown_at(2).back(), '!');
  EXPECT_EQ(shown_at(3).back(), 'C');
  EXPECT_EQ(shown_at(4).back(), 'B');
  EXPECT_EQ(shown_at(5).back(), '.');
  EXPECT_EQ(owners(), (std::vector<std::string>{"C", "B"})) << "the list changes nothing";
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, EndOfRunListLeavesOutInitDprint) {
  // The count in the heading still includes init_dprint, but its name is neither printed nor
  // waited for: three keys, two owners and the closing line. init_dprint2 is listed, so the whole
  // name is compared and not just its beginning.
  start(keys(6));
  reg(10, "init_dprint");
  reg(10, "rahmen");
  reg(10, "init_dprint2");
  speireset();
  EXPECT_NE(out().find("Es sind noch:  3  Speicherbereiche!\n\nrahmen\ninit_dprint2\nDas waren"),
            std::string::npos)
      << out();
  EXPECT_EQ(keys_left(), 0u);
}

TEST_F(Registry, NameCopiesHoldExactlyTheNameAndItsTerminator) {
  // The lengths lie around a paragraph boundary. 15 characters and the terminator fill one
  // paragraph exactly, 16 characters need a second one, and 300 characters take 19. The empty name
  // still needs a paragraph for its terminator.
  const std::string names[] = {"",
                               "a",
                               std::string(15, 'n'),
                               std::string(16, 'n'),
                               "menubearb - MAUF",
                               std::string(300, 'x')};
  for (const std::string& n : names) {
    start();
    const FarPtr p = reg(1, n.c_str());
    ASSERT_EQ(registry().size(), 1u);
    EXPECT_EQ(registry()[0].name, n);
    EXPECT_EQ(mcb_size(registry()[0].name_copy.seg()), (n.size() + 1 + 15) / 16) << n;
    EXPECT_TRUE(consistent()) << n;
    speifrei(p, n.c_str());
    EXPECT_EQ(held(), 0u) << n;
  }
}

TEST_F(Registry, NameBeyond65535BytesIsCopiedAsFarAsItIsMeasured) {
  start(keys(1));
  // A text without terminator in its whole segment, above every block.
  const FarPtr name = FarPtr::at(0x9000, 0);
  for (uint32_t i = 0; i < 0x10000; ++i) pc().mem.wr8(0x90000 + i, 'n');
  const FarPtr p = holspei(16, name, 0);
  ASSERT_FALSE(p.is_null());
  const FarPtr copy = registry().at(0).name_copy;
  EXPECT_EQ(mcb_size(copy.seg()), 0x1000);
  EXPECT_EQ(copy.get8(0xFFFE), 'n');
  EXPECT_EQ(copy.get8(0xFFFF), 0);
  EXPECT_TRUE(is_block(p.seg())) << "the chain behind the copy is intact";
  EXPECT_EQ(keys_left(), 0u) << "textlaenge's own report took the key";
}

TEST_F(Registry, ReleasingTheLastBlockReleasesTheRegistryAndALaterReleaseFindsNothing) {
  start(keys(3));
  const FarPtr a = reg(100, "anzt");
  speifrei(a, "anzt");
  EXPECT_TRUE(speiptr.is_null());
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_EQ(held(), 0u);
  EXPECT_EQ(out(), "");

  FarPtr q = a;
  EXPECT_EQ(speiueberwach(-1, &q, 0, "anzt"), kKeinErfolg);
  EXPECT_EQ(q, a) << "the caller's pointer stays";
  EXPECT_EQ(out(), monitor_report("anzt", kNothingYet));
  EXPECT_EQ(keys_left(), 0u);
  expect_monitor_page(0, "anzt", {}, false);
  EXPECT_TRUE(row_attr(waits_[0], 25, 0x07));
}

TEST_F(Registry, ResizeWhileNothingIsRegisteredChangesNothing) {
  start(keys(3));
  const FarPtr p = FarPtr::at(0x3000, 0);
  // With an empty registry the pointer passed in comes back unchanged, and DOS is not called. This
  // differs from an unknown pointer in a registry with entries, for which aendspei returns null.
  EXPECT_EQ(aendspei(p, 100, "aendspei", 0), p);
  EXPECT_EQ(out(), monitor_report("aendspei", kNothingYet));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(Registry, ReleaseOfAnUnknownPointerIsReportedOnARedPage) {
  start(keys(6));
  const FarPtr a = reg(10, "A");
  reg(10, "B");
  speifrei(a, "A");
  speifrei(a, "nochmal");
  EXPECT_EQ(out(), monitor_report("nochmal", kBent));
  EXPECT_EQ(keys_left(), 3u);
  expect_monitor_page(
      0, "nochmal",
      {"Sie haben ihren Zeiger verbogen !",
       "Deshalb koennen sie Speicher weder schliessen noch dessen Groesse aendern."},
      true);
  EXPECT_EQ(owners(), (std::vector<std::string>{"B"}));

  // A resize of a pointer with a wrong offset: the whole pointer counts.
  stdout_.clear();
  const FarPtr b = registry()[0].block;
  // The segment matches the entry of B but the offset is 1 instead of 0, so the lookup must
  // compare both halves of the pointer.
  EXPECT_TRUE(aendspei(b + 1, 100, "aendspei", 0).is_null());
  EXPECT_EQ(out(), monitor_report("aendspei", kBent));
  EXPECT_EQ(mcb_size(b.seg()), 1) << "not resized";
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, AReleaseReportsADosErrorUnderTheReleasersName) {
  start(keys(1));
  const FarPtr a = reg(10, "eigner");
  // The memory control block lies one paragraph before the block it describes, and its first byte
  // must be 'M' or 'Z'. Any other value makes DOS reject the release.
  pc().mem.wr8(static_cast<uint16_t>(a.seg() - 1), 0, 'X');  // its memory control block destroyed
  speifrei(a, "abgeber");
  EXPECT_EQ(out(), dos_report("abgeber", kText7, "farfree1"));
  EXPECT_EQ(keys_left(), 0u);
  // The entry is dropped although DOS refused the release. As it was the last one, the registry
  // block goes with it.
  EXPECT_TRUE(speiptr.is_null());
  EXPECT_EQ(basis.wSpeiAnz, 0);
}

TEST_F(Registry, RequestsAbove0xFFFFNeedYes) {
  start(keys(1));
  EXPECT_TRUE(holspei(0x10000, "riesig", 0).is_null());
  EXPECT_EQ(keys_left(), 0u);
  ASSERT_EQ(waits_.size(), 1u);
  // The error box with the value and the owner's name as its label.
  const Wait& w = waits_[0];
  // 80 x 25: value on rows 4-6, its label on row 7, the text on rows 8-16.
  EXPECT_NE(find_row(w, "65536", 3, 5), -1) << dump(0);
  EXPECT_EQ(find_row(w, "riesig", 6, 6), 6) << dump(0);
  EXPECT_NE(find_row(w, "holspei meldet: Du hast diese Menge Speicher angefordert", 7, 15), -1);
  EXPECT_NE(find_row(w, "und dann musst du noch gross mit YES uebergeben", 7, 15), -1);
  EXPECT_EQ(basis.wSpeiAnz, 0) << "the box's own blocks are gone again";
  EXPECT_EQ(out(), "");

  const FarPtr p = holspei(0x10000, "riesig", YES);
  ASSERT_FALSE(p.is_null());
  EXPECT_EQ(mcb_size(p.seg()), 0x1000);
  EXPECT_EQ(owners(), (std::vector<std::string>{"riesig"}));
}

TEST_F(Registry, ZeroBytesRegisterABlockOfNoParagraphs) {
  start();
  FarPtr p;
  EXPECT_EQ(speiueberwach(1, &p, 0, "leer"), kErfolg);
  ASSERT_FALSE(p.is_null());
  // A block of no paragraphs still has its own memory control block. This gives it a segment of
  // its own, by which the registry can find it again.
  EXPECT_EQ(mcb_size(p.seg()), 0);
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, AendspeiWithSizeZeroReleasesAndGivesTheReleasedPointer) {
  start();
  const FarPtr a = reg(50, "a");
  // Size 0 turns the resize into a release. The returned pointer is just the old value and no
  // longer belongs to an allocated block, so a caller must not take it as a sign of usable memory.
  EXPECT_EQ(aendspei(a, 0, "a", 0), a);
  EXPECT_FALSE(allocated(a.seg()));
  EXPECT_TRUE(speiptr.is_null());
}

TEST_F(Registry, AendspeiAbove0xFFFFIsRefusedWhateverGrossSays) {
  start(keys(2));
  const FarPtr a = reg(50, "a");
  // Both values lead to the refusal, one box and one key per round. The 50 byte block keeps its 4
  // paragraphs and its entry.
  for (uint8_t gross : {uint8_t{0}, uint8_t{1}}) {
    EXPECT_TRUE(aendspei(a, 0x10000, "aendspei", gross).is_null());
    EXPECT_EQ(registry().at(0).block, a);
    EXPECT_EQ(mcb_size(a.seg()), 4);
  }
  ASSERT_EQ(waits_.size(), 2u);
  EXPECT_NE(find_row(waits_[1], "aendspei meldet", 7, 15), -1);
  EXPECT_NE(find_row(waits_[1], "Leider noch nicht implementiert", 7, 15), -1);
  EXPECT_NE(find_row(waits_[1], "65536", 3, 5), -1);
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, ResizeKeepsTheFirstOwnersNameAndFollowsAMove) {
  start();
  const FarPtr a = reg(100, "erster");
  reg(10, "dahinter");
  // Offset 99 is the last byte of the old block, so finding the value again after the move proves
  // that the contents were copied to the end.
  a.put8(99, 0x5A);
  const FarPtr n = aendspei(a, 5000, "zweiter", 0);
  ASSERT_FALSE(n.is_null());
  EXPECT_NE(n, a) << "moved: a block lies behind it";
  EXPECT_EQ(n.get8(99), 0x5A);
  EXPECT_FALSE(allocated(a.seg()));
  EXPECT_EQ(registry().at(0).block, n);
  EXPECT_EQ(owners(), (std::vector<std::string>{"erster", "dahinter"}));
  // In place when it shrinks.
  EXPECT_EQ(aendspei(n, 16, "zweiter", 0), n);
  EXPECT_TRUE(consistent());
  EXPECT_EQ(out(), "");
}

TEST_F(Registry, RefusedBlockIsReportedTwiceAndLeavesNoEntry) {
  sim::DosProfile d;
  // 0x400 paragraphs are 16 KB, while the request below asks for 0x8000 bytes or 32 KB. The
  // registry and the name copy still fit, so it is the block itself that is refused.
  d.free_paragraphs = 0x400;
  start_dos(d, keys(8));
  // The very first request: the registry goes again, no entry is left.
  EXPECT_TRUE(holspei(0x8000, "gross", YES).is_null());
  EXPECT_EQ(out(),
            dos_report("gross", kText8, "farmalloc1") + monitor_report("gross", no_block(0)));
  EXPECT_EQ(keys_left(), 4u);
  expect_monitor_page(
      1, "gross",
      {"Es ist kein neuer Speicher mehr aus dem HEAP zu Holen", "Es sind zur Zeit: 0 Bereiche"},
      true);
  EXPECT_TRUE(besy.wDebugFlags & 2);
  EXPECT_TRUE(consistent());
  EXPECT_EQ(held(), 0u);

  // With an entry: the registry keeps room for one more.
  besy.wDebugFlags = 0;
  stdout_.clear();
  reg(16, "klein");
  const uint32_t before = held();
  EXPECT_TRUE(holspei(0x8000, "gross", YES).is_null());
  EXPECT_EQ(out(),
            dos_report("gross", kText8, "farmalloc1") + monitor_report("gross", no_block(1)));
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_TRUE(besy.wDebugFlags & 2);
  EXPECT_EQ(owners(), (std::vector<std::string>{"klein"}));
  // Two entries need 16 bytes: the one of \"klein\" and the place that was made for the refused
  // block.
  EXPECT_GE(mcb_size(speiptr.seg()) * 16u, 16u);
  EXPECT_LE(held(), before + 2) << "the name copy went back";
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, RefusedResizeDropsTheEntryAndKeepsTheOldBlock) {
  sim::DosProfile d;
  d.free_paragraphs = 0x400;
  start_dos(d, keys(8));
  const FarPtr a = reg(0x1000, "a");
  const FarPtr b = reg(0x100, "b");
  a.put8(5, 0x77);
  EXPECT_TRUE(aendspei(a, 0xC000, "aendspei", 0).is_null());
  EXPECT_EQ(out(),
            dos_report("aendspei", kText8, "farrealloc1") + monitor_report("aendspei", kNoHeap));
  EXPECT_EQ(keys_left(), 4u);
  expect_monitor_page(1, "aendspei", {"Es ist kein neuer Speicher mehr aus dem HEAP zu Holen"},
                      true);
  EXPECT_TRUE(besy.wDebugFlags & 2);
  // After a refused resize the registry no longer knows the old block, yet it stays allocated with
  // its contents. The caller gets null, so it must have kept the old pointer to reach the data.
  EXPECT_EQ(owners(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(mcb_size(speiptr.seg()), 1) << "the registry keeps its size";
  EXPECT_TRUE(allocated(a.seg()));
  EXPECT_EQ(a.get8(5), 0x77);
  EXPECT_TRUE(consistent());

  // The only entry refused: no entry, no registry block.
  stdout_.clear();
  EXPECT_TRUE(aendspei(b, 0xF000, "aendspei", 0).is_null());
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_TRUE(speiptr.is_null());
  EXPECT_TRUE(consistent());
  EXPECT_TRUE(allocated(b.seg()));
}

TEST_F(Registry, WrongArtShowsTheBoxAndChangesNothing) {
  for (int8_t art : {int8_t{2}, int8_t{-2}, int8_t{127}, int8_t{-128}}) {
    for (bool with_entry : {false, true}) {
      start(keys(1));
      FarPtr a;
      if (with_entry) a = reg(10, "a");
      const std::vector<Entry> before = registry();
      FarPtr p = FarPtr::at(0x1234, 5);
      EXPECT_EQ(speiueberwach(art, &p, 100, "x"), kKeinErfolg);
      EXPECT_EQ(p, FarPtr::at(0x1234, 5));
      EXPECT_EQ(keys_left(), 0u) << int(art);
      ASSERT_EQ(waits_.size(), 1u) << int(art);
      const Wait& w = waits_[0];
      EXPECT_EQ(w.page, vga.bMaxSeite) << "a page box";
      // Value on rows 1-3, its label on row 4, the text from row 5.
      EXPECT_NE(find_row(w, std::to_string(art), 0, 2), -1) << int(art);
      EXPECT_EQ(find_row(w, "art", 3, 3), 3) << int(art);
      EXPECT_NE(find_row(w, "Diese Art der Beaebeitung ist falsch.", 4, 23), -1) << int(art);
      EXPECT_EQ(basis.wSpeiAnz, with_entry ? 1 : 0);
      EXPECT_EQ(registry().size(), before.size());
      if (with_entry) {
        EXPECT_EQ(registry()[0].block, a);
      }
      EXPECT_TRUE(consistent());
      EXPECT_EQ(out(), "");
    }
  }
}

TEST_F(Registry, MonitorsOwnMemoryRefusedPutsItOutOfService) {
  sim::DosProfile d;
  d.refusal.at = 1;  // the registry block itself
  start_dos(d, keys(10));
  // The pointer starts out non-null, so the check for null below proves that the monitor wrote it.
  FarPtr p = FarPtr::at(0x1111, 0);
  EXPECT_EQ(speiueberwach(1, &p, 100, "anzt"), kKeinErfolg);
  EXPECT_TRUE(p.is_null());
  EXPECT_EQ(out(),
            dos_report("speiueberwach", kText8, "farmalloc1") + monitor_report("anzt", kBreakdown));
  // Four of the ten keys are used, one by the far heap and three by the monitor. The six left over
  // serve the two calls made after the monitor is out of service.
  EXPECT_EQ(keys_left(), 6u);
  expect_monitor_page(1, "anzt", {}, false, "speiueberwach");  // on the far heap's red page
  EXPECT_TRUE(besy.wDebugFlags & 8);
  EXPECT_TRUE(consistent());

  // From now on every call shows the same report and yields null, DOS is not asked.
  forget();
  stdout_.clear();
  EXPECT_TRUE(holspei(10, "rahmen", 0).is_null());
  EXPECT_EQ(out(), monitor_report("rahmen", kBreakdown));
  stdout_.clear();
  FarPtr q = FarPtr::at(0x2222, 0);
  speiueberwach(-1, &q, 0, "speifrei");
  EXPECT_TRUE(q.is_null());
  EXPECT_EQ(out(), monitor_report("speifrei", kBreakdown));
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(keys_left(), 0u);
}

// A breakdown of the registry while c is registered: where the registry
// was moved and the name copy is refused, the monitor releases every block
// it registered; where the registry cannot grow and is lost, it releases
// nothing.
TEST_F(Registry, BreakdownReleasesWhatTheRegistryStillNames) {
  const struct {
    const char* what;
    sim::DosRefusal refusal;
    const char* op;  // the far heap's operation that DOS refused
    bool released;
  } cases[] = {
      // The registry moves (a name copy lies behind it), then the name copy
      // is refused.
      {"name copy refused", {2, 1, true, false}, "farmalloc1", true},
      // Growing the registry: it cannot grow in place, and no new block.
      {"registry lost", {1, 2, true, true}, "farrealloc1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(keys(4));
    const FarPtr a = reg(100, "a"), b = reg(200, "b");
    pc().dos.set_refusal(c.refusal);
    EXPECT_TRUE(holspei(10, "c", 0).is_null());
    EXPECT_EQ(out(), dos_report("speiueberwach", kText8, c.op) + monitor_report("c", kBreakdown));
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_EQ(allocated(a.seg()), !c.released);
    EXPECT_EQ(allocated(b.seg()), !c.released);
    if (c.released) {
      EXPECT_EQ(held(), 0u) << "blocks, name copies and the registry released";
      EXPECT_TRUE(besy.wDebugFlags & 8);
    } else {
      EXPECT_TRUE(consistent());
    }
    EXPECT_TRUE(speiptr.is_null());
    EXPECT_EQ(basis.wSpeiAnz, 0);
    TearDown();
  }
}

TEST_F(Registry, RefusedShrinkAfterAReleaseIsABreakdown) {
  start(keys(4));
  const FarPtr a = reg(100, "a");
  reg(200, "b");
  reg(300, "c");
  pc().dos.set_refusal({1, 2, true, true});  // the registry's resize and the move
  speifrei(a, "speifrei");
  // The two reports carry different names: the refusal concerns memory of the monitor itself and
  // is signed speiueberwach, while the monitor's report names the caller.
  EXPECT_EQ(out(), dos_report("speiueberwach", kText8, "farrealloc1") +
                       monitor_report("speifrei", kBreakdown));
  EXPECT_FALSE(allocated(a.seg())) << "released before the registry shrank";
  EXPECT_TRUE(speiptr.is_null());
  EXPECT_EQ(basis.wSpeiAnz, 0);
  EXPECT_TRUE(besy.wDebugFlags & 8);
}

// 8191 registrations one by one cost DOS's first-fit walks O(n^2) time on
// the simulated PC; the registry is laid out here as they leave it: per
// entry a name copy ("n", one paragraph) and a block of no paragraphs, then
// the registry block of 65528 bytes, then the free rest.
TEST_F(Registry, The8192ndEntryIsRefusedAndTheRegistryStaysUsable) {
  start(keys(3));
  std::vector<sim::McbInfo> chain;
  ASSERT_TRUE(pc().dos.walk(&chain));
  const uint16_t psp = pc().dos.psp();
  // The layout starts on top of the last control block and replaces it, so the chain before it
  // stays as DOS built it.
  uint16_t mcb = chain.back().mcb;
  const auto put_mcb = [&](char type, uint16_t owner, uint16_t size) {
    pc().mem.wr8(mcb, 0, static_cast<uint8_t>(type));
    pc().mem.wr16(mcb, 1, owner);
    pc().mem.wr16(mcb, 3, size);
    // The result is the segment of the block's data, one paragraph behind its control block. It
    // must be taken before mcb moves on to the next free place.
    const uint16_t at = static_cast<uint16_t>(mcb + 1);
    mcb = static_cast<uint16_t>(mcb + size + 1);
    return at;
  };
  std::vector<std::pair<uint16_t, uint16_t>> entries;  // block, name copy
  for (int i = 0; i < 8191; ++i) {
    const uint16_t name = put_mcb('M', psp, 1);
    pc().mem.wr8(name, 0, 'n');
    pc().mem.wr8(name, 1, 0);
    entries.emplace_back(put_mcb('M', psp, 0), name);
  }
  // 8191 entries of 8 bytes are 65528 bytes, rounded up to 0x1000 paragraphs. One more entry would
  // make 65536 bytes, which a 16-bit size cannot express.
  const uint16_t reg_seg = put_mcb('M', psp, 0x1000);
  // Type 'Z' ends the chain, and owner 0 marks the block as free. Its size reaches exactly to
  // segment 0xA000, the end of the conventional memory.
  put_mcb('Z', 0, static_cast<uint16_t>(0xA000 - mcb - 1));
  for (uint16_t i = 0; i < 8191; ++i) {
    // Only the segment halves are written. The offset words at +0 and +4 have to be 0 already,
    // which the consistency check below confirms. The highest offset is 8190 * 8 + 6 = 65526, so
    // it does not wrap.
    pc().mem.wr16(reg_seg, static_cast<uint16_t>(i * 8 + 2), entries[i].first);
    pc().mem.wr16(reg_seg, static_cast<uint16_t>(i * 8 + 6), entries[i].second);
  }
  speiptr = FarPtr::at(reg_seg, 0);
  basis.wSpeiAnz = 8191;
  ASSERT_TRUE(consistent());

  FarPtr p = FarPtr::at(0x1111, 0);
  EXPECT_EQ(speiueberwach(1, &p, 0, "letzter"), kKeinErfolg);
  EXPECT_TRUE(p.is_null());
  EXPECT_TRUE(calls_.empty()) << "nothing asked of DOS";
  EXPECT_EQ(out(), monitor_report("letzter", no_block(8191)));
  EXPECT_EQ(keys_left(), 0u);
  expect_monitor_page(
      0, "letzter",
      {"Es ist kein neuer Speicher mehr aus dem HEAP zu Holen", "Es sind zur Zeit: 8191 Bereiche"},
      true);
  EXPECT_TRUE(besy.wDebugFlags & 2);
  EXPECT_EQ(basis.wSpeiAnz, 8191);
  EXPECT_EQ(speiptr, FarPtr::at(reg_seg, 0));
  EXPECT_TRUE(consistent());

  // After one release there is room again for one.
  speifrei(FarPtr::at(entries[0].first, 0), "n");
  EXPECT_EQ(basis.wSpeiAnz, 8190);
  FarPtr q;
  EXPECT_EQ(speiueberwach(1, &q, 0, "wieder"), kErfolg);
  EXPECT_EQ(basis.wSpeiAnz, 8191);
  EXPECT_EQ(registry().back().name, "wieder");
  // 8190 entries fit in 0xFFF paragraphs, so the registry has to grow back to its full size for
  // this entry.
  EXPECT_EQ(mcb_size(speiptr.seg()), 0x1000);
  EXPECT_TRUE(consistent());
}

TEST_F(Registry, Switches) {
  struct Fall {
    void (*ein)();
    void (*aus)();
    uint8_t (*mode)();
    uint16_t bit;
  } const cases[] = {{speiuebein, speiuebaus, speiuebmode, 0x20},
                     {bsspeiuebein, bsspeiuebaus, bsspeiuebmode, 0x10},
                     {menuspeiuebein, menuspeiuebaus, menuspeiuebmode, 0x08}};
  start();
  for (const Fall& f : cases) {
    besy.wSchalter = 0x8001;
    f.aus();
    EXPECT_EQ(besy.wSchalter, 0x8001 | f.bit);
    f.aus();
    EXPECT_EQ(besy.wSchalter, 0x8001 | f.bit);
    f.ein();
    EXPECT_EQ(besy.wSchalter, 0x8001);
    EXPECT_EQ(f.mode(), 1);
    EXPECT_EQ(besy.wSchalter, 0x8001 | f.bit);
    EXPECT_EQ(f.mode(), 1);
    EXPECT_EQ(besy.wSchalter, 0x8001);
  }
}

TEST_F(Registry, ScreenBufferSizeFollowsTheGeometry) {
  struct Fall {
    uint16_t mode;
    uint32_t size;
  } const cases[] = {{8025, 2243}, {8050, 4243}, {4025, 1123}, {8028, 2483}};
  for (const Fall& f : cases) {
    start();
    EXPECT_EQ(anzspei_BS(), 2243u) << "initialises on first use";
    EXPECT_EQ(vga.bInitDprint, 1);
    setvideomode(f.mode, 0);
    EXPECT_EQ(anzspei_BS(), f.size) << f.mode;
    const FarPtr p = holspei_BS("bs - BSPUSH");
    ASSERT_FALSE(p.is_null());
    EXPECT_EQ(mcb_size(p.seg()), (f.size + 15) / 16) << f.mode;
  }
}

TEST_F(Registry, EndOfRunFreeMemoryFigures) {
  start(keys(1), 1);
  const FarPtr a = reg(0x4000, "a");
  speifrei(a, "a");
  // Both figures are read before speireset, whose own output takes memory. The 16 KB block has
  // already pushed the minimum below what the screen buffers reach, so the displayed value must
  // equal mn exactly.
  const uint32_t mx = maxmemfrei, mn = minmemfrei;
  ASSERT_GT(mx, mn);
  waits_.clear();
  speireset();
  ASSERT_EQ(waits_.size(), 1u) << "one key, nothing registered";
  EXPECT_EQ(keys_left(), 0u);
  const Wait& w = waits_[0];
  EXPECT_EQ(w.rows[0], "kleinster Wert fuer freien Speicher waehrend der gesamten Laufzeit: " +
                           std::to_string(mn));
  EXPECT_EQ(w.rows[2], "groesster Wert fuer freien Speicher waehrend der gesamten Laufzeit: " +
                           std::to_string(mx));
  EXPECT_EQ(static_cast<uint8_t>(w.attrs[0][0]), 0xC0);
  // The text is 68 characters long, so column 69 lies on the second digit of the number.
  EXPECT_EQ(static_cast<uint8_t>(w.attrs[0][69]), 0xC0) << "the number in the same colours";
  EXPECT_EQ(static_cast<uint8_t>(w.attrs[2][0]), 0xA0);
  EXPECT_EQ(out(), "");
}

// The smallest figure is read after its text is shown: the text's own
// output took a screen buffer from the heap, the smallest free block of the
// run so far.
TEST_F(Registry, EndOfRunSmallestFigureIncludesItsOwnText) {
  start(keys(1), 1);
  const FarPtr a = reg(16, "a");
  speifrei(a, "a");
  const uint32_t mn = minmemfrei;
  waits_.clear();
  speireset();
  ASSERT_EQ(waits_.size(), 1u);
  const std::string text = "kleinster Wert fuer freien Speicher waehrend der gesamten Laufzeit: ";
  ASSERT_EQ(waits_[0].rows[0].compare(0, text.size(), text), 0) << waits_[0].rows[0];
  const uint32_t shown = static_cast<uint32_t>(std::stoul(waits_[0].rows[0].substr(text.size())));
  EXPECT_LT(shown, mn) << "the text's buffer left less free";
  // The number's own output takes its buffers after it was read.
  EXPECT_GE(shown, minmemfrei);
}

TEST_F(Registry, EndOfRunWithoutProbingOrEntriesDoesNothing) {
  start();
  anzt("bleibt", 1, 1, OHNE_ANGABE, OHNE_ANGABE, 1, 14, OHNE_ANGABE, OHNE_ANGABE, OHNE_ANGABE);
  speireset();
  EXPECT_EQ(row_text(0, 1), "bleibt");
  EXPECT_EQ(attr(0, 1, 1), 0x1E);
  EXPECT_TRUE(waits_.empty());
  EXPECT_EQ(out(), "");
}

// Every way out of the monitor gives the caller's interrupt state back, and
// DOS is always called with interrupts disabled.
TEST_F(Registry, InterruptStateRestoredOnEveryWayOut) {
  struct Fall {
    const char* what;
    size_t keys;
    std::function<void()> before;  // with interrupts enabled
    std::function<void()> act;
  };
  const std::function<void()> nichts = [] {};
  FarPtr blk;
  const Fall cases[] = {
      {"register", 0, nichts, [&] { blk = holspei(10, "a", 0); }},
      {"release", 0, [&] { blk = holspei(10, "a", 0); }, [&] { speifrei(blk, "a"); }},
      {"resize", 0, [&] { blk = holspei(10, "a", 0); }, [&] { aendspei(blk, 5000, "a", 0); }},
      {"nothing registered", 3, nichts, [] { speifrei(FarPtr::at(0x1000, 0), "a"); }},
      {"unknown pointer", 3, [] { holspei(10, "a", 0); },
       [] { speifrei(FarPtr::at(0x1000, 0), "a"); }},
      {"wrong art", 1, nichts,
       [] {
         FarPtr p;
         speiueberwach(3, &p, 0, "a");
       }},
      {"block refused", 4, nichts, [] { holspei(0xFFFFF, "a", YES); }},
      {"resize refused", 4,
       [&] {
         blk = holspei(10, "a", 0);
         pc().dos.set_refusal({1, 2, true, true});
       },
       [&] { aendspei(blk, 5000, "a", 0); }},
      {"breakdown", 4,
       [&] {
         pc().dos.set_refusal({1, 1, true, false});
       },
       [] { holspei(10, "a", 0); }},
      {"out of service", 3, [] { besy.wDebugFlags |= 8; }, [] { holspei(10, "a", 0); }},
  };
  for (const Fall& f : cases) {
    for (bool enabled : {true, false}) {
      start(keys(f.keys + 4));
      f.before();
      forget();
      pc().interrupts_enabled = enabled;
      f.act();
      EXPECT_EQ(pc().interrupts_enabled, enabled) << f.what;
      for (const DosCall& c : calls_) EXPECT_FALSE(c.interrupts) << f.what;
      EXPECT_EQ(besy.wSchalter & 1, 0) << f.what;
      EXPECT_TRUE(consistent()) << f.what;
    }
  }
}

}  // namespace
}  // namespace heaptest
