// Whole runs of the tool on the simulated PC: the reservation above, at
// and below the target, the options and their order, the help, drivers
// without the XMS 3 query and no driver, fragmented memory, a second run
// on the first one's locked block, and where the free memory lies after a
// reservation.
#include <gtest/gtest.h>

#include <stdio.h>

#include "tests/xmskappe/tool_support.h"

namespace tooltest {
namespace {

using boxtest::Bild;

class ToolRun : public Tool {};

// ---- the reservation -------------------------------------------------------

TEST_F(ToolRun, AboveTheTargetReservesSilently) {
  ASSERT_EQ(lauf(rechner(2048 * kMb), {}), 0);
  EXPECT_TRUE(bilder_.empty()) << "no wait for a key";
  EXPECT_TRUE(pausen_.empty());
  EXPECT_TRUE(gleich(ende_, 0, Seite(0x07))) << "no text on the screen";
  EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 2048 * kMb - kZiel, 1}}));
  EXPECT_EQ(frei(), (Frei{{0, kZiel}})) << "the target stays free, at the bottom";
  EXPECT_TRUE(nur_eigene_handles());
  EXPECT_EQ(stdout_, "");
}

TEST_F(ToolRun, ReservationWithStateScreen) {
  ASSERT_EQ(lauf(rechner(3072 * kMb), {"/ra"}, tasten(1)), 0);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
  EXPECT_TRUE(gleich(ende_, 0, zustand_seite(zustand_frei(kZiel, kZiel))));
  EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 3072 * kMb - kZiel, 1}}));
  EXPECT_TRUE(nur_eigene_handles());
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_EQ(stdout_, "");
}

TEST_F(ToolRun, FiveGigabytesFree) {
  ASSERT_EQ(lauf(rechner(5120 * kMb), {"/a"}, tasten(1)), 0);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(5120 * kMb, 5120 * kMb))));
  EXPECT_EQ(bilder_[0].text(0, 14, 26, 11), ">4294967295");

  ASSERT_EQ(lauf(rechner(5120 * kMb), {"/ra"}, tasten(1)), 0);
  EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 5120 * kMb - kZiel, 1}}));
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
}

TEST_F(ToolRun, AtTheTargetNoReservationNoWarningButTheState) {
  ASSERT_EQ(lauf(rechner(kZiel), {}, tasten(1)), 0);
  EXPECT_TRUE(pausen_.empty()) << "no countdown";
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
  EXPECT_TRUE(bloecke().empty());
  EXPECT_EQ(aufrufe(0x89), 0u);
}

// The warning as it stands while the countdown shows `n`.
Seite warnung(uint32_t ziel_kb, uint32_t frei_kb, int n) {
  Seite s;
  s.setze(2, 2, "Das soll uebrig bleiben: " + feld(ziel_kb / 1024) + " MB", 0x2F);
  s.setze(4, 2, "Du hast nur noch frei:   " + feld(frei_kb / 1024) + " MB", 0x4F);
  s.setze(6, 2, "lach... RAM - Vergroesserung geht nicht", 0x9F);
  char zahl[4];
  snprintf(zahl, sizeof zahl, "%2d", n);
  s.setze(6, 42, std::string("noch: ") + zahl + " s", 0x0F);
  return s;
}

TEST_F(ToolRun, BelowTheTargetWarnsCountsDownAndShowsTheState) {
  ASSERT_EQ(lauf(rechner(64512), {}, tasten(1)), 0);
  ASSERT_EQ(pausen_.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE("countdown step " + std::to_string(i));
    EXPECT_EQ(pausen_ms_[i], 1000u);
    EXPECT_TRUE(gleich(pausen_[i], 0, warnung(kZiel, 64512, 14 - i)));
  }
  EXPECT_EQ(pausen_versteckt_, std::vector<bool>(15, true)) << "no cursor during the countdown";
  ASSERT_EQ(bilder_.size(), 1u) << "the countdown cannot be cut short; one key at the end";
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(64512, 64512))));
  EXPECT_TRUE(bloecke().empty());
  EXPECT_EQ(aufrufe(0x89), 0u);
  EXPECT_GE(pc().clock.now_ms(), 15000u);
}

