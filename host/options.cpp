#include "host/options.h"

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>

#include "host/cp437.h"
#include "platform/sim/dosbox_profile.h"
#include "platform/sim/dosbox_x_profile.h"

namespace runner {

namespace {

bool starts_with(const std::string& s, const char* prefix) {
  return s.compare(0, strlen(prefix), prefix) == 0;
}

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1..4 hexadecimal digits, with or without 0x.
bool parse_hex16(const std::string& text, uint16_t* out) {
  std::string t = text;
  if (starts_with(t, "0x") || starts_with(t, "0X")) t = t.substr(2);
  if (t.empty() || t.size() > 4) return false;
  uint16_t v = 0;
  for (char c : t) {
    const int d = hex_value(c);
    if (d < 0) return false;
    v = static_cast<uint16_t>((v << 4) | d);
  }
  *out = v;
  return true;
}

// Named keys, lower case.
struct NamedKey {
  const char* name;
  uint16_t key;
};
const NamedKey kNamedKeys[] = {
    {"enter", sim::key::enter},        {"return", sim::key::enter},
    {"esc", sim::key::esc},            {"escape", sim::key::esc},
    {"tab", sim::key::tab},            {"shift+tab", sim::key::shift_tab},
    {"backspace", sim::key::backspace}, {"space", sim::key::space},
    {"comma", 0x332C},  // ',' on the US layout
    {"ctrl+enter", sim::key::ctrl_enter},
    {"f1", sim::key::f1},              {"f2", sim::key::f2},
    {"f3", sim::key::f3},              {"f4", sim::key::f4},
    {"f5", sim::key::f5},              {"f6", sim::key::f6},
    {"f7", sim::key::f7},              {"f8", sim::key::f8},
    {"f9", sim::key::f9},              {"f10", sim::key::f10},
    {"f11", sim::key::f11},            {"f12", sim::key::f12},
    {"home", sim::key::home},          {"end", sim::key::end},
    {"pgup", sim::key::pgup},          {"pgdn", sim::key::pgdn},
    {"up", sim::key::up},              {"down", sim::key::down},
    {"left", sim::key::left},          {"right", sim::key::right},
    {"ins", sim::key::ins},            {"del", sim::key::del},
    {"alt+home", sim::key::alt_home},  {"alt+end", sim::key::alt_end},
    {"alt+pgup", sim::key::alt_pgup},  {"alt+pgdn", sim::key::alt_pgdn},
    {"alt+up", sim::key::alt_up},      {"alt+down", sim::key::alt_down},
    {"alt+left", sim::key::alt_left},  {"alt+right", sim::key::alt_right},
    {"alt+ins", sim::key::alt_ins},    {"alt+del", sim::key::alt_del},
    {"ctrl+home", sim::key::ctrl_home}, {"ctrl+end", sim::key::ctrl_end},
    {"ctrl+pgup", sim::key::ctrl_pgup}, {"ctrl+pgdn", sim::key::ctrl_pgdn},
    {"ctrl+left", sim::key::ctrl_left}, {"ctrl+right", sim::key::ctrl_right},
};

// "--name=value" split; has_value false for "--name".
struct Arg {
  std::string name, value;
  bool has_value = false;
};

Arg split(const std::string& a) {
  Arg r;
  const size_t eq = a.find('=');
  if (eq == std::string::npos) {
    r.name = a;
  } else {
    r.name = a.substr(0, eq);
    r.value = a.substr(eq + 1);
    r.has_value = true;
  }
  return r;
}

bool fail(std::string* error, const std::string& why) {
  *error = why;
  return false;
}

// A character that changes how a line reads without being seen: zero
// widths, line and paragraph separators, bidirectional controls, the byte
// order mark, noncharacters.
bool invisible(uint32_t cp) {
  return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF || (cp & 0xFFFE) == 0xFFFE;
}

// Bytes of one printable UTF-8 character at s[i], or 0.
size_t printable_at(const std::string& s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 0x20 && c < 0x7F) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  }
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  const uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;  // no overlong forms
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  if (cp < 0xA0 || invisible(cp)) return 0;  // C1 controls
  return n;
}

