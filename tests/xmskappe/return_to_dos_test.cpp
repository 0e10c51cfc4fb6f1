// What the tool hands back to DOS: a visible cursor below the last text of
// its last screen on every path (where the prompt overwrites nothing still
// to be read), and with too little conventional memory for its screens one
// message on standard output, no wait for a key, the reservation as usual
// and exit code 8.
#include <gtest/gtest.h>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

constexpr uint8_t kDosCol = 5, kDosRow = 20;  // DOS's cursor when the tool starts

enum class Pc { kMuch, kLittle, kXms2, kNoOne, kFull };

sim::Profile pc_of(Pc art) {
  sim::Profile p = machine_with(2048 * kMb);
  switch (art) {
    case Pc::kMuch: break;
    case Pc::kLittle: p.xms.free_kb = 512 * kMb; break;
    case Pc::kXms2:
      p.xms.version = 0x0200;
      p.xms.free_kb = 30000;
      break;
    case Pc::kNoOne: p.xms.installed = false; break;
    case Pc::kFull:
      // HimemX's table with its one entry taken by the free extent: only
      // whole blocks, so the 2 GB are locked and nothing stays free.
      p.xms.free_entries = true;
      p.xms.table_entries = 2;
      break;
  }
  return p;
}

const char* name_of_entry(Pc art) {
  switch (art) {
    case Pc::kMuch: return "2 GB free";
    case Pc::kLittle: return "512 MB free";
    case Pc::kXms2: return "XMS 2.0 driver";
    case Pc::kNoOne: return "no driver";
    case Pc::kFull: return "full handle table";
  }
  return "?";
}

struct Pfad {
  std::vector<std::string> args;
  Pc pc;
  size_t keys_for;
  uint8_t spalte, zeile;  // where the cursor stands afterwards, 1-based
};

class ReturnToDos : public Tool {
 protected:
  ReturnToDos() {
    dos_col_ = kDosCol;
    dos_row_ = kDosRow;
  }
  static std::string text_of_entry(const Pfad& f) {
    std::string t = name_of_entry(f.pc);
    for (const std::string& a : f.args) t += " " + a;
    return t;
  }
};

// Every path the tool can end on.
const Pfad kPfade[] = {
    {{"/?"}, Pc::kMuch, 1, 1, 23},  // below the help's last line (row 22)
    {{"/a"}, Pc::kMuch, 1, 1, 16},  // below the state's figures (row 15)
    {{"/ra"}, Pc::kMuch, 1, 1, 16},
    {{}, Pc::kLittle, 1, 1, 16},                    // the warning, then the state
    {{"/a"}, Pc::kXms2, 1, 1, 15},                  // the state ends with the red line (row 14)
    {{"/?"}, Pc::kXms2, 2, 1, 15},                  // the help, then the state
    {{"/max=12"}, Pc::kMuch, 1, kDosCol, kDosRow},  // the box gives DOS's screen back
    {{"/max=100"}, Pc::kMuch, 1, kDosCol, kDosRow},
    {{"/max=12", "/?"}, Pc::kMuch, 2, 1, 23},  // the help, then the box over it
    {{}, Pc::kNoOne, 1, 1, 11},                // below the red box (rows 4 to 10)
    {{"/?"}, Pc::kNoOne, 2, 1, 11},
    {{}, Pc::kMuch, 0, kDosCol, kDosRow},  // reserved silently: left where it was
    {{"/ra"}, Pc::kFull, 1, 1, 18},        // below the line of the target not met (row 17)
    {{}, Pc::kFull, 0, 1, kDosRow + 1},    // that line on standard output, at DOS's cursor
    {{"/max=512"}, Pc::kFull, 0, 1, kDosRow + 1},
};

