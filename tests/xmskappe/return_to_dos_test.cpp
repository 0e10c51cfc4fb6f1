// What the tool hands back to DOS: a visible cursor below the last text of
// its last screen on every path (where the prompt overwrites nothing still
// to be read), and with too little conventional memory for its screens one
// message on standard output, no wait for a key, the reservation as usual
// and exit code 8.
#include <gtest/gtest.h>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

constexpr uint8_t kDosSpalte = 5, kDosZeile = 20;  // DOS's cursor when the tool starts

enum class Pc { kViel, kWenig, kXms2, kKeiner, kVoll };

sim::Profile pc_von(Pc art) {
  sim::Profile p = rechner(2048 * kMb);
  switch (art) {
    case Pc::kViel:
      break;
    case Pc::kWenig:
      p.xms.free_kb = 512 * kMb;
      break;
    case Pc::kXms2:
      p.xms.version = 0x0200;
      p.xms.free_kb = 30000;
      break;
    case Pc::kKeiner:
      p.xms.installed = false;
      break;
    case Pc::kVoll:
      // HimemX's table with its one entry taken by the free extent: only
      // whole blocks, so the 2 GB are locked and nothing stays free.
      p.xms.free_entries = true;
      p.xms.table_entries = 2;
      break;
  }
  return p;
}

const char* name_von(Pc art) {
  switch (art) {
    case Pc::kViel:
      return "2 GB free";
    case Pc::kWenig:
      return "512 MB free";
    case Pc::kXms2:
      return "XMS 2.0 driver";
    case Pc::kKeiner:
      return "no driver";
    case Pc::kVoll:
      return "full handle table";
  }
  return "?";
}

struct Pfad {
  std::vector<std::string> args;
  Pc pc;
  size_t tasten;
  uint8_t spalte, zeile;  // where the cursor stands afterwards, 1-based
};

class ReturnToDos : public Tool {
 protected:
  ReturnToDos() {
    dos_spalte_ = kDosSpalte;
    dos_zeile_ = kDosZeile;
  }
  static std::string text_von(const Pfad& f) {
    std::string t = name_von(f.pc);
    for (const std::string& a : f.args) t += " " + a;
    return t;
  }
};

// Every path the tool can end on.
const Pfad kPfade[] = {
    {{"/?"}, Pc::kViel, 1, 1, 23},             // below the help's last line (row 22)
    {{"/a"}, Pc::kViel, 1, 1, 16},             // below the state's figures (row 15)
    {{"/ra"}, Pc::kViel, 1, 1, 16},
    {{}, Pc::kWenig, 1, 1, 16},                // the warning, then the state
    {{"/a"}, Pc::kXms2, 1, 1, 15},             // the state ends with the red line (row 14)
    {{"/?"}, Pc::kXms2, 2, 1, 15},             // the help, then the state
    {{"/max=12"}, Pc::kViel, 1, kDosSpalte, kDosZeile},   // the box gives DOS's screen back
    {{"/max=100"}, Pc::kViel, 1, kDosSpalte, kDosZeile},
    {{"/max=12", "/?"}, Pc::kViel, 2, 1, 23},  // the help, then the box over it
    {{}, Pc::kKeiner, 1, 1, 11},               // below the red box (rows 4 to 10)
    {{"/?"}, Pc::kKeiner, 2, 1, 11},
    {{}, Pc::kViel, 0, kDosSpalte, kDosZeile},  // reserved silently: left where it was
    {{"/ra"}, Pc::kVoll, 1, 1, 18},             // below the line of the target not met (row 17)
    {{}, Pc::kVoll, 0, 1, kDosZeile + 1},       // that line on standard output, at DOS's cursor
    {{"/max=512"}, Pc::kVoll, 0, 1, kDosZeile + 1},
};

TEST_F(ReturnToDos, AVisibleCursorBelowTheLastTextOnEveryPath) {
  for (const Pfad& f : kPfade) {
    SCOPED_TRACE(text_von(f));
    ASSERT_EQ(lauf(pc_von(f.pc), f.args, tasten(f.tasten)), 0);
    EXPECT_EQ(keys_left(), 0u);
    EXPECT_FALSE(pc().video.cursor_hidden());
    EXPECT_EQ(pc().video.cursor_start() + 1, pc().video.cursor_end()) << "the two-line cursor";
    EXPECT_EQ(pc().video.cursor_col(0) + 1, f.spalte);
    EXPECT_EQ(pc().video.cursor_row(0) + 1, f.zeile);
    // The prompt goes there: the row is empty from the cursor on, and so is
    // every row below it.
    for (int z = f.zeile; z <= 25; ++z) {
      const std::string rest = ende_.text(0, z, z == f.zeile ? f.spalte : 1, 80);
      EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << "row " << z << ": " << rest;
    }
  }
}

