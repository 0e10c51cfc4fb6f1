// The checks every display operation applies to its page and start
// position: OHNE_ANGABE and positions relative to the cursor are resolved,
// values out of range are reported in a page box and corrected.
#include "a_basis/screen/bildschirm.h"

#include "a_basis/heap/speicher.h"
#include "a_basis/messages/meldung.h"
#include "a_basis/screen/bildschirm_intern.h"
#include "a_basis/shared.h"

namespace {

// The page box: the caller's name in quotes and `schluss` as the text (the
// name alone when no block is left), blink mode off, the highest page
// cleared black on white.
void seite_melden(platform::FarPtr name, const char* besitzer, const char* schluss,
                  const char* wertnamen, int16_t seite, int16_t grenze) {
  platform::FarPtr text = name;
  platform::FarPtr block = holspei_BS(besitzer);
  uint16_t groesse = static_cast<uint16_t>(anzspei_BS());
  if (!block.is_null() && groesse > 0) {
    // Joined with bounded copies: a long name is cut at the block's end.
    const platform::FarPtr teile[] = {"\"", name, "\"", schluss};
    block.put8(0, 0);
    for (const platform::FarPtr& t : teile) textadd_max(block, t, groesse);
    text = block;
  }
  blinkaus();
  cls(0, 15, vga.bMaxSeite);
  anzerrvv(text, wertnamen, 2, static_cast<int32_t>(seite), static_cast<int32_t>(grenze));
  if (!block.is_null()) speifrei(block, besitzer);
}

// alignas: tables and texts lie packed in the DOS data segment, not padded to 32 bytes.
alignas(1) const char kAusgeloest[] = "\n\nDurch diese Funktion wurde der Fehler ausgeloest !";

void seite_pruefen(int16_t* seite, platform::FarPtr name, bool mitbli) {
  bs_init();
  if (*seite == OHNE_ANGABE) {
    *seite = vga.bArbeitsSeite;
    return;
  }
  if (mitbli && besy.bBlinkModus == 1) {
    int16_t grenze = static_cast<int16_t>((vga.bMaxSeite - 1) / 2);
    if (*seite > grenze) {
      // Not corrected here: with blink mode off now the full range applies.
      seite_melden(name, "kontseite", "\n\nDurch diese Funktion wurde der Fehler augeloest !",
                   "Ausgewaehlte Bildschirmseite   |   Im Blinkmodus hoechste Seite", *seite,
                   grenze);
    }
  }
  if (*seite > vga.bMaxSeite || *seite < 0) {
    seite_melden(name, mitbli ? "kontseite" : "kontseiteohnebli", kAusgeloest,
                 "Ihre ausgewaehlte Seite | Hoechste Bildschirmseite", *seite, vga.bMaxSeite);
    *seite = vga.bArbeitsSeite;
  }
}

// OHNE_ANGABE: the cursor; 8192 and above: forward from it; 0 and below:
// backward from it.
int16_t relativ(int16_t wert, int16_t cursor) {
  if (wert == OHNE_ANGABE) return cursor;
  if (wert >= 0x2000) return static_cast<int16_t>(wert - 0x2000 + cursor);
  if (wert <= 0) return static_cast<int16_t>(wert + cursor);
  return wert;
}

// A start on the screen of a page in range (anzt's own cursor position,
// the editor's cells) needs neither the cursor record nor a correction:
// true, with the page resolved. A page given in blink mode takes the whole
// check.
inline bool schon_gueltig(const int16_t* spalte, const int16_t* zeile, int16_t* seite,
                          bool mitbli) {
  if (!vga.bInitDprint) return false;
  const bool ohne = *seite == OHNE_ANGABE;
  const int16_t s = ohne ? vga.bArbeitsSeite : *seite;
  if (s < 0 || s > vga.bMaxSeite || (!ohne && mitbli && besy.bBlinkModus == 1) || *spalte < 1 ||
      *spalte > vga.wSpalten || *zeile < 1 || *zeile > vga.bZeilen) {
    return false;
  }
  *seite = s;
  return true;
}

void start_pruefen(int16_t* spalte, int16_t* zeile, int16_t* seite, platform::FarPtr name,
                   bool mitbli, const char* text_spalte, const char* text_zeile) {
  seite_pruefen(seite, name, mitbli);
  // The cursor of the page just checked: lcurs would check it once more,
  // silently for a page in range, so that is read straight from the record.
  int16_t cs, cz;
  if (*seite >= 0 && *seite <= vga.bMaxSeite) {
    cs = bCurspos[*seite][0];
    cz = bCurspos[*seite][1];
  } else {
    lcurs(&cs, &cz, *seite);
  }
  *spalte = relativ(*spalte, cs);
  *zeile = relativ(*zeile, cz);
  if (*spalte < 1 || *spalte > vga.wSpalten) {
    anzerrv(text_spalte, name, *spalte);
    *spalte = cs;
  }
  if (*zeile < 1 || *zeile > vga.bZeilen) {
    anzerrv(text_zeile, name, *zeile);
    *zeile = cz;
  }
}

}  // namespace

void kontseite(int16_t* seite, platform::FarPtr name) { seite_pruefen(seite, name, true); }

void kontseiteohnebli(int16_t* seite, platform::FarPtr name) { seite_pruefen(seite, name, false); }

void korrstart(int16_t* spalte, int16_t* zeile, int16_t* seite, platform::FarPtr name) {
  if (schon_gueltig(spalte, zeile, seite, true)) return;
  start_pruefen(spalte, zeile, seite, name, true,
                "Was soll diese Startspalte ?\n\n( auch relativ berechnet )\n\nMeldung aus "
                "\"korrstart\"",
                "Was soll diese Startzeile ?\n \n ( auch relativ berechnet )\n\nMeldung aus "
                "\"korrstart\"");
}

void korrstartohnebli(int16_t* spalte, int16_t* zeile, int16_t* seite, platform::FarPtr name) {
  if (schon_gueltig(spalte, zeile, seite, false)) return;
  start_pruefen(spalte, zeile, seite, name, false,
                "Was soll diese Startspalte ?\n \n ( auch relativ berechnet )\n\nMeldung aus "
                "\"korrstartohnebli\"",
                "Was soll diese Startzeile ?\n \n ( auch relativ berechnet )\n\nMeldung aus "
                "\"korrstartohnebli\"");
}
