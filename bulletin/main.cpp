// rankbul's entry point: --help and --version answered first; otherwise the command line to
// BuildBulletins, a failure to one line on stderr.

#include <cstdio>
#include <string>

#include "bulletin/bulletins.h"
#include "datafiles/standard_options.h"
#include "datafiles/text_files.h"

namespace {

std::string Usage() {
  return "Usage: rankbul CONFIG\n"
         "  or:  rankbul --help | -h | --version\n"
         "\n"
         "Writes the month's top ten from player.dat in the current directory (the\n"
         "door's directory) as two bulletins, one in ANSI colour and one plain, at the\n"
         "two paths that the door's configuration file CONFIG names after the door's\n"
         "lines and one unused item. Run it after each visit or from the board's daily\n"
         "event.\n"
         "\n" +
         StandardOptionsSection() +
         "\n"
         "Environment: none is read.\n"
         "\n"
         "Exit status: 0 when both bulletins were written; 1, with one line on standard\n"
         "error, when CONFIG or player.dat cannot be read or a bulletin cannot be\n"
         "written.\n"
         "The manual page: rankbul(6), man rankbul.\n";
}

}  // namespace

// The sysop runs this by hand: a failure is one line on stderr and exit code 1.
int main(int argc, char** argv) {
  if (AnswerStandardOption(argc, argv, "rankbul", Usage())) return 0;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  try {
    BuildBulletins(TrimBlanks(commandLine));
  } catch (const BulletinFailure& failure) {
    std::fprintf(stderr, "rankbul: %s\n", failure.what());
    return 1;
  }
  return 0;
}