TEST_F(ToolRun, KeysTypedDuringTheCountdownDoNotShortenIt) {
  ASSERT_EQ(lauf(rechner(64512), {}, {sim::key::esc, sim::key::enter}), 0);
  EXPECT_EQ(pausen_.size(), 15u);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_EQ(bilder_[0].taste, sim::key::esc);
}

// ---- /max= -----------------------------------------------------------------

struct MaxCase {
  const char* arg;
  uint32_t ziel_mb;  // 0: a box, nothing else
  const char* box;   // the box's text
  const char* wert;  // the value it names
};

class Max : public Tool, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(Max, TargetOrBox) {
  const MaxCase& f = GetParam();
  ASSERT_EQ(lauf(rechner(2048 * kMb), {f.arg}, tasten(1)), 0);
  if (f.ziel_mb) {
    EXPECT_TRUE(bilder_.empty());
    EXPECT_EQ(bloecke(), (Bloecke{{f.ziel_mb * kMb, 2048 * kMb - f.ziel_mb * kMb, 1}}));
    EXPECT_EQ(frei(), (Frei{{0, f.ziel_mb * kMb}}));
    return;
  }
  ASSERT_EQ(bilder_.size(), 1u);
  std::string alles;
  for (int z = 1; z <= 25; ++z) alles += bilder_[0].zeile(0, z) + "|";
  EXPECT_NE(alles.find(f.box), std::string::npos) << alles;
  if (f.wert) {
    EXPECT_NE(alles.find(f.wert), std::string::npos) << alles;
  }
  EXPECT_TRUE(gleich(ende_, 0, Seite(0x07))) << "the box restores the screen";
  EXPECT_TRUE(pc().xms.log().empty()) << "nothing queried or reserved";
  EXPECT_TRUE(bloecke().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, Max,
    ::testing::Values(MaxCase{"/max=512", 512, nullptr, nullptr},
                      MaxCase{"/max=999", 999, nullptr, nullptr},
                      MaxCase{"/max=128", 128, nullptr, nullptr},
                      MaxCase{"/max=5:0", 600, nullptr, nullptr},
                      MaxCase{"x/max=700y", 0, "MB nicht mit 3 Zeichen eingegeben", nullptr},
                      MaxCase{"/max=0512", 0, "MB nicht mit 3 Zeichen eingegeben", nullptr},
                      MaxCase{"/max=51", 0, "MB nicht mit 3 Zeichen eingegeben", nullptr},
                      MaxCase{"/max=", 0, "MB nicht mit 3 Zeichen eingegeben", nullptr},
                      MaxCase{"/max=1000", 0, "MB nicht mit 3 Zeichen eingegeben", nullptr},
                      MaxCase{"/max=127", 0, "Werte von 128-999 zulaessig", "127"},
                      MaxCase{"/max=abc", 0, "Werte von 128-999 zulaessig", "5451"},
                      MaxCase{"/max=000", 0, "Werte von 128-999 zulaessig", "Das ist dein Wert"}));


// ---- options and their order -------------------------------------------------

// The help screen: a stream over rows 1-24, white on black... black on white.
Seite hilfe() {
  static const char* const kZeilen[] = {
      "                             HILFE fuer XMSKAPPE  V1.01                         ",
      "",
      "Aufruf ohne Parameter (Standard in autoexec.bat)",
      "Speicher wird fuer Win9x auf ca. 1 GB eingestellt",
      "",
      "--------------------------------------------------------------------------------",
      "Der Wert (1GB) kann zwischen 128 bis 999 angepasst werden (immer 3 stellig)",
      "XMSKAPPE  /max=<Groesse fuer Win8x in MB>",
      "",
      "-------  weitere Parameter  ----------------------------------------------------",
      "XMSKAPPE  /?   = Diese Hilfe",
      "XMSKAPPE  /a   = nur Anzeige des XMS Zustands",
      "XMSKAPPE  /ra  = Speicher resevieren und danach Anzeige des XMS Zustands",
      "",
      "-------  Beispiele  ------------------------------------------------------------",
      "XMSKAPPE  /ra           = ca.1 GB fuer Win9x mit anschliessender Anzeige",
      "XMSKAPPE  /max=512 /ra  =  512 MB fuer Win9x mit anschliessender Anzeige",
      "XMSKAPPE  /max=512      =  512 MB fuer Win9x ohne Anzeige",
      "XMSKAPPE                = 1020 MB fuer Win9x ohne Anzeige",
      "",
      "Info:  1 GB = 1024  MB (fuert oft zu Fehlinterpretationen)",
  };
  Seite s(0x07);
  for (int z = 1; z <= 24; ++z) s.setze(z, 1, std::string(80, ' '), 0xF0);
  int z = 2;
  for (const char* t : kZeilen) s.setze(z++, 1, t, 0xF0);
  return s;
}

enum Ablauf : uint8_t {
  kHilfe = 1,       // the help screen and its key first
  kZustand = 2,     // the state screen and its key
  kReserviert = 4,  // the default target reserved
  kBox = 8,         // a box of /max= and nothing else
};

struct OptionCase {
  std::vector<std::string> args;
  uint8_t ablauf;
  uint32_t ziel_mb = 1020;
};

class ToolOptions : public Tool, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ToolOptions, Sequence) {
  const OptionCase& f = GetParam();
  const uint32_t frei_kb = 2048 * kMb;
  ASSERT_EQ(lauf(rechner(frei_kb), f.args, tasten(3)), 0);
  size_t w = 0;
  if (f.ablauf & kHilfe) {
    ASSERT_GT(bilder_.size(), w);
    EXPECT_TRUE(gleich(bilder_[w++], 0, hilfe()));
  }
  const uint32_t rest = frei_kb - f.ziel_mb * kMb;
  if (f.ablauf & kReserviert) {
    EXPECT_EQ(bloecke(), (Bloecke{{f.ziel_mb * kMb, rest, 1}}));
  } else {
    EXPECT_TRUE(bloecke().empty());
    EXPECT_EQ(aufrufe(0x89), 0u);
  }
  if (f.ablauf & kZustand) {
    const uint32_t frei_dann = (f.ablauf & kReserviert) ? f.ziel_mb * kMb : frei_kb;
    ASSERT_GT(bilder_.size(), w);
    // After the help the state is drawn on a page cleared in the help's colours.
    const uint8_t grund = (f.ablauf & kHilfe) ? 0xF0 : 0x0F;
    EXPECT_TRUE(
        gleich(bilder_[w++], 0, zustand_seite(zustand_frei(frei_dann, frei_dann), grund)));
  }
  if (f.ablauf & kBox) {
    ASSERT_GT(bilder_.size(), w);
    EXPECT_NE(bilder_[w++].zeile(0, 12).find("MB nicht mit 3 Zeichen"), std::string::npos)
        << bilder_[w - 1].zeile(0, 12);
    EXPECT_TRUE(pc().xms.log().empty());
  }
  EXPECT_EQ(bilder_.size(), w) << "no other wait";
  EXPECT_TRUE(pausen_.empty());
  EXPECT_TRUE(nur_eigene_handles());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolOptions,
    ::testing::Values(
        OptionCase{{}, kReserviert}, OptionCase{{"/ra"}, kReserviert | kZustand},
        OptionCase{{"/a"}, kZustand}, OptionCase{{"/?"}, kHilfe},
        OptionCase{{"/A"}, kReserviert}, OptionCase{{"/RA"}, kReserviert},
        OptionCase{{"/Max=512"}, kReserviert}, OptionCase{{"x/ra"}, kReserviert | kZustand},
        OptionCase{{"abc/raxyz"}, kReserviert | kZustand},
        OptionCase{{"x/ay"}, kZustand},
        OptionCase{{"unbekannt", "-a", "/h"}, kReserviert},
        // "/a" is examined first and ends the examination.
        OptionCase{{"/max=512", "/a"}, kZustand}, OptionCase{{"/max=12", "/a"}, kZustand},
        OptionCase{{"/?", "/a"}, kZustand},
        // "/max=" first, then "/a".
        OptionCase{{"/a", "/max=600"}, kZustand}, OptionCase{{"/a", "/max=60"}, kBox},
        // "/ra" first, then the help: nothing reserved, the state at the end.
        OptionCase{{"/?", "/ra"}, kHilfe | kZustand},
        OptionCase{{"/ra/?"}, kHilfe | kZustand},
        OptionCase{{"/ra", "/max=512"}, kReserviert | kZustand, 512},
        OptionCase{{"/max=512/ra"}, kBox},
        OptionCase{{"/ra/max=512"}, kReserviert | kZustand, 512},
        OptionCase{{"/max=700", "/max=512"}, kReserviert, 700}));

