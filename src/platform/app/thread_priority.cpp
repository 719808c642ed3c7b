#include "platform/app/thread_priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Nice values standing in for the priority classes: the lowest classes run only
// when nothing else wants the processor; raising priority needs privileges, so the
// higher classes keep the normal value.
int NiceForPriority(TThreadPriority p) {
  switch (p) {
    case tpIdle:
      return 19;
    case tpLowest:
      return 15;
    case tpLower:
      return 5;
    default:
      return 0;
  }
}

bool SetThreadNice(int tid, int nice) {
  return tid != 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

int CurrentThreadId() {
  return static_cast<int>(syscall(SYS_gettid));
}
