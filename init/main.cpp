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