// `s` with every byte that is not part of a printable UTF-8 character as
// \xNN, cut after `limit` characters of that form ("..." then).
std::string printable_cut(const std::string& s, size_t limit) {
  std::string out;
  size_t i = 0;
  while (i < s.size() && out.size() < limit) {
    const size_t n = printable_at(s, i);
    if (n > 0) {
      out.append(s, i, n);
      i += n;
    } else {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(s[i]));
      out += buf;
      ++i;
    }
  }
  if (i < s.size()) out += "...";
  return out;
}

// The printable form of an argument in a message, cut after 60 characters,
// so that a message stays one readable line.
std::string shown(const std::string& s) { return printable_cut(s, 60); }

// The directory part of a path ("." when there is none).
std::string dir_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool is_dir(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Free blocks of extended memory in address order, a separator block
// allocated by another program between each two.
bool set_xms_free(const std::string& value, sim::XmsProfile* xms, std::string* error) {
  const std::string opt = "--xms-free=" + shown(value);
  std::vector<uint32_t> sizes;
  size_t pos = 0;
  for (;;) {
    const size_t comma = value.find(',', pos);
    const std::string item = value.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint64_t bytes = 0;
    std::string why;
    if (item.empty()) return fail(error, opt + ": an empty size in the list");
    if (!parse_size(item, &bytes, &why)) return fail(error, opt + ": " + why);
    if (bytes % 1024 != 0) {
      return fail(error, opt + ": " + shown(item) + " is not a whole number of KB");
    }
    if (bytes / 1024 > kXmsMaxKb) {
      return fail(error, opt + ": " + shown(item) + " is more than the driver can manage (4 GiB - 1 KiB)");
    }
    if (sizes.size() == kXmsMaxFreeBlocks) {
      return fail(error, opt + ": more than " + std::to_string(kXmsMaxFreeBlocks) + " free blocks");
    }
    sizes.push_back(static_cast<uint32_t>(bytes / 1024));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  uint64_t total = 0;
  for (uint32_t kb : sizes) total += kb;
  total += static_cast<uint64_t>(kXmsSeparatorKb) * (sizes.size() - 1);
  if (total > kXmsMaxKb) {
    return fail(error, opt + ": " + std::to_string(total) +
                           " KB of extended memory in all (with the blocks between), more than the "
                           "driver can manage (4194303 KB = 4 GiB - 1 KiB)");
  }
  xms->layout.clear();
  if (sizes.size() == 1) {
    xms->free_kb = sizes[0];
    return true;
  }
  for (size_t i = 0; i < sizes.size(); ++i) {
    if (i > 0) {
      sim::XmsExtent sep;
      sep.kb = kXmsSeparatorKb;
      sep.allocated = true;
      xms->layout.push_back(sep);
    }
    sim::XmsExtent e;
    e.kb = sizes[i];
    xms->layout.push_back(e);
  }
  return true;
}

// Paragraphs of free conventional memory that fit below A000h behind the
// DOS block and the program's block of this machine.
uint32_t max_dos_free(const sim::DosProfile& d) {
  const uint32_t program = d.program_paragraphs < 0x10 ? 0x10 : d.program_paragraphs;
  const uint32_t below = static_cast<uint32_t>(d.first_mcb) + 2 + program + 1;
  return below + 1 < sim::DosMemory::kTop ? sim::DosMemory::kTop - below - 1 : 0;
}

// A preset measured with another program: the tool's own block instead,
// the memory behind it smaller by as much, so that the conventional memory
// in all stays as measured.
void tool_block(sim::DosProfile* d) {
  const uint32_t all = static_cast<uint32_t>(d->program_paragraphs) + d->free_paragraphs;
  d->program_paragraphs = kToolParagraphs;
  d->free_paragraphs = static_cast<uint16_t>(all > kToolParagraphs ? all - kToolParagraphs : 0);
}

}  // namespace

std::string printable(const std::string& s) { return printable_cut(s, std::string::npos); }

sim::Profile default_machine() {
  sim::Profile p;
  p.video.adapter = sim::VideoAdapter::kVgaColour;
  p.xms.installed = true;
  p.xms.version = 0x0300;
  p.xms.free_kb = 2u * 1024 * 1024;  // 2 GB
  p.xms.placement = sim::XmsPlacement::kFirstFit;  // as HIMEM.SYS places blocks
  p.xms.handles = 33;                               // HIMEM.SYS's default 32 handles
  p.dos.program_paragraphs = kToolParagraphs;
  p.dos.free_paragraphs = static_cast<uint16_t>(max_dos_free(p.dos));  // the rest of 640 KB
  return p;
}

bool parse_size(const std::string& text, uint64_t* bytes, std::string* error) {
  const std::string bad = "\"" + shown(text) + "\" is not a size (digits, then K, M or G, e.g. 3G, 1020M, 1044480K)";
  size_t i = 0;
  uint64_t v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    if (v > (1ull << 40)) return fail(error, "\"" + shown(text) + "\" is too large (at most 1 TiB)");
    v = v * 10 + static_cast<unsigned>(text[i] - '0');
    ++i;
  }
  if (i == 0) return fail(error, bad);
  uint64_t unit = 1;
  if (i < text.size()) {
    switch (text[i]) {
      case 'K': case 'k': unit = 1ull << 10; break;
      case 'M': case 'm': unit = 1ull << 20; break;
      case 'G': case 'g': unit = 1ull << 30; break;
      default: return fail(error, bad);
    }
    if (++i != text.size()) return fail(error, bad);
  }
  if (v > (1ull << 40) / unit) return fail(error, "\"" + shown(text) + "\" is too large (at most 1 TiB)");
  *bytes = v * unit;
  return true;
}

