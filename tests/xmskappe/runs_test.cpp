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

using boxtest::Picture;

// Fixture for the tests that take no parameter. Some of them call run() several times and read
// pictures_ from index 0 after each call, so pictures_ must hold just the waits of the latest run.
class ToolRun : public Tool {};

// ---- the reservation -------------------------------------------------------

TEST_F(ToolRun, AboveTheTargetReservesSilently) {
  // No keys are scripted, so a wait for a key would end the run with an exception instead of
  // merely adding a picture.
  ASSERT_EQ(run(machine_with(2048 * kMb), {}), 0);
  EXPECT_TRUE(pictures_.empty()) << "no wait for a key";
  EXPECT_TRUE(delays_.empty());
  EXPECT_TRUE(same(end_, 0, PageImage(0x07))) << "no text on the screen";
  // A Block is offset in KB, size in KB and lock count. Here 2097152 KB are free and the target is
  // 1044480 KB, so one block of 1052672 KB starts at offset 1044480 and is locked once.
  EXPECT_EQ(blocks_held(), (Blocks{{kTarget, 2048 * kMb - kTarget, 1}}));
  EXPECT_EQ(free_space(), (FreeList{{0, kTarget}})) << "the target stays free, at the bottom";
  EXPECT_TRUE(only_own_handles());
  EXPECT_EQ(stdout_, "");
}

TEST_F(ToolRun, ReservationWithStateScreen) {
  // One Enter is scripted for the state screen; a second wait would find the script empty and
  // throw.
  ASSERT_EQ(run(machine_with(3072 * kMb), {"/ra"}, keys_for(1)), 0);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
  // The state screen stays up after the key; nothing clears it before main returns.
  EXPECT_TRUE(same(end_, 0, state_page(state_free(kTarget, kTarget))));
  EXPECT_EQ(blocks_held(), (Blocks{{kTarget, 3072 * kMb - kTarget, 1}}));
  EXPECT_TRUE(only_own_handles());
  EXPECT_EQ(keys_left(), 0u);
  EXPECT_EQ(stdout_, "");
}

TEST_F(ToolRun, FiveGigabytesFree) {
  ASSERT_EQ(run(machine_with(5120 * kMb), {"/a"}, keys_for(1)), 0);
  ASSERT_EQ(pictures_.size(), 1u);
  // 5120 MB are 5242880 KB, or 5368709120 bytes, which no longer fits in 32 bits. From 0x400000 KB
  // (4 GB) on, amounts() puts the marker in the byte column, while the XMS 2 rows stop at 65535
  // KB.
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(5120 * kMb, 5120 * kMb))));
  // The label takes 24 characters from column 2, so the byte amount starts at column 26 and fills
  // 11 columns. This checks the marker literally, independent of amounts().
  EXPECT_EQ(pictures_[0].text(0, 14, 26, 11), ">4294967295");

  ASSERT_EQ(run(machine_with(5120 * kMb), {"/ra"}, keys_for(1)), 0);
  EXPECT_EQ(blocks_held(), (Blocks{{kTarget, 5120 * kMb - kTarget, 1}}));
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
}

TEST_F(ToolRun, AtTheTargetNoReservationNoWarningButTheState) {
  // Free memory equal to the target counts neither as too much nor as too little. The state screen
  // appears without any option, which is why a key is needed.
  ASSERT_EQ(run(machine_with(kTarget), {}, keys_for(1)), 0);
  EXPECT_TRUE(delays_.empty()) << "no countdown";
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
  EXPECT_TRUE(blocks_held().empty());
  // 89h is the XMS 3 allocation call. An empty block list alone would also fit a tool that
  // allocated and then freed everything; the call count rules that out.
  EXPECT_EQ(calls(0x89), 0u);
}

// The warning as it stands while the countdown shows `n`.
PageImage warning(uint32_t target_kb, uint32_t free_kb, int n) {
  // Both amounts are cut to whole MB, so 64512 KB shows as 63. The page has the default background
  // 0x0F, and the text in row 6 ends at column 40, leaving column 41 blank before the counter.
  PageImage s;
  s.put(2, 2, "Das soll uebrig bleiben: " + field(target_kb / 1024) + " MB", 0x2F);
  s.put(4, 2, "Du hast nur noch frei:   " + field(free_kb / 1024) + " MB", 0x4F);
  s.put(6, 2, "lach... RAM - Vergroesserung geht nicht", 0x9F);
  char number[4];
  // The width of two keeps the counter in the same columns when it drops from 14 to 9, so the
  // seconds sign does not move.
  snprintf(number, sizeof number, "%2d", n);
  s.put(6, 42, std::string("noch: ") + number + " s", 0x0F);
  return s;
}