TEST_F(ToolRun, HelpTwiceWaitsTwice) {
  ASSERT_EQ(lauf(rechner(2048 * kMb), {"/?", "/?"}, tasten(2)), 0);
  ASSERT_EQ(bilder_.size(), 2u);
  EXPECT_TRUE(gleich(bilder_[1], 0, hilfe()));
}

TEST_F(ToolRun, HelpAloneStillAsksTheDriver) {
  ASSERT_EQ(lauf(rechner(2048 * kMb), {"/?"}, tasten(1)), 0);
  EXPECT_EQ(aufrufe(0x00), 1u);
  EXPECT_EQ(aufrufe(0x08), 1u);
  EXPECT_EQ(aufrufe(0x88), 1u);
  EXPECT_TRUE(gleich(ende_, 0, hilfe())) << "the help stays";
}

// ---- drivers -------------------------------------------------------------------

sim::Profile xms2(uint32_t frei_kb) {
  sim::Profile p = rechner(frei_kb);
  p.xms.version = 0x0200;
  p.xms.revision = 0x0206;
  return p;
}

Zustand zustand_xms2(uint32_t frei_kb) {
  Zustand z = zustand_frei(frei_kb, frei_kb);
  z.version = 0x0200;
  z.revision = 0x0206;
  z.ohne_xms3 = true;
  return z;
}

