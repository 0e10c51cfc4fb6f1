// The XMS state screen: version, revision, and the largest free block and
// the total free memory of both queries in B, KB, MB and GB.
#include "xmskappe/xms_info.h"

#include "a_basis/a_basis.h"
#include "platform/runtime.h"
#include "xmskappe/xms_treiber.h"

char bAscii[10];

namespace {

constexpr int16_t O = OHNE_ANGABE;

void weiter(platform::FarPtr text) { anzt(text, O, O, O, O, O, O, O, O, O); }

void zeile(const char* text, int16_t zeile, int16_t hg, int16_t vg) {
  anzt(text, 2, zeile, O, O, hg, vg, O, O, O);
}

// BCD word as "03.00".
void bcd(uint16_t wert) {
  byte_in_hex(bAscii, static_cast<uint8_t>(wert >> 8));
  weiter(bAscii);
  weiter(".");
  byte_in_hex(bAscii, static_cast<uint8_t>(wert));
  weiter(bAscii);
}

// 4 GB and more in KB: the byte figure no longer fits 32 bits.
constexpr uint32_t KB_4GB = 0x400000;

// One amount right-aligned in 11 columns behind the cursor. anzv takes a
// signed value; from 2^31 on the digits are formatted here, unsigned, in
// a block of the same name. A byte figure of 4 GB and more would wrap and
// shows ">4294967295" (more bytes than 32 bits count) instead.
void menge(uint32_t v, bool zu_gross) {
  if (v <= 0x7FFFFFFF && !zu_gross) {
    anzv(static_cast<int32_t>(v), O, O, O, O, O, O, O, O, O, 11);
    return;
  }
  platform::FarPtr block = holspei_BS("anzv");
  if (block.is_null()) return;
  char text[12];
  if (zu_gross) {
    textkopie_max(text, ">4294967295", sizeof text);
  } else {
    platform::rt_snprintf(text, sizeof text, "%11lu", static_cast<unsigned long>(v));
  }
  textkopie(block, text);
  weiter(block);
  speifrei(block, "anzv");
}

// A KB amount in bytes, KB, MB and GB; KB, MB and GB come from the KB value.
void mengen(uint32_t kb) {
  menge(kb << 10, kb >= KB_4GB);
  menge(kb, false);
  menge(kb >> 10, false);
  menge(kb >> 20, false);
}

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char kKopf2[] =
    "  XMS 2                           B         KB         MB         GB";
alignas(1) const char kKopf3[] =
    "  XMS 3                           B         KB         MB         GB";
alignas(1) const char kBlock[] = "Groesster freier Block: ";
alignas(1) const char kGesamt[] = "Gesamter Speicher:      ";

}  // namespace

void xms_info() {
  zeile(" allgemeine Info zum Erweiterungspeicher > 1MB   XMS-Funktion (K.P. V1.00)", 2, 14, 0);
  zeile("XMS Version:       ", 4, 15, 0);
  bcd(sXms.wVersion);
  zeile("XMS Revisions Nr.: ", 5, 7, 0);
  bcd(sXms.wRevision);
  zeile(kKopf2, 9, 8, 11);
  zeile(kBlock, 10, 2, 15);
  mengen(sXms.wBlock2);
  zeile(kGesamt, 11, 15, 0);
  mengen(sXms.wGesamt2);
  zeile(kKopf3, 13, 8, 11);
  if (sXms.bFehler3 == 0x80) {
    zeile("  wird nicht unterstuetzt -> keine Speicheranpassung ", 14, 4, 15);
    return;
  }
  zeile(kBlock, 14, 10, 0);
  mengen(sXms.lBlock3);
  zeile(kGesamt, 15, 15, 0);
  mengen(sXms.lGesamt3);
}