TEST_F(ToolRun, BelowTheTargetWarnsCountsDownAndShowsTheState) {
  // 64512 KB is 63 MB, far below the target, yet still under the 65535 KB cap of the XMS 2
  // figures, so both halves of the state screen show the same amounts.
  ASSERT_EQ(run(machine_with(64512), {}, keys_for(1)), 0);
  ASSERT_EQ(delays_.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE("countdown step " + std::to_string(i));
    // The length comes from the microseconds in CX:DX of INT 15h AH=86h, divided by 1000.
    EXPECT_EQ(delay_ms_[i], 1000u);
    // Each picture is taken as the delay is requested, before the time passes: the first shows 14
    // and the fifteenth shows 0.
    EXPECT_TRUE(same(delays_[i], 0, warning(kTarget, 64512, 14 - i)));
  }
  EXPECT_EQ(delay_cursor_hidden_, std::vector<bool>(15, true)) << "no cursor during the countdown";
  ASSERT_EQ(pictures_.size(), 1u) << "the countdown cannot be cut short; one key at the end";
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(64512, 64512))));
  EXPECT_TRUE(blocks_held().empty());
  EXPECT_EQ(calls(0x89), 0u);
  // A lower bound only, on the simulated clock: 15 delays of 1000 ms must really have passed
  // there.
  EXPECT_GE(pc().clock.now_ms(), 15000u);
}

TEST_F(ToolRun, KeysTypedDuringTheCountdownDoNotShortenIt) {
  // The two keys differ so that the test can tell which one ended the state screen. Had the
  // countdown swallowed a key, the wait would have received Enter instead of Esc.
  ASSERT_EQ(run(machine_with(64512), {}, {sim::key::esc, sim::key::enter}), 0);
  EXPECT_EQ(delays_.size(), 15u);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(pictures_[0].key, sim::key::esc);
}

// ---- /max= -----------------------------------------------------------------

struct MaxCase {
  const char* arg;
  uint32_t target_mb;  // 0: a box, nothing else
  const char* box;     // the box's text
  // Null where the case does not check a value.
  const char* wert;    // the value it names
};

class Max : public Tool, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(Max, TargetOrBox) {
  const MaxCase& f = GetParam();
  // The key is for the cases that open a box; a valid target leaves it unused.
  ASSERT_EQ(run(machine_with(2048 * kMb), {f.arg}, keys_for(1)), 0);
  if (f.target_mb) {
    EXPECT_TRUE(pictures_.empty());
    // The case gives MB and the driver counts KB. For 512 the free part is 524288 KB and the
    // locked block is 1572864 KB, starting right above it.
    EXPECT_EQ(blocks_held(), (Blocks{{f.target_mb * kMb, 2048 * kMb - f.target_mb * kMb, 1}}));
    EXPECT_EQ(free_space(), (FreeList{{0, f.target_mb * kMb}}));
    return;
  }
  ASSERT_EQ(pictures_.size(), 1u);
  std::string alles;
  // The rows are joined with a bar so that a match cannot run across the end of a row. The box may
  // stand anywhere on the screen.
  for (int z = 1; z <= 25; ++z) alles += pictures_[0].row_text(0, z) + "|";
  EXPECT_NE(alles.find(f.box), std::string::npos) << alles;
  if (f.wert) {
    EXPECT_NE(alles.find(f.wert), std::string::npos) << alles;
  }
  EXPECT_TRUE(same(end_, 0, PageImage(0x07))) << "the box restores the screen";
  // The log holds the calls to the driver, so a bad value has to be rejected before the first of
  // them.
  EXPECT_TRUE(pc().xms.log().empty()) << "nothing queried or reserved";
  EXPECT_TRUE(blocks_held().empty());
}

// Exactly three characters must follow "/max=", up to the end of the argument. Each counts as its
// code minus that of '0', without a digit check: in "5:0" the colon is worth 10, giving 500 + 100
// + 0 = 600, while "abc" gives 4900 + 500 + 51 = 5451 and fails the range check.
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
PageImage help() {
  // The screen is compared character by character, so these lines must match the tool's output
  // exactly, spelling and spacing included.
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
  // Row 25 keeps the attribute 0x07 because the fill below stops at row 24. The 21 lines of text
  // then occupy rows 2 to 22.
  PageImage s(0x07);
  for (int z = 1; z <= 24; ++z) s.put(z, 1, std::string(80, ' '), 0xF0);
  int z = 2;
  for (const char* t : kZeilen) s.put(z++, 1, t, 0xF0);
  return s;
}

