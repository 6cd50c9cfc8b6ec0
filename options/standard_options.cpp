// The usage, or the version and the licence, on standard output, for a first argument that asks
// exactly for it.

#include "options/standard_options.h"

#include <cstdio>

bool AnswerStandardOption(int argc, const char* const* argv, std::string_view name,
                          std::string_view usage) {
  const std::string_view first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return true;
  }
  if (first != "--version") return false;
  std::printf("%.*s (Tandral) %s\n%.*s\n", static_cast<int>(name.size()), name.data(),
              TANDRAL_VERSION, static_cast<int>(kLicenceLine.size()), kLicenceLine.data());
  return true;
}

std::string_view TandralVersion() {
  return TANDRAL_VERSION;
}

std::string StandardOptionsSection() {
  return "Options:\n"
         "  -h, --help  show this help and exit (only as the first argument)\n"
         "  --version   show the version and exit (only as the first argument)\n";
}
