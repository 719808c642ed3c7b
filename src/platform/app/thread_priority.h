#pragma once
// Thread priorities as classes, and the nice values that stand for them on Linux.

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest };

// The nice value standing in for a priority class on Linux.
int NiceForPriority(TThreadPriority priority);
// Gives the thread with kernel id tid the nice value; false when refused.
bool SetThreadNice(int tid, int nice);
// The calling thread's kernel id.
int CurrentThreadId();
// Puts the calling thread in the class that runs only on processor time no other thread
// wants (SCHED_IDLE on Linux); false when refused. There is no way back for it.
bool RunOnlyOnIdleTime();
