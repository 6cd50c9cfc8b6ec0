// The table of drop-file formats and the look-ups by name and by kind; a new format is one row
// here, its kind and location above, and its reader and writer.

#include "door/dropfiles/drop_formats.h"

#include <array>
#include <string>

#include "datafiles/strings.h"
#include "door/dropfiles/pcboard_formats.h"
#include "door/dropfiles/text_formats.h"
#include "door/state/program_state.h"

namespace {

// Links a drop file's name or kind to the functions that read it and write it back. Both look-ups
// walk this constant table from the top and return a pointer to the first matching row, which
// stays valid for the whole run, or null. The array size must equal the number of rows: a spare
// row would have an empty pattern, which every name ends with.
constexpr std::array<DropFormat, 11> kFormats = {{
    {"PCBOARD.SYS", NameRule::kEnding, dropkind::kPcboardSys, ReadPcboardSys, WritePcboardSys,
     false, true},
    {"USERS.SYS", NameRule::kEnding, dropkind::kUsersSys, ReadUsersSys, WriteUsersSys, false, true},
    {"DOOR.SYS", NameRule::kEnding, dropkind::kDoorSys, ReadDoorSys, WriteDoorSys},
    {"CALLINFO.BBS", NameRule::kEnding, dropkind::kCallinfoBbs, ReadCallinfoBbs, WriteCallinfoBbs},
    {"CHAIN.TXT", NameRule::kEnding, dropkind::kChainTxt, ReadChainTxt, nullptr},
    {"DORINFO", NameRule::kInLast12, dropkind::kDorinfoDef, ReadDorinfoDef, WriteDorinfoDef},
    {"SFDOORS.DAT", NameRule::kEnding, dropkind::kSfdoorsDat, ReadSfdoorsDat, WriteSfdoorsDat},
    {"USERINFO.DAT", NameRule::kEnding, dropkind::kUserinfoDat, ReadUserinfoVisit,
     WriteUserinfoDat},
    {"GTUSER.BBS", NameRule::kEnding, dropkind::kGtuserBbs, ReadGtuserBbs, nullptr, true},
    {"TRIBBS.SYS", NameRule::kEnding, dropkind::kTribbsSys, ReadTribbsSys, WriteTribbsSys},
    {"DOOR32.SYS", NameRule::kEnding, dropkind::kDoor32Sys, ReadDoor32Sys, nullptr},
}};

bool NameMatches(const DropFormat& format, std::string_view name) {
  if (format.rule == NameRule::kEnding) return name.ends_with(format.pattern);
  // "DORINFO1.DEF" is exactly 12 characters, so a directory called DORINFO further left does not
  // count. A shorter name is searched whole.
  const std::string_view last12 = name.substr(name.size() > 12 ? name.size() - 12 : 0);
  return Contains(last12, format.pattern);
}

}  // namespace

std::span<const DropFormat> DropFormats() {
  return kFormats;
}

const DropFormat* FormatOfName(std::string_view path) {
  // The patterns are compared as they stand, so a new one must be in capitals to match.
  const std::string name = Upper(path);
  for (const DropFormat& format : kFormats) {
    if (NameMatches(format, name)) return &format;
  }
  return nullptr;
}

const DropFormat* FormatOfKind(int kind) {
  for (const DropFormat& format : kFormats) {
    if (format.kind == kind) return &format;
  }
  return nullptr;
}
