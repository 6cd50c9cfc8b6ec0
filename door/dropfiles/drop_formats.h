// The drop-file formats the door knows, in one table that start-up and exit both use: how each
// is known by its file name, its kind, its reader and its writer.
#pragma once

#include <span>
#include <string_view>

#include "door/dropfiles/drop_kinds.h"

// How a format is known by its file name, tested in capitals.
enum class NameRule {
  kEnding,    // the name ends with the pattern
  kInLast12,  // the pattern stands in the last 12 characters (DORINFOx.DEF: x is the node)
};

struct DropFormat {
  std::string_view pattern;
  NameRule rule;
  int kind;
  void (*read)();   // fills the caller record from Caller().dropFilePath
  void (*write)();  // at exit; null: the board's file is left as the board wrote it
  // The board gives the caller's port and node on configuration lines 5 and 6.
  bool portInConfiguration = false;
  // The board reads the sysop's exit request (Alt-X, Alt-N) back from the file.
  bool takesExitRequest = false;
};

// Every format, in the order in which names are tried.
std::span<const DropFormat> DropFormats();

// The format of a drop-file path, known by its name in any case; null when none has that name.
const DropFormat* FormatOfName(std::string_view path);

// The format of a kind; null for dropkind::kNone and any kind not in the table.
const DropFormat* FormatOfKind(int kind);
