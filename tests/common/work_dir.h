// A temporary working directory per test, and whole-file reads and writes for the fixtures.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

// A fresh, empty directory of its own that is the working directory while this lives; the
// previous working directory comes back and the directory goes when it ends.
class ScopedWorkDir {
 public:
  ScopedWorkDir() : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandral-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      const std::error_code error(errno, std::generic_category());
      throw std::filesystem::filesystem_error("cannot make a test directory", pattern, error);
    }
    path = pattern;
    std::error_code error;
    std::filesystem::current_path(path, error);
    if (error) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
      throw std::filesystem::filesystem_error("cannot enter the test directory", path, error);
    }
  }
  ~ScopedWorkDir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  ScopedWorkDir(const ScopedWorkDir&) = delete;
  ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

  std::filesystem::path path;

 private:
  std::filesystem::path previous_;
};

// The whole file, byte for byte; empty when it cannot be read.
inline std::string ReadTestFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteTestFile(const std::string& name, std::string_view content) {
  std::ofstream(name, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}
