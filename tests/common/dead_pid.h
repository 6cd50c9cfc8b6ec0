// A process id that names no running process, for the files that carry their writer's pid.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// The pid of a child that has ended and been reaped: nothing runs under it until the system
// hands it out again, which takes a whole turn of the pids.
inline pid_t DeadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  if (child < 0) std::abort();
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) std::abort();
  }
  return child;
}
