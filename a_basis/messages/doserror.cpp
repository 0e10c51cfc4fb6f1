// German texts of the DOS extended error codes 1 to 90 and 183. Where the
// run time's errno gives the same number another meaning, the text names
// both. The texts are constant; the caller neither changes nor releases them.
#include "a_basis/messages/meldung.h"

namespace {

// Indexed by the code; entry 0 is never returned.
const char* const kDosFehler[91] = {
    "error:  Error 0",                                        // 0
    "error:  ungueltiger Funktionscode",                      // 1
    "error:  Datei im Pfad nicht gefunden",                   // 2
    "error:  LW/Pfad nicht gefunden",                         // 3
    "error:  Zu viele Dateien offen / alle Handle benutzt",   // 4
    "error:  Zugriff verweigert",                             // 5
    "error:  Ungueltiges Dadei-Handle (von DOS)",             // 6
    "error:  Speicher-Block zerstoert",                       // 7
    "error:  Nicht genug Speicher",                           // 8
    "error:  Ungueltiger Speicher-Block/falsche Adresse",     // 9
    "error:  Ungueltige Umgebung/Ausstattung",                // 10
    "error:  Ungueltiges Format",                             // 11
    "error:  Ungueltiger Zugriffscode",                       // 12
    "error:  ungueltige Daten",                               // 13
    "error:  Unbekannter Fehler(reserviert)",                 // 14
    "error:  Unbekanntes Geraet/ungueltiges Laufwerk",        // 15
    "error:  Versuch akt. Verzeichniss zu entfernnen",        // 16
    "error:  Nicht dasselbe Geraet",                          // 17
    "error:  keine Datei(n) mehr",                            // 18
    "error:  Ungueltiges Argument",                           // 19
    "error:  Arg list too long / unbekanntes Geraet",         // 20
    "error:  Exec format error/ LW/Geraet nicht bereit",      // 21
    "error:  Cross-device link / unbekannter Befehl",         // 22
    "error:  Zu viele Dateien offen(32Bit)/ CRC Fehler",      // 23
    "error:  No child process / falsche Datenlaenge",         // 24
    "error:  Suchfehler",                                     // 25
    "error:  unbekannter Geraetetyp / keine DOS-Diskette",    // 26
    "error:  Sektor nicht gefunden",                          // 27
    "error:  Drucker hat kein Papier",                        // 28
    "error:  Suche auf Geraet nicht erlaubt/ Schreibfehler",  // 29
    "error:  Read-only file system / Lesefehler",             // 30
    "error:  allgemeiner Fehler",                             // 31
    "error:  Fehler bei gemeinsamen Zugriff(file-sharing)",   // 32
    "error:  Sperr-Fehler / File-Locking-Fehler",             // 33
    "error:  Diskette wurde gewechselt",                      // 34
    "error:  FCB nicht verfuegbar",                           // 35
    "error:  Locking violation /",                            // 36
    "error:  Operation not permitted / falsche Codeseite ",   // 37
    "error:  Handle-EOF",                                     // 38
    "error:  Interrupted function call/Handle-Disk. voll ",   // 39
    "error:  Input/output error       ",                      // 40
    "error:  No such device or address ",                     // 41
    "error:  Resource temporarily unavailable ",              // 42
    "error:  UNIX - not MSDOS  ",                             // 43
    "error:  Resource busy     ",                             // 44
    "error:  UNIX - not MSDOS  ",                             // 45
    "error:  UNIX - not MSDOS  ",                             // 46
    "error:  UNIX - not MSDOS  ",                             // 47
    "error:  Filename too long ",                             // 48
    "error:  keine Angaben - (reserviert)",                   // 49
    "error:  Netzwerkanfrage nicht unterstuetzt",             // 50
    "error:  kein Zugriff auf Remote-Rechner",                // 51
    "error:  doppelter Name im Netz",                         // 52
    "error:  Netzgeraet/Pfad nicht gefunden",                 // 53
    "error:  Netz beschaedigt",                               // 54
    "error:  Geraet/Netztreiben nicht mehr im Netz",          // 55
    "error:  NetBIOS Fehler/Befehlsgrenze ueberschritten",    // 56
    "error:  Netzkartenfehler",                               // 57
    "error:  Falsche Antwort vom Netz",                       // 58
    "error:  unerwarteter Netzwerkfehler",                    // 59
    "error:  inkompatible Netzkarte auf Remote-Rechner",      // 60
    "error:  Druckerwarteschlange voll",                      // 61
    "error:  Nicht genug Speicher um Datei zu drucken",       // 62
    "error:  Druckausgabe der Datei abgebrochen/geloescht",   // 63
    "error:  Zugriff auf Netz verweigert/Name geloescht",     // 64
    "error:  Zugriff auf Netz verweigert/falscher Treiber",   // 65
    "error:  ungueltiger Netzwerkgeraetetyp",                 // 66
    "error:  Netzwerkname unbekannt",                         // 67
    "error:  Netzwerkname zu lang / temporaere Pause",        // 68
    "error:  NetBIOS Fehler /Netzanfrage nicht akzeptiert",   // 69
    "error:  File-Sharing kurzfristig ausgesetzt",            // 70
    "error:  Netzwerkanfrage nicht akzeptiert",               // 71
    "error:  Geraete- und Dateiumleitung nicht aktiv ",       // 72
    "error:  keine Angaben - (reserviert)",                   // 73
    "error:  keine Angaben - (reserviert)",                   // 74
    "error:  keine Angaben - (reserviert)",                   // 75
    "error:  keine Angaben - (reserviert)",                   // 76
    "error:  keine Angaben - (reserviert)",                   // 77
    "error:  keine Angaben - (reserviert)",                   // 78
    "error:  keine Angaben - (reserviert)",                   // 79
    "error:  Datei existiert schon",                          // 80
    "error:  FCB doppelt",                                    // 81
    "error:  Verzeichnis kann nicht erstellt werden",         // 82
    "error:  Abbruch Interrupt 24h",                          // 83
    "error:  zu viele Umleitungen",                           // 84
    "error:  schon zugewiesen / doppelte Umleitung",          // 85
    "error:  ungueltiges Passwort (unter DR-DOS ab 5.0)",     // 86
    "error:  ungueltiger Parameter",                          // 87
    "error:  Netz-Schreibe-Fehler",                           // 88
    "error:  Funktion vom Netz nicht unterstuetzt",           // 89
    "error:  noetige Systemkomponente nicht installiert",     // 90
};

}  // namespace

