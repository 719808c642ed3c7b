#include "platform/app/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Nice values standing in for the priority classes: the lowest classes run only
// when nothing else wants the processor; raising priority needs privileges, so the
// higher classes keep the normal value. One class below normal weighs two thirds of a
// normal thread (nice 2): a thread of that class yields to the window thread, yet beside two
// busy programs on two cores it still gets about two fifths of a core. At nice 5 it got a
// fifth, and the pictures in view came three times later than on an idle machine; at nice 3,
// in two runs of ten.
int NiceForPriority(TThreadPriority p) {
  switch (p) {
    case tpIdle:
      return 19;
    case tpLowest:
      return 15;
    case tpLower:
      return 2;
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

bool RunOnLeftoverTime() {
  return setpriority(PRIO_PROCESS, 0, 19) == 0;
}