// Bits that are combined into what one command line should lead to. The test checks the pictures
// in the order help, state, box.
enum Steps : uint8_t {
  kHilfe = 1,      // the help screen and its key first
  kStateText = 2,  // the state screen and its key
  kReserved = 4,   // the default target reserved
  kBox = 8,        // a box of /max= and nothing else
};

// target_mb matters only together with kReserved; the default is the tool's own target of 1020 MB.
struct OptionCase {
  std::vector<std::string> args;
  uint8_t steps;
  uint32_t target_mb = 1020;
};

class ToolOptions : public Tool, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ToolOptions, Sequence) {
  const OptionCase& f = GetParam();
  const uint32_t free_kb = 2048 * kMb;
  // No case expects more than two waits. The spare key lets one unexpected wait show up in the
  // picture count below instead of stopping the run with an exception.
  ASSERT_EQ(run(machine_with(free_kb), f.args, keys_for(3)), 0);
  // Index of the next expected picture; each expected screen moves it on, so at the end it equals
  // the number of waits allowed.
  size_t w = 0;
  if (f.steps & kHilfe) {
    ASSERT_GT(pictures_.size(), w);
    EXPECT_TRUE(same(pictures_[w++], 0, help()));
  }
  const uint32_t rest = free_kb - f.target_mb * kMb;
  if (f.steps & kReserved) {
    EXPECT_EQ(blocks_held(), (Blocks{{f.target_mb * kMb, rest, 1}}));
  } else {
    EXPECT_TRUE(blocks_held().empty());
    EXPECT_EQ(calls(0x89), 0u);
  }
  if (f.steps & kStateText) {
    // After a reservation only the target is still free, as one piece, so the largest block and
    // the total are the same.
    const uint32_t free_then = (f.steps & kReserved) ? f.target_mb * kMb : free_kb;
    ASSERT_GT(pictures_.size(), w);
    // After the help the state is drawn on a page cleared in the help's colours.
    const uint8_t background = (f.steps & kHilfe) ? 0xF0 : 0x0F;
    EXPECT_TRUE(same(pictures_[w++], 0, state_page(state_free(free_then, free_then), background)));
  }
  if (f.steps & kBox) {
    ASSERT_GT(pictures_.size(), w);
    // w has already moved on when the failure message is built, hence the w - 1 there.
    EXPECT_NE(pictures_[w++].row_text(0, 12).find("MB nicht mit 3 Zeichen"), std::string::npos)
        << pictures_[w - 1].row_text(0, 12);
    EXPECT_TRUE(pc().xms.log().empty());
  }
  EXPECT_EQ(pictures_.size(), w) << "no other wait";
  EXPECT_TRUE(delays_.empty());
  EXPECT_TRUE(only_own_handles());
}

// The cases show arguments being examined from the last to the first, so of two "/max=" the one
// written first wins: 700, not 512. An option is found anywhere inside an argument but only in
// lower case, and unknown arguments change nothing. "/max=512/ra" gives a box because more than
// three characters follow the equals sign, while "/ra/max=512" works.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolOptions,
    ::testing::Values(
        OptionCase{{}, kReserved}, OptionCase{{"/ra"}, kReserved | kStateText},
        OptionCase{{"/a"}, kStateText}, OptionCase{{"/?"}, kHilfe}, OptionCase{{"/A"}, kReserved},
        OptionCase{{"/RA"}, kReserved}, OptionCase{{"/Max=512"}, kReserved},
        OptionCase{{"x/ra"}, kReserved | kStateText},
        OptionCase{{"abc/raxyz"}, kReserved | kStateText}, OptionCase{{"x/ay"}, kStateText},
        OptionCase{{"unbekannt", "-a", "/h"}, kReserved},
        // "/a" is examined first and ends the examination.
        OptionCase{{"/max=512", "/a"}, kStateText}, OptionCase{{"/max=12", "/a"}, kStateText},
        OptionCase{{"/?", "/a"}, kStateText},
        // "/max=" first, then "/a".
        OptionCase{{"/a", "/max=600"}, kStateText}, OptionCase{{"/a", "/max=60"}, kBox},
        // "/ra" first, then the help: nothing reserved, the state at the end.
        OptionCase{{"/?", "/ra"}, kHilfe | kStateText}, OptionCase{{"/ra/?"}, kHilfe | kStateText},
        OptionCase{{"/ra", "/max=512"}, kReserved | kStateText, 512},
        OptionCase{{"/max=512/ra"}, kBox}, OptionCase{{"/ra/max=512"}, kReserved | kStateText, 512},
        OptionCase{{"/max=700", "/max=512"}, kReserved, 700}));