// Turns a code into text in four steps: two single codes are answered first, then a range test,
// then a direct table lookup. Each path returns a string literal, which has static storage, so the
// text outlives the call and no buffer is shared between calls. The parameter is unsigned 16 bit:
// a caller's -1 arrives as 65535 and ends in the range test, so no index below 0 can occur. The
// function draws nothing itself; showing the text is left to the caller.
platform::FarPtr errorz1(uint16_t errcode) {
  // Code 0 is answered as a code that was not set, not as an error of its own. The test has to
  // come before the lookup, since 0 would pass the range test and fetch the table's filler entry
  // "error:  Error 0". This text names the function and ends with a line feed, unlike the table
  // texts, which begin with "error:  " and contain no line feed.
  if (errcode == 0) return "\"errorz1\": Eierkopf errcode ist gar nicht gesetzt\n";
  // 183 is the one known code beyond the table. It is handled singly because a table reaching that
  // far would need 92 more slots for the codes 92 to 183 and 91 alike. The test must stay ahead of
  // the range test, which would otherwise answer 183 with the text for unknown codes. Its
  // neighbours 182 and 184 do get that text.
  if (errcode == 183) return "error:  gemeinsames Segment existiert schon";
  // Guards the lookup: the table has 91 entries, so 90 is the last valid index and 91 the first
  // code refused. The limit and the array size belong together. With a higher limit alone the
  // lookup would read behind the table; with a larger array but no added texts the new slots would
  // hold null pointers. An unknown code still yields a readable text, though the number itself
  // does not appear in it.
  if (errcode > 90)
    return "\"errorz1\": Diese Zahl von Microsoft in deutsch noch nicht aufgenommen\n";
  // Here errcode lies between 1 and 90 and is used as index without any offset: 5 gives "error:
  // Zugriff verweigert", 90 the last entry. This relies on the position of each row, so reserved
  // codes such as 73 to 79 keep a row of their own; removing or inserting one would shift the
  // texts of all codes after it.
  return kDosFehler[errcode];
}