bool parse_key(const std::string& text, uint16_t* key) {
  if (text.empty()) return false;
  if (text.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    if (c < 0x20 || c >= 0x7F) return false;
    *key = sim::key::ch(static_cast<char>(c));
    return true;
  }
  if (starts_with(text, "0x") || starts_with(text, "0X")) return parse_hex16(text, key);
  const std::string l = lower(text);
  for (const NamedKey& k : kNamedKeys) {
    if (l == k.name) {
      *key = k.key;
      return true;
    }
  }
  // Ctrl with a letter, Alt with a letter or digit.
  if (l.size() == 6 && starts_with(l, "ctrl+") && l[5] >= 'a' && l[5] <= 'z') {
    *key = sim::key::ctrl(l[5]);
    return true;
  }
  if (l.size() == 5 && starts_with(l, "alt+") &&
      ((l[4] >= 'a' && l[4] <= 'z') || (l[4] >= '0' && l[4] <= '9'))) {
    *key = sim::key::alt(l[4]);
    return true;
  }
  // One code page 437 character above 7Fh, typed through its Alt-number.
  for (int c = 0x80; c < 0x100; ++c) {
    if (text == cp437_utf8_of(static_cast<uint8_t>(c))) {
      *key = static_cast<uint16_t>(c);
      return true;
    }
  }
  return false;
}