TEST_F(ToolRun, HelpTwiceWaitsTwice) {
  // Two keys are scripted because each "/?" draws the page and waits on its own.
  ASSERT_EQ(run(machine_with(2048 * kMb), {"/?", "/?"}, keys_for(2)), 0);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_TRUE(same(pictures_[1], 0, help()));
}

TEST_F(ToolRun, HelpAloneStillAsksTheDriver) {
  ASSERT_EQ(run(machine_with(2048 * kMb), {"/?"}, keys_for(1)), 0);
  // 00h asks for the version, 08h for the free memory by the XMS 2 call and 88h by the XMS 3 call.
  // Each is made exactly once, even though the help run displays none of the results.
  EXPECT_EQ(calls(0x00), 1u);
  EXPECT_EQ(calls(0x08), 1u);
  EXPECT_EQ(calls(0x88), 1u);
  EXPECT_TRUE(same(end_, 0, help())) << "the help stays";
}

// ---- drivers -------------------------------------------------------------------

sim::Profile xms2(uint32_t free_kb) {
  sim::Profile p = machine_with(free_kb);
  p.xms.version = 0x0200;
  p.xms.revision = 0x0206;
  return p;
}

// The XMS 3 figures that state_free() fills in are not shown: without_xms3 makes state_page() put
// the red line in row 14 and leave row 15 blank.
StateFigures state_xms2(uint32_t free_kb) {
  StateFigures z = state_free(free_kb, free_kb);
  z.version = 0x0200;
  z.revision = 0x0206;
  z.without_xms3 = true;
  return z;
}

TEST_F(ToolRun, Xms2DriverWarnsReservesNothingAndShowsTheRedLine) {
  ASSERT_EQ(run(xms2(64512), {}, keys_for(1)), 0);
  ASSERT_EQ(delays_.size(), 15u);
  // With no XMS 3 query the free amount comes from the 16-bit figure, here 64512 KB, shown as 63
  // MB.
  EXPECT_TRUE(same(delays_[0], 0, warning(kTarget, 64512, 14)))
      << "the total free as 08h reports it";
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_xms2(64512))));
  EXPECT_EQ(calls(0x89), 0u);
  EXPECT_TRUE(blocks_held().empty());
}

TEST_F(ToolRun, Xms2DriverAfterTheHelpShowsTheState) {
  // 30000 KB is below the target, so a run without the help would count down. Two keys are needed
  // because an XMS 2 driver brings up the state screen after the help, which an XMS 3 driver does
  // not.
  ASSERT_EQ(run(xms2(30000), {"/?"}, keys_for(2)), 0);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_TRUE(same(pictures_[0], 0, help()));
  EXPECT_TRUE(same(pictures_[1], 0, state_page(state_xms2(30000), 0xF0)));
  EXPECT_TRUE(delays_.empty()) << "the help run does not check";
}

TEST_F(ToolRun, Xms2DriverWithTheStateOption) {
  ASSERT_EQ(run(xms2(30000), {"/a"}, keys_for(1)), 0);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_xms2(30000))));
}

// The box covers rows 4 to 10 and columns 2 to 70. The background is a parameter because the page
// around it keeps the help's colours when the help came first.
PageImage no_driver(uint8_t background) {
  PageImage s(background);
  for (int z = 4; z <= 10; ++z) s.put(z, 2, std::string(69, ' '), 0x4F);
  s.put(5, 28, "XMSKAPPE  meldet:", 0x4F);
  s.put(7, 11, "Kein XMS - Treiber (HIMEM.SYS) vorhanden / geladen ", 0x4F);
  s.put(9, 31, "bel. Taste", 0x4F);
  return s;
}

