#pragma once
// Thread priorities as classes, and the nice values that stand for them on Linux.

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest };

// The nice value standing in for a priority class on Linux.
int NiceForPriority(TThreadPriority priority);
// Gives the thread with kernel id tid the nice value; false when refused.
bool SetThreadNice(int tid, int nice);
// The calling thread's kernel id.
int CurrentThreadId();
// Puts the calling thread at the lowest weight a thread may take (nice 19 on Linux): it runs
// on the processor time other threads leave, and gives way to a waking one at once, yet a busy
// machine still gives it a slice now and then. False when refused; without privileges there is
// no way back. (The idle scheduling class would give it no slice at all on a busy machine, and
// a process cannot end before each of its threads has run once more: its exit waited seconds.)
bool RunOnLeftoverTime();
