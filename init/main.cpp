// tandinit's entry point: the data files in the current directory, a failure to one line on
// stderr.

#include <cstdio>

#include "datafiles/text_files.h"
#include "init/initialise.h"

int main() {
  try {
    InitialiseDataFiles();
  } catch (const FileFailure& failure) {
    std::fprintf(stderr, "tandinit: %s\n", failure.what());
    return 1;
  }
  return 0;
}