class NoDriver : public Tool, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(NoDriver, RedBoxAndAKey) {
  sim::Profile p = machine_with(2048 * kMb);
  p.xms.installed = false;
  // Enough for the help and the box; without the help one key stays unused.
  ASSERT_EQ(run(p, GetParam(), keys_for(2)), 0);
  // Looking at the first argument is enough because no case has more than one.
  const bool help_before = !GetParam().empty() && GetParam()[0] == "/?";
  const uint8_t background = help_before ? 0xF0 : 0x0F;
  ASSERT_EQ(pictures_.size(), help_before ? 2u : 1u);
  EXPECT_TRUE(same(pictures_.back(), 0, no_driver(background)));
  // This box stays on the screen after the key, unlike the "/max=" box, which restores what was
  // there.
  EXPECT_TRUE(same(end_, 0, no_driver(background)));
  EXPECT_TRUE(pc().xms.log().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NoDriver,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"/ra"},
                                           std::vector<std::string>{"/a"},
                                           std::vector<std::string>{"/?"}));

class Adapter : public Tool, public ::testing::WithParamInterface<sim::VideoAdapter> {};

TEST_P(Adapter, HelpAndStateOnEveryAdapter) {
  sim::Profile p = machine_with(3072 * kMb);
  p.video.adapter = GetParam();
  // The help cancels the reservation of "/ra" but keeps its state screen, so one run shows both
  // pages and the state still reports all 3072 MB as free.
  ASSERT_EQ(run(p, {"/?", "/ra"}, keys_for(2)), 0);
  ASSERT_EQ(pictures_.size(), 2u);
  EXPECT_TRUE(same(pictures_[0], 0, help()));
  EXPECT_TRUE(same(pictures_[1], 0, state_page(state_free(3072 * kMb, 3072 * kMb), 0xF0)));
  EXPECT_TRUE(blocks_held().empty());
}

// The expected pages are the same for all three adapters, attributes included.
INSTANTIATE_TEST_SUITE_P(Video, Adapter,
                         ::testing::Values(sim::VideoAdapter::kVgaColour,
                                           sim::VideoAdapter::kVgaMono, sim::VideoAdapter::kEga));

// ---- where the memory lies ---------------------------------------------------

TEST_F(ToolRun, FragmentedMemoryEveryOtherFreeBlockIsLocked) {
  // Windows takes every free block: the target stays free at the bottom of
  // the 2000 MB block, the rest of it and both smaller blocks are locked;
  // the other programs' blocks (one of them locked) stay as they are.
  sim::Profile p = machine_with(0);
  // Extents from the bottom up: size in KB, whether it is in use, and its lock count. The 64 KB
  // blocks in use keep the three free extents from merging.
  p.xms.layout = {{200 * kMb}, {64, true}, {2000 * kMb}, {64, true, 1}, {100 * kMb}};
  ASSERT_EQ(run(p, {"/ra"}, keys_for(1)), 0);
  // Offset of the 2000 MB extent: 204800 KB plus the 64 KB block, 204864 KB.
  const uint32_t gross = 200 * kMb + 64;
  // The lists are compared element by element, so the order counts: first the two blocks of the
  // layout, then the tool's own, from the largest extent to the smallest. The remainder of the
  // large extent is 2048000 - 1044480 = 1003520 KB at offset 1249344.
  EXPECT_EQ(blocks_held(), (Blocks{{200 * kMb, 64, 0},
                                   {gross + 2000 * kMb, 64, 1},
                                   {gross + kTarget, 2000 * kMb - kTarget, 1},
                                   {0, 200 * kMb, 1},
                                   {gross + 2000 * kMb + 64, 100 * kMb, 1}}));
  EXPECT_EQ(free_space(), (FreeList{{gross, kTarget}}));
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
  EXPECT_TRUE(only_own_handles());
}

TEST_F(ToolRun, FragmentedMemoryBelowTheTargetInAllWarnsWithTheTotal) {
  // 400 and 500 MB: the largest block is 500 MB, but Windows would find
  // 900 MB; the warning says so and nothing is reserved.
  sim::Profile p = machine_with(0);
  p.xms.layout = {{400 * kMb}, {64, true}, {500 * kMb}};
  ASSERT_EQ(run(p, {}, keys_for(1)), 0);
  ASSERT_EQ(delays_.size(), 15u);
  EXPECT_TRUE(same(delays_[0], 0, warning(kTarget, 900 * kMb, 14)));
  EXPECT_EQ(calls(0x89), 0u);
  ASSERT_EQ(pictures_.size(), 1u);
  // The two rows differ here: the largest block is 500 MB and the total 900 MB. In the XMS 2 half
  // both are capped at 65535 KB.
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(500 * kMb, 900 * kMb))));
}