bool parse_keys(const std::string& list, std::vector<uint16_t>* keys, std::string* error) {
  keys->clear();
  if (list.empty()) return true;
  size_t pos = 0;
  for (;;) {
    const size_t comma = list.find(',', pos);
    const std::string item = list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    uint16_t k = 0;
    if (item.empty()) {
      return fail(error, "an empty key in the list (a comma is typed as Comma)");
    }
    if (!parse_key(item, &k)) {
      return fail(error, "\"" + shown(item) +
                             "\" is not a key (a character, a name such as Enter, Esc, F1, Alt+End, "
                             "Ctrl+A, or a key word such as 0x4B00)");
    }
    keys->push_back(k);
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

bool parse_clock(const std::string& t, sim::DateTime* out, std::string* error) {
  const std::string bad = "\"" + shown(t) + "\" is not a moment of the form YYYY-MM-DDTHH:MM:SS";
  static const char kForm[] = "dddd-dd-ddTdd:dd:dd";
  if (t.size() != sizeof kForm - 1) return fail(error, bad);
  for (size_t i = 0; i < t.size(); ++i) {
    if (kForm[i] == 'd' ? (t[i] < '0' || t[i] > '9') : t[i] != kForm[i]) return fail(error, bad);
  }
  auto num = [&t](size_t at, size_t n) {
    unsigned v = 0;
    for (size_t i = 0; i < n; ++i) v = v * 10 + static_cast<unsigned>(t[at + i] - '0');
    return v;
  };
  const unsigned y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
                 s = num(17, 2);
  static const unsigned kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (y < 1900 || y > 2099) return fail(error, "\"" + shown(t) + "\": the year must lie in 1900..2099");
  if (mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || (mo == 2 && d == 29 && !leap) || h > 23 ||
      mi > 59 || s > 59) {
    return fail(error, "\"" + shown(t) + "\" is not a real date and time");
  }
  out->year = static_cast<uint16_t>(y);
  out->month = static_cast<uint8_t>(mo);
  out->day = static_cast<uint8_t>(d);
  out->hour = static_cast<uint8_t>(h);
  out->minute = static_cast<uint8_t>(mi);
  out->second = static_cast<uint8_t>(s);
  return true;
}

bool parse_command_line(const std::vector<std::string>& args, Options* out, std::string* error) {
  Options o;
  o.profile = default_machine();

  // Machine options up to "--" or the first argument that is not one.
  std::vector<Arg> opts;
  size_t i = 0;
  bool separated = false;
  for (; i < args.size(); ++i) {
    if (args[i] == "--") {
      ++i;
      separated = true;
      break;
    }
    if (!starts_with(args[i], "--")) break;
    opts.push_back(split(args[i]));
  }
  o.tool_args.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());

  static const char* const kValued[] = {"--machine", "--xms", "--xms-revision", "--xms-free",
                                        "--xms-placement",
                                        "--video", "--dos-free", "--keys", "--state", "--clock",
                                        "--screens", "--png", "--record"};
  static const char* const kFlags[] = {"--reboot", "--real-time", "--cells", "--help"};
  auto in = [](const auto& names, const std::string& name) {
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
  };
  // `xmskappe /ra --keys=Enter`: meant for the machine, yet the tool's.
  for (size_t k = i; !separated && k < args.size() && o.misplaced.empty(); ++k) {
    const std::string name = split(args[k]).name;
    if (starts_with(args[k], "--") && (in(kValued, name) || in(kFlags, name))) o.misplaced = args[k];
  }

  // Each option at most once; the preset first, whatever its place.
  std::vector<std::string> seen;
  for (const Arg& a : opts) {
    const bool valued = in(kValued, a.name), flag = in(kFlags, a.name);
    if (!valued && !flag) {
      return fail(error, "unknown machine option " + shown(a.name) +
                             " (xmskappe --help lists them; tool arguments that begin with -- "
                             "go after --)");
    }
    if (valued && !a.has_value) return fail(error, a.name + " needs a value: " + a.name + "=...");
    if (flag && a.has_value) return fail(error, a.name + " takes no value");
    for (const std::string& s : seen) {
      if (s == a.name) return fail(error, a.name + " given twice");
    }
    seen.push_back(a.name);
    if (a.name == "--help") o.help = true;
  }
  if (o.help) {
    *out = o;
    return true;
  }
  for (const Arg& a : opts) {
    if (a.name != "--machine") continue;
    o.machine_given = true;
    if (a.value == "default") {
      o.profile = default_machine();
    } else if (a.value == "dosbox") {
      o.profile = sim::dosbox_profile();
      tool_block(&o.profile.dos);
    } else if (a.value == "dosbox-x") {
      o.profile = sim::dosbox_x_profile();
      tool_block(&o.profile.dos);
    } else {
      return fail(error, "--machine=" + shown(a.value) + ": expected default, dosbox or dosbox-x");
    }
  }

  sim::Profile& p = o.profile;
  for (const Arg& a : opts) {
    const std::string& v = a.value;
    const std::string what = a.name + "=" + shown(v);
    std::string why;
    if (a.name == "--xms") {
      if (v == "3.0") {
        p.xms.installed = true;
        p.xms.version = 0x0300;
      } else if (v == "2.0") {
        p.xms.installed = true;
        p.xms.version = 0x0200;
      } else if (v == "none") {
        p.xms.installed = false;
      } else {
        return fail(error, what + ": expected 3.0, 2.0 or none");
      }
    } else if (a.name == "--xms-revision") {
      if (!parse_hex16(v, &p.xms.revision)) {
        return fail(error, what + ": expected 1 to 4 hexadecimal digits (e.g. 0301 or 0x035F)");
      }
    } else if (a.name == "--xms-free") {
      if (!set_xms_free(v, &p.xms, error)) return false;
      o.xms_free_given = true;
    } else if (a.name == "--xms-placement") {
      if (v == "first-fit") {
        p.xms.placement = sim::XmsPlacement::kFirstFit;
      } else if (v == "best-fit") {
        p.xms.placement = sim::XmsPlacement::kBestFit;
      } else {
        return fail(error, what + ": expected first-fit or best-fit");
      }
    } else if (a.name == "--video") {
      if (v == "vga") {
        p.video.adapter = sim::VideoAdapter::kVgaColour;
      } else if (v == "mono") {
        p.video.adapter = sim::VideoAdapter::kVgaMono;
      } else if (v == "ega") {
        p.video.adapter = sim::VideoAdapter::kEga;
      } else {
        return fail(error, what + ": expected vga, mono or ega");
      }
    } else if (a.name == "--dos-free") {
      uint64_t bytes = 0;
      if (!parse_size(v, &bytes, &why)) return fail(error, what + ": " + why);
      if (bytes % 16 != 0) {
        return fail(error, what + ": not a whole number of paragraphs (16 bytes)");
      }
      const uint32_t room = max_dos_free(p.dos);
      if (bytes / 16 > room) {
        return fail(error, what + ": at most " + std::to_string(room * 16) + " bytes (" +
                               std::to_string(room * 16 / 1024) +
                               "K) fit in conventional memory beside DOS and the program");
      }
      p.dos.free_paragraphs = static_cast<uint16_t>(bytes / 16);
    } else if (a.name == "--keys") {
      if (!parse_keys(v, &o.keys, &why)) return fail(error, "--keys: " + why);
      o.keys_given = true;
    } else if (a.name == "--state") {
      if (v.empty()) return fail(error, "--state needs a file name");
      if (is_dir(v)) return fail(error, what + ": is a directory");
      if (!is_dir(dir_of(v))) return fail(error, what + ": the directory " + shown(dir_of(v)) + " does not exist");
      o.state_file = v;
    } else if (a.name == "--reboot") {
      o.reboot = true;
    } else if (a.name == "--clock") {
      if (!parse_clock(v, &p.clock.start, &why)) return fail(error, "--clock: " + why);
      o.clock_given = true;
    } else if (a.name == "--real-time") {
      o.real_time = true;
    } else if (a.name == "--screens") {
      if (v == "final") {
        o.screens = ScreenMode::kFinal;
      } else if (v == "waits") {
        o.screens = ScreenMode::kWaits;
      } else if (v == "all") {
        o.screens = ScreenMode::kAll;
      } else if (v == "none") {
        o.screens = ScreenMode::kNone;
      } else {
        return fail(error, what + ": expected final, waits, all or none");
      }
      o.screens_given = true;
    } else if (a.name == "--cells") {
      o.cells = true;
    } else if (a.name == "--png" || a.name == "--record") {
      if (v.empty()) return fail(error, a.name + " needs a directory");
      if (exists(v) && !is_dir(v)) return fail(error, what + ": exists and is not a directory");
      (a.name == "--png" ? o.png_dir : o.record_dir) = v;
    }
  }
  if (o.reboot && o.state_file.empty()) return fail(error, "--reboot needs --state=FILE (the PC to start fresh)");
  if (o.real_time) p.clock.virtual_time = false;
  p.clock.host_date = !o.clock_given;
  *out = o;
  return true;
}

const char* help_text() {
  return "usage: xmskappe [machine options] [--] [tool arguments]\n"
         "\n"
         "Runs XMSKAPPE on a simulated PC. Machine options begin with -- and come\n"
         "first; the first argument that does not, or everything after --, goes to\n"
         "the tool unchanged (e.g. /ra, /a, /?, /max=512).\n"
         "\n"
         "The machine (default: VGA colour, XMS 3.00 driver with 2 GB free\n"
         "extended memory, the rest of 640 KB conventional memory free behind the tool):\n"
         "  --machine=default|dosbox|dosbox-x  preset; dosbox = DOSBox 0.74 as measured\n"
         "                             (XMS 3.00 rev. 3.01, 63424 KB free, its page rule);\n"
         "                             dosbox-x = DOSBox-X at memsize 1024 (1047488 KB free)\n"
         "  --xms=3.0|2.0|none         XMS driver version, or no driver\n"
         "  --xms-revision=HEX         driver revision reported by function 00h\n"
         "  --xms-free=SIZE[,SIZE...]  free blocks of extended memory in address order,\n"
         "                             a 64 KB block of another program between each two\n"
         "                             (SIZE: digits with K, M or G, e.g. 3G, 1020M,\n"
         "                             1044480K; at most 4 GiB - 1 KiB in all)\n"
         "  --xms-placement=first-fit|best-fit  where the driver puts a block: the\n"
         "                             bottom of the lowest free block that fits (HIMEM;\n"
         "                             default) or of the smallest (DOSBox)\n"
         "  --video=vga|mono|ega       adapter (ega: no INT 10h AH=1Bh)\n"
         "  --dos-free=SIZE            free conventional memory (a bare number: bytes)\n"
         "  --state=FILE               the XMS driver's blocks and locks are loaded from\n"
         "                             and saved to FILE (a locked block outlives the run;\n"
         "                             one run at a time, through FILE.lock)\n"
         "  --reboot                   start FILE fresh (only a state file is replaced)\n"
         "  --clock=YYYY-MM-DDTHH:MM:SS  the machine's date and time at power-on\n"
         "  --real-time                waits take real time (default: virtual time)\n"
         "\n"
         "Keys and screens (these run without the live terminal):\n"
         "  --keys=LIST                keys typed, one at each wait, comma-separated: a\n"
         "                             character, Enter, Ctrl+Enter, Esc, Tab, Backspace,\n"
         "                             Space, Comma, F1..F12, Home, End, PgUp, PgDn, Up,\n"
         "                             Down, Left, Right, Ins, Del, Alt+End, Alt+A, Ctrl+A,\n"
         "                             or a key word such as 0x4B00; a wait with no key\n"
         "                             left ends the run (exit code 3)\n"
         "  --screens=final|waits|all|none  screens printed to standard output: the\n"
         "                             final one (default), also each wait for a key,\n"
         "                             also each delay, or none\n"
         "  --cells                    print the attributes too (hex, 2 digits a cell)\n"
         "  --png=DIR                  each printed screen as DIR/screen-NNN.png\n"
         "  --record=DIR               the screen recorder's files (SCRnnn.DMP, RECINFO.TXT):\n"
         "                             each wait for a key and the final screen, with\n"
         "                             --screens=all each delay too (as REC /W)\n"
         "  --help                     this text\n"
         "\n"
         "In a terminal without these options the screen is drawn live and keys come\n"
         "from the keyboard. After every run one summary line goes to standard error.\n"
         "Exit code: the tool's; 2 for a bad option or state file, 3 when the run\n"
         "could not go on (no key left), 4 when a file or standard output could not\n"
         "be written, 130 after Ctrl+C (128 + the signal's number), the run ended\n"
         "with its summary.\n";
}

}  // namespace runner