TEST_F(ToolRun, Xms2DriverWarnsReservesNothingAndShowsTheRedLine) {
  ASSERT_EQ(lauf(xms2(64512), {}, tasten(1)), 0);
  ASSERT_EQ(pausen_.size(), 15u);
  EXPECT_TRUE(gleich(pausen_[0], 0, warnung(kZiel, 64512, 14))) << "the total free as 08h reports it";
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_xms2(64512))));
  EXPECT_EQ(aufrufe(0x89), 0u);
  EXPECT_TRUE(bloecke().empty());
}

TEST_F(ToolRun, Xms2DriverAfterTheHelpShowsTheState) {
  ASSERT_EQ(lauf(xms2(30000), {"/?"}, tasten(2)), 0);
  ASSERT_EQ(bilder_.size(), 2u);
  EXPECT_TRUE(gleich(bilder_[0], 0, hilfe()));
  EXPECT_TRUE(gleich(bilder_[1], 0, zustand_seite(zustand_xms2(30000), 0xF0)));
  EXPECT_TRUE(pausen_.empty()) << "the help run does not check";
}

TEST_F(ToolRun, Xms2DriverWithTheStateOption) {
  ASSERT_EQ(lauf(xms2(30000), {"/a"}, tasten(1)), 0);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_xms2(30000))));
}