TEST_F(ToolRun, FragmentedMemoryOfExactlyTheTargetInAllNoWarning) {
  sim::Profile p = machine_with(0);
  // 20 MB and 1000 MB add up to exactly 1020 MB; the 64 KB block in use does not count. The
  // largest block alone would be below the target, so this shows that the total decides.
  p.xms.layout = {{20 * kMb}, {64, true}, {1000 * kMb}};
  ASSERT_EQ(run(p, {}, keys_for(1)), 0);
  EXPECT_TRUE(delays_.empty());
  EXPECT_EQ(calls(0x89), 0u);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(1000 * kMb, kTarget))));
}

class Placement : public Tool, public ::testing::WithParamInterface<sim::XmsPlacement> {};

// Windows 9x needs free memory below 16 MB (DMA buffers): the target block
// is taken first and freed last, so on a driver that cuts blocks from the
// bottom of the first free extent that fits the free memory is the lowest.
TEST_P(Placement, AfterTheReservationTheFreeMemoryStartsAtTheBottom) {
  ASSERT_EQ(run(machine_with(3000 * kMb, GetParam()), {"/max=512"}), 0);
  EXPECT_EQ(free_space(), (FreeList{{0, 512 * kMb}}));
  // 3072000 - 524288 = 2547712 KB are locked in one piece directly above the free part.
  EXPECT_EQ(blocks_held(), (Blocks{{512 * kMb, 3000 * kMb - 512 * kMb, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Placement,
                         ::testing::Values(sim::XmsPlacement::kFirstFit,
                                           sim::XmsPlacement::kBestFit));

// ---- a second run ------------------------------------------------------------

TEST_F(ToolRun, SecondRunSeesTheLockedBlockAndReservesFromWhatIsFree) {
  sim::Profile p = machine_with(3072 * kMb);
  // The same PC, not rebooted: the next run's driver starts where this one ended.
  auto further = [&p, this] {
    p.xms.resume = true;
    p.xms.saved = pc().xms.state();
  };

  ASSERT_EQ(run(p, {"/ra"}, keys_for(1)), 0);
  EXPECT_EQ(blocks_held(), (Blocks{{kTarget, 3072 * kMb - kTarget, 1}}));
  further();

  // The same PC, not rebooted: the driver still holds the locked block.
  ASSERT_EQ(run(p, {"/a"}, keys_for(1)), 0);
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(kTarget, kTarget))));
  further();

  // At the target: nothing more to do.
  ASSERT_EQ(run(p, {}, keys_for(1)), 0);
  EXPECT_TRUE(delays_.empty());
  // The one picture is the state screen, which a run at the target shows without being asked.
  EXPECT_EQ(pictures_.size(), 1u);
  EXPECT_EQ(blocks_held().size(), 1u);
  further();

  // A smaller target reserves again from what is free now.
  ASSERT_EQ(run(p, {"/max=512", "/ra"}, keys_for(1)), 0);
  // Of the 1044480 KB still free, 524288 KB stay free and 520192 KB are locked, directly below the
  // block of the first run.
  EXPECT_EQ(blocks_held(),
            (Blocks{{kTarget, 3072 * kMb - kTarget, 1}, {512 * kMb, kTarget - 512 * kMb, 1}}));
  EXPECT_EQ(free_space(), (FreeList{{0, 512 * kMb}}));
  ASSERT_EQ(pictures_.size(), 1u);
  EXPECT_TRUE(same(pictures_[0], 0, state_page(state_free(512 * kMb, 512 * kMb))));
  // The check covers this run's calls only, so touching the handle left by the first run would
  // fail here.
  EXPECT_TRUE(only_own_handles());
  further();

  // Below the new target of a third run: the warning.
  ASSERT_EQ(run(p, {"/max=600"}, keys_for(1)), 0);
  ASSERT_EQ(delays_.size(), 15u);
  // The last delay shows the counter at 0; the amounts are 600 MB wanted and 512 MB free.
  EXPECT_TRUE(same(delays_[14], 0, warning(600 * kMb, 512 * kMb, 0)));
  // Both blocks from the earlier runs are still held, and the warning run added none.
  EXPECT_EQ(blocks_held().size(), 2u);
}

}  // namespace
}  // namespace tooltest