TEST_F(ReturnToDos, AVisibleCursorBelowTheLastTextOnEveryPath) {
  for (const Pfad& f : kPfade) {
    SCOPED_TRACE(text_of_entry(f));
    ASSERT_EQ(run(pc_of(f.pc), f.args, keys_for(f.keys_for)), 0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_FALSE(pc().video.cursor_hidden());
    EXPECT_EQ(pc().video.cursor_start() + 1, pc().video.cursor_end()) << "the two-line cursor";
    EXPECT_EQ(pc().video.cursor_col(0) + 1, f.spalte);
    EXPECT_EQ(pc().video.cursor_row(0) + 1, f.zeile);
    // The prompt goes there: the row is empty from the cursor on, and so is
    // every row below it.
    for (int z = f.zeile; z <= 25; ++z) {
      const std::string rest = end_.text(0, z, z == f.zeile ? f.spalte : 1, 80);
      EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "row " << z << ": " << rest;
    }
  }
}

// ---- too little conventional memory --------------------------------------------

constexpr uint16_t kBedarf = 794;  // paragraphs, BEDARF of xmskappe/main.cpp

std::string meldung(uint32_t free_space) {
  return "XMSKAPPE braucht " + std::to_string(kBedarf * 16) +
         " Bytes freien DOS-Speicher fuer seine Anzeigen,\nfrei sind nur " +
         std::to_string(free_space * 16) + " Bytes: weiter ohne Anzeige.\n";
}

sim::Profile with_dos(sim::Profile p, uint16_t free_space) {
  p.dos.free_paragraphs = free_space;
  return p;
}

TEST_F(ReturnToDos, TheNeedIsTheDeepestPathsAndSuffices) {
  measure_heap_ = true;
  uint32_t highest_page = 0;
  for (const Pfad& f : kPfade) {
    SCOPED_TRACE(text_of_entry(f));
    ASSERT_EQ(run(pc_of(f.pc), f.args, keys_for(f.keys_for)), 0);
    highest_page = std::max(highest_page, heap_peak_);
    const std::vector<boxtest::Picture> plenty = pictures_;
    // Exactly the need: the same screens, no report of the heap monitor.
    ASSERT_EQ(run(with_dos(pc_of(f.pc), kBedarf), f.args, keys_for(f.keys_for)), 0);
    ASSERT_EQ(pictures_.size(), plenty.size());
    for (size_t i = 0; i < pictures_.size(); ++i) {
      EXPECT_EQ(pictures_[i].buffer, plenty[i].buffer) << "screen " << i;
    }
    EXPECT_EQ(stdout_.find("nicht genug Speicher"), std::string::npos);
  }
  EXPECT_EQ(highest_page, kBedarf) << "BEDARF in xmskappe/main.cpp: the deepest path's mark";
}

struct TightCase {
  std::vector<std::string> args;
  Pc pc;
  const char* zeile;  // the line behind the message ("" none)
  bool reserved;      // the target reserved as with memory enough
};

TEST_F(ReturnToDos, TooLittleForTheScreensOneMessageNoKeyExitCode8) {
  const TightCase cases[] = {
      {{}, Pc::kMuch, "", true},
      {{"/ra"}, Pc::kMuch, "", true},
      {{"/max=512"}, Pc::kMuch, "", true},
      {{"/a"}, Pc::kMuch, "", false},
      {{"/?"}, Pc::kMuch, "", false},
      {{}, Pc::kLittle, "", false},  // no warning, no countdown
      {{"/a"}, Pc::kXms2, "", false},
      {{"/max=12"}, Pc::kMuch, "MB nicht mit 3 Zeichen eingegeben\n", false},
      {{"/max=100"}, Pc::kMuch, "Werte von 128-999 zulaessig\n", false},
      {{}, Pc::kNoOne, "Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen\n", false},
      {{},
       Pc::kFull,
       "XMSKAPPE: Ziel nicht genau erreicht: frei bleiben 0 KB statt 1044480 KB\n",
       false},
  };
  for (const uint16_t free_space :
       {static_cast<uint16_t>(kBedarf - 1), static_cast<uint16_t>(64)}) {
    for (const TightCase& f : cases) {
      SCOPED_TRACE(std::to_string(free_space) + " paragraphs free, " +
                   text_of_entry(Pfad{f.args, f.pc, 0, 0, 0}));
      ASSERT_EQ(run(with_dos(pc_of(f.pc), free_space), f.args, {}), 8);
      EXPECT_TRUE(pictures_.empty()) << "no wait for a key";
      EXPECT_TRUE(delays_.empty()) << "no countdown";
      EXPECT_EQ(stdout_, meldung(free_space) + f.zeile);
      if (f.reserved) {
        const uint32_t target = f.args.size() == 1 && f.args[0] == "/max=512" ? 512 * kMb : kTarget;
        EXPECT_EQ(blocks_held(), (Blocks{{target, 2048 * kMb - target, 1}}));
      } else if (f.pc != Pc::kFull) {
        EXPECT_EQ(calls(0x89), 0u);
      }
      EXPECT_TRUE(only_own_handles());
      // Nothing drawn: the screen holds only the message, the cursor behind it.
      EXPECT_FALSE(pc().video.cursor_hidden());
      EXPECT_EQ(end_.row_text(0, kDosRow), meldung(free_space).substr(0, 69));
    }
  }
}

}  // namespace
}  // namespace tooltest