Seite kein_treiber(uint8_t grund) {
  Seite s(grund);
  for (int z = 4; z <= 10; ++z) s.setze(z, 2, std::string(69, ' '), 0x4F);
  s.setze(5, 28, "XMSKAPPE  meldet:", 0x4F);
  s.setze(7, 11, "Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen ", 0x4F);
  s.setze(9, 31, "bel. Taste", 0x4F);
  return s;
}

class NoDriver : public Tool, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NoDriver, RedBoxAndAKey) {
  sim::Profile p = rechner(2048 * kMb);
  p.xms.installed = false;
  ASSERT_EQ(lauf(p, GetParam(), tasten(2)), 0);
  const bool hilfe_davor = !GetParam().empty() && GetParam()[0] == "/?";
  const uint8_t grund = hilfe_davor ? 0xF0 : 0x0F;
  ASSERT_EQ(bilder_.size(), hilfe_davor ? 2u : 1u);
  EXPECT_TRUE(gleich(bilder_.back(), 0, kein_treiber(grund)));
  EXPECT_TRUE(gleich(ende_, 0, kein_treiber(grund)));
  EXPECT_TRUE(pc().xms.log().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDriver,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/ra"},
                                           std::vector<std::string>{"/a"},
                                           std::vector<std::string>{"/?"}));

class Adapter : public Tool, public ::testing::WithParamInterface<sim::VideoAdapter> {};

TEST_P(Adapter, HelpAndStateOnEveryAdapter) {
  sim::Profile p = rechner(3072 * kMb);
  p.video.adapter = GetParam();
  ASSERT_EQ(lauf(p, {"/?", "/ra"}, tasten(2)), 0);
  ASSERT_EQ(bilder_.size(), 2u);
  EXPECT_TRUE(gleich(bilder_[0], 0, hilfe()));
  EXPECT_TRUE(gleich(bilder_[1], 0, zustand_seite(zustand_frei(3072 * kMb, 3072 * kMb), 0xF0)));
  EXPECT_TRUE(bloecke().empty());
}

INSTANTIATE_TEST_SUITE_P(Video, Adapter,
                         ::testing::Values(sim::VideoAdapter::kVgaColour,
                                           sim::VideoAdapter::kVgaMono, sim::VideoAdapter::kEga));

// ---- where the memory lies ---------------------------------------------------

TEST_F(ToolRun, FragmentedMemoryEveryOtherFreeBlockIsLocked) {
  // Windows takes every free block: the target stays free at the bottom of
  // the 2000 MB block, the rest of it and both smaller blocks are locked;
  // the other programs' blocks (one of them locked) stay as they are.
  sim::Profile p = rechner(0);
  p.xms.layout = {{200 * kMb}, {64, true}, {2000 * kMb}, {64, true, 1}, {100 * kMb}};
  ASSERT_EQ(lauf(p, {"/ra"}, tasten(1)), 0);
  const uint32_t gross = 200 * kMb + 64;
  EXPECT_EQ(bloecke(), (Bloecke{{200 * kMb, 64, 0},
                                {gross + 2000 * kMb, 64, 1},
                                {gross + kZiel, 2000 * kMb - kZiel, 1},
                                {0, 200 * kMb, 1},
                                {gross + 2000 * kMb + 64, 100 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{gross, kZiel}}));
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
  EXPECT_TRUE(nur_eigene_handles());
}

TEST_F(ToolRun, FragmentedMemoryBelowTheTargetInAllWarnsWithTheTotal) {
  // 400 and 500 MB: the largest block is 500 MB, but Windows would find
  // 900 MB; the warning says so and nothing is reserved.
  sim::Profile p = rechner(0);
  p.xms.layout = {{400 * kMb}, {64, true}, {500 * kMb}};
  ASSERT_EQ(lauf(p, {}, tasten(1)), 0);
  ASSERT_EQ(pausen_.size(), 15u);
  EXPECT_TRUE(gleich(pausen_[0], 0, warnung(kZiel, 900 * kMb, 14)));
  EXPECT_EQ(aufrufe(0x89), 0u);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(500 * kMb, 900 * kMb))));
}

