// tandinit's entry point: --help and --version answered first; otherwise the data files in the
// current directory, a failure to one line on stderr.

#include <cstdio>
#include <string>

#include "datafiles/file_failure.h"
#include "datafiles/system_log.h"
#include "init/initialise.h"
#include "options/standard_options.h"

namespace {

// Answers a standard option or writes the data files, and turns the outcome into the exit status.
// The usage text is built on each run and handed to AnswerStandardOption, which decides whether
// the run ends there.
std::string Usage() {
  return "Usage: tandinit\n"
         "  or:  tandinit --help | -h | --version\n"
         "\n"
         "Creates the door's data files in the current directory: a fresh player.dat\n"
         "(it belongs to no month, so the door's first start begins one), hiscore.dat,\n"
         "and the empty placeholder x.crd. Files of those names are replaced: run it\n"
         "once, in the door's directory, before the first visit. Other arguments are\n"
         "ignored.\n"
         "\n" +
         StandardOptionsSection() +
         "\n"
         "Environment: none is read.\n"
         "\n"
         "Exit status: 0 when the files were written; 1, with one line on standard\n"
         "error, when one cannot be written.\n"
         "The manual page: tandinit(6), man tandinit.\n";
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardDescriptorsTaken();
  // Comes before the files are written, so asking for help on a live board does not replace its
  // scores.
  if (AnswerStandardOption(argc, argv, "tandinit", Usage())) return 0;
  try {
    InitialiseDataFiles();
  } catch (const FileFailure& failure) {
    // The reason is passed as an argument, not as the format, so a percent sign in it prints as it
    // stands.
    std::fprintf(stderr, "tandinit: %s\n", failure.what());
    return 1;
  }
  return 0;
}
