// Whole files read at once.

#include "datafiles/whole_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "datafiles/descriptor.h"

namespace {

// Reads whole files into memory by two routes that report failure differently. ReadWholeFile goes
// through stdio and returns nullopt, while ReadFileBytesOrFail reads a descriptor and hands errno
// to RaiseFileFailure. ReadFileOrFail builds on the latter and, like ReadWholeFile, ends the text
// at the first Ctrl-Z.
constexpr char kCtrlZ = 26;

}  // namespace

std::string CutAtCtrlZ(std::string_view content) {
  const size_t end = content.find(kCtrlZ);
  // The Ctrl-Z itself is dropped too: found at index 3, it leaves bytes 0 to 2.
  return std::string(end == std::string_view::npos ? content : content.substr(0, end));
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  std::array<char, 8192> buffer{};
  size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    content.append(buffer.data(), got);
  }
  // fread gives 0 at the end and on an error alike; ferror tells them apart and needs the file
  // still open.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return CutAtCtrlZ(content);
}

std::string ReadFileOrFail(const std::string& path) {
  return CutAtCtrlZ(ReadFileBytesOrFail(path));
}

std::string ReadFileBytesOrFail(const std::string& path) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) RaiseFileFailure(errno, "cannot open", path);
  std::string content;
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer.data(), buffer.size());
    if (got < 0) {
      // An interrupted read took no bytes, so repeating it loses nothing.
      if (errno == EINTR) continue;
      RaiseFileFailure(errno, "cannot read", path);
    }
    if (got == 0) break;
    content.append(buffer.data(), static_cast<size_t>(got));
  }
  return content;
}