TEST_F(ToolRun, FragmentedMemoryOfExactlyTheTargetInAllNoWarning) {
  sim::Profile p = rechner(0);
  p.xms.layout = {{20 * kMb}, {64, true}, {1000 * kMb}};
  ASSERT_EQ(lauf(p, {}, tasten(1)), 0);
  EXPECT_TRUE(pausen_.empty());
  EXPECT_EQ(aufrufe(0x89), 0u);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(1000 * kMb, kZiel))));
}

class Placement : public Tool, public ::testing::WithParamInterface<sim::XmsPlacement> {};

// Windows 9x needs free memory below 16 MB (DMA buffers): the target block
// is taken first and freed last, so on a driver that cuts blocks from the
// bottom of the first free extent that fits the free memory is the lowest.
TEST_P(Placement, AfterTheReservationTheFreeMemoryStartsAtTheBottom) {
  ASSERT_EQ(lauf(rechner(3000 * kMb, GetParam()), {"/max=512"}), 0);
  EXPECT_EQ(frei(), (Frei{{0, 512 * kMb}}));
  EXPECT_EQ(bloecke(), (Bloecke{{512 * kMb, 3000 * kMb - 512 * kMb, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Placement,
                         ::testing::Values(sim::XmsPlacement::kFirstFit,
                                           sim::XmsPlacement::kBestFit));

// ---- a second run ------------------------------------------------------------

TEST_F(ToolRun, SecondRunSeesTheLockedBlockAndReservesFromWhatIsFree) {
  sim::Profile p = rechner(3072 * kMb);
  // The same PC, not rebooted: the next run's driver starts where this one ended.
  auto weiter = [&p, this] {
    p.xms.resume = true;
    p.xms.saved = pc().xms.state();
  };

  ASSERT_EQ(lauf(p, {"/ra"}, tasten(1)), 0);
  EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 3072 * kMb - kZiel, 1}}));
  weiter();

  // The same PC, not rebooted: the driver still holds the locked block.
  ASSERT_EQ(lauf(p, {"/a"}, tasten(1)), 0);
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(kZiel, kZiel))));
  weiter();

  // At the target: nothing more to do.
  ASSERT_EQ(lauf(p, {}, tasten(1)), 0);
  EXPECT_TRUE(pausen_.empty());
  EXPECT_EQ(bilder_.size(), 1u);
  EXPECT_EQ(bloecke().size(), 1u);
  weiter();

  // A smaller target reserves again from what is free now.
  ASSERT_EQ(lauf(p, {"/max=512", "/ra"}, tasten(1)), 0);
  EXPECT_EQ(bloecke(), (Bloecke{{kZiel, 3072 * kMb - kZiel, 1}, {512 * kMb, kZiel - 512 * kMb, 1}}));
  EXPECT_EQ(frei(), (Frei{{0, 512 * kMb}}));
  ASSERT_EQ(bilder_.size(), 1u);
  EXPECT_TRUE(gleich(bilder_[0], 0, zustand_seite(zustand_frei(512 * kMb, 512 * kMb))));
  EXPECT_TRUE(nur_eigene_handles());
  weiter();

  // Below the new target of a third run: the warning.
  ASSERT_EQ(lauf(p, {"/max=600"}, tasten(1)), 0);
  ASSERT_EQ(pausen_.size(), 15u);
  EXPECT_TRUE(gleich(pausen_[14], 0, warnung(600 * kMb, 512 * kMb, 0)));
  EXPECT_EQ(bloecke().size(), 2u);
}

}  // namespace
}  // namespace tooltest
