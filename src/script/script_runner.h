#pragma once
// The headless driver: one carousel on the surface-backed device with a manual
// clock, run by commands, one per line. See the README for the command list.

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "script/event_log.h"
#include "shell/viewer_layout.h"

class TPictoreel;

// Bounds on what one run may ask for, for callers that run scripts nobody wrote by hand (a
// fuzzer): each script then costs a bounded time and memory. The defaults are the driver's own.
struct TScriptLimits {
  // size and resize: the largest width and height, in pixels.
  int maxWindowSide = 16384;
  // tick and settle: timer ticks over the whole run; a command that would pass the budget fails.
  int64_t maxTicks = std::numeric_limits<int64_t>::max();
  // loader: how long to wait for the loader to finish the pictures in view.
  std::chrono::milliseconds loaderWait = std::chrono::minutes(2);
  // screenshot, dump FILE and events FILE; "-" (the output stream) is always allowed.
  bool writeFiles = true;
  // set: properties (of the carousel, an entry or the scroll bar) by name whose value, read as
  // a number, must lie within -bound..bound; a value beyond it is a malformed command.
  std::vector<std::pair<std::string, double>> valueBounds;
};

class TScriptRunner {
 public:
  // Exit codes of Run.
  static constexpr int kOk = 0, kFailed = 1, kMalformed = 2;

  // out receives what commands print (settle's count, dumps and events to "-").
  explicit TScriptRunner(std::ostream& out);
  ~TScriptRunner();
  TScriptRunner(const TScriptRunner&) = delete;
  TScriptRunner& operator=(const TScriptRunner&) = delete;

  // Runs every line of in; stops at the first malformed or failing command with a
  // message on err that names the line. Returns one of the exit codes.
  int Run(std::istream& in, std::ostream& err);
  // Runs one command line; kOk, or kMalformed / kFailed with a message in error.
  int RunLine(const std::string& line, std::string& error);

  // Applies to the commands run from now on; the tick budget starts again.
  void SetLimits(TScriptLimits limits);

  TPictoreel& Carousel() { return *carousel_; }
  THeadlessHost& Host() { return host_; }
  // The state dump as one JSON object.
  std::string Dump();

 private:
  int RunCommand(const std::string& raw, std::string& error);
  int Input(const std::string& command, const std::string& rest, std::string& error);
  int WaitForLoader(std::string& error);
  int Write(const std::string& target, const std::string& text, std::string& error);
  // Spends `ticks` of the budget; false with a message when that would pass it.
  bool SpendTicks(int64_t ticks, std::string& error);
  // False with a message when a property's value breaks its bound in valueBounds.
  bool WithinBound(const std::string& name, const std::string& value, std::string& error) const;

  std::ostream& out_;
  TApplication app_;
  THeadlessHost host_;
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
  std::unique_ptr<TEventLog> events_;
  TScriptLimits limits_;
  int64_t ticksSpent_ = 0;
  bool started_ = false;
  // `viewer`: the viewer's settings for a user's pictures, and the layout they follow.
  bool viewer_ = false;
  shell::TViewerLayout viewerLayout_;
  int pointerX_ = 0, pointerY_ = 0;
};