// ---- too little conventional memory --------------------------------------------

constexpr uint16_t kBedarf = 794;  // paragraphs, BEDARF of xmskappe/main.cpp

std::string meldung(uint32_t frei) {
  return "XMSKAPPE braucht " + std::to_string(kBedarf * 16) +
         " Bytes freien DOS-Speicher fuer seine Anzeigen,\nfrei sind nur " +
         std::to_string(frei * 16) + " Bytes: weiter ohne Anzeige.\n";
}

sim::Profile mit_dos(sim::Profile p, uint16_t frei) {
  p.dos.free_paragraphs = frei;
  return p;
}

TEST_F(ReturnToDos, TheNeedIsTheDeepestPathsAndSuffices) {
  heap_messen_ = true;
  uint32_t hoechstes = 0;
  for (const Pfad& f : kPfade) {
    SCOPED_TRACE(text_von(f));
    ASSERT_EQ(lauf(pc_von(f.pc), f.args, tasten(f.tasten)), 0);
    hoechstes = std::max(hoechstes, heap_hoch_);
    const std::vector<boxtest::Bild> reichlich = bilder_;
    // Exactly the need: the same screens, no report of the heap monitor.
    ASSERT_EQ(lauf(mit_dos(pc_von(f.pc), kBedarf), f.args, tasten(f.tasten)), 0);
    ASSERT_EQ(bilder_.size(), reichlich.size());
    for (size_t i = 0; i < bilder_.size(); ++i) {
      EXPECT_EQ(bilder_[i].puffer, reichlich[i].puffer) << "screen " << i;
    }
    EXPECT_EQ(stdout_.find("nicht genug Speicher"), std::string::npos);
  }
  EXPECT_EQ(hoechstes, kBedarf) << "BEDARF in xmskappe/main.cpp: the deepest path's mark";
}

struct TightCase {
  std::vector<std::string> args;
  Pc pc;
  const char* zeile;  // the line behind the message ("" none)
  bool reserviert;    // the target reserved as with memory enough
};

TEST_F(ReturnToDos, TooLittleForTheScreensOneMessageNoKeyExitCode8) {
  const TightCase faelle[] = {
      {{}, Pc::kViel, "", true},
      {{"/ra"}, Pc::kViel, "", true},
      {{"/max=512"}, Pc::kViel, "", true},
      {{"/a"}, Pc::kViel, "", false},
      {{"/?"}, Pc::kViel, "", false},
      {{}, Pc::kWenig, "", false},  // no warning, no countdown
      {{"/a"}, Pc::kXms2, "", false},
      {{"/max=12"}, Pc::kViel, "MB nicht mit 3 Zeichen eingegeben\n", false},
      {{"/max=100"}, Pc::kViel, "Werte von 128-999 zulaessig\n", false},
      {{}, Pc::kKeiner, "Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen\n", false},
      {{}, Pc::kVoll, "XMSKAPPE: Ziel nicht genau erreicht: frei bleiben 0 KB statt 1044480 KB\n",
       false},
  };
  for (const uint16_t frei : {static_cast<uint16_t>(kBedarf - 1), static_cast<uint16_t>(64)}) {
    for (const TightCase& f : faelle) {
      SCOPED_TRACE(std::to_string(frei) + " paragraphs free, " + text_von(Pfad{f.args, f.pc, 0, 0, 0}));
      ASSERT_EQ(lauf(mit_dos(pc_von(f.pc), frei), f.args, {}), 8);
      EXPECT_TRUE(bilder_.empty()) << "no wait for a key";
      EXPECT_TRUE(pausen_.empty()) << "no countdown";
      EXPECT_EQ(stdout_, meldung(frei) + f.zeile);
      if (f.reserviert) {
        const uint32_t ziel = f.args.size() == 1 && f.args[0] == "/max=512" ? 512 * kMb : kZiel;
        EXPECT_EQ(bloecke(), (Bloecke{{ziel, 2048 * kMb - ziel, 1}}));
      } else if (f.pc != Pc::kVoll) {
        EXPECT_EQ(aufrufe(0x89), 0u);
      }
      EXPECT_TRUE(nur_eigene_handles());
      // Nothing drawn: the screen holds only the message, the cursor behind it.
      EXPECT_FALSE(pc().video.cursor_hidden());
      EXPECT_EQ(ende_.zeile(0, kDosZeile), meldung(frei).substr(0, 69));
    }
  }
}

}  // namespace
}  // namespace tooltest
