// Whole files read at once, and the conventions of every data file read: a Ctrl-Z ends the
// text, and a file is read and written a block at a time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "datafiles/file_failure.h"

// What a file is read and written in at a time.
constexpr size_t kFileBlock = size_t{64} * 1024;

// The text before the first Ctrl-Z, all of it when there is none.
std::string CutAtCtrlZ(std::string_view content);

// The whole file, cut at the first Ctrl-Z; nullopt when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
// The same, raising FileFailure when it cannot be opened.
std::string ReadFileOrFail(const std::string& path);
// Every byte of the file, a Ctrl-Z too; raises FileFailure when it cannot be read.
std::string ReadFileBytesOrFail(const std::string& path);
