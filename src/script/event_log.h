#pragma once
// Records the events a carousel raises, in order, each as a JSON object with its
// name and its arguments by name. The custom-draw events are not hooked, since a
// handler there changes where pictures come from.

#include <string>
#include <vector>

class TPictoreel;

class TEventLog {
 public:
  // Hooks every other published event of the carousel.
  explicit TEventLog(TPictoreel& carousel);
  // The events since the last Take, as a JSON array; the log is emptied.
  std::string Take();
  size_t Size() const { return events_.size(); }

 private:
  std::vector<std::string> events_;
};
