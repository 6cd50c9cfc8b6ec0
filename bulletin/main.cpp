// rankbul's entry point: the command line to BuildBulletins, a failure to one line on stderr.

#include <cstdio>
#include <string>

#include "bulletin/bulletins.h"
#include "datafiles/text_files.h"

// The sysop runs this by hand: a failure is one line on stderr and exit code 1.
int main(int argc, char** argv) {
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
