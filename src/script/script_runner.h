#pragma once
// The headless driver: one carousel on the surface-backed device with a manual
// clock, run by commands, one per line. See the README for the command list.

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "script/event_log.h"

class TPictoreel;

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

  TPictoreel& Carousel() { return *carousel_; }
  THeadlessHost& Host() { return host_; }
  // The state dump as one JSON object.
  std::string Dump();

 private:
  int Input(const std::string& command, const std::string& rest, std::string& error);
  int WaitForLoader(std::string& error);
  int Write(const std::string& target, const std::string& text, std::string& error);

  std::ostream& out_;
  TApplication app_;
  THeadlessHost host_;
  TForm form_{nullptr};
  std::unique_ptr<TPictoreel> carousel_;
  std::unique_ptr<TEventLog> events_;
  bool started_ = false;
  int pointerX_ = 0, pointerY_ = 0;
};
