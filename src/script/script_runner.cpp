/*
 * Drives a picture carousel from a line-based script, on a clock that moves only through the tick
 * and settle commands. Run reads the lines and hands each to RunLine, which refits the viewer's
 * picture around RunCommand; that one parses the command and calls the carousel, passing pointer
 * and keyboard commands to Input. Results travel as kOk, kMalformed for a line that cannot be
 * accepted as written, or kFailed for one that could not be carried out, with the message in an
 * error string. The limits cap ticks, window size, property values, file output and the wait for
 * the loader across the lines. Settings such as size and viewer must precede start, which ends the
 * carousel's loading phase.
 */
#include "script/script_runner.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "carousel/pictoreel.h"
#include "platform/fs/find_files.h"
#include "platform/imaging/png_write.h"
#include "script/properties.h"
#include "shell/viewer_settings.h"

namespace {

// Splits off the first word; the rest keeps its inner spaces (paths, captions).
std::string FirstWord(const std::string& line, std::string& rest) {
  // The rest must be a different string from the line: it is assigned before the first word is cut
  // out of the line. For "set image 2" this returns "set" and leaves "image 2".
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) {
    rest.clear();
    return {};
  }
  const size_t end = line.find_first_of(" \t", start);
  if (end == std::string::npos) {
    rest.clear();
    return line.substr(start);
  }
  const size_t next = line.find_first_not_of(" \t", end);
  rest = next == std::string::npos ? std::string() : line.substr(next);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) {
    rest.pop_back();
  }
  return line.substr(start, end - start);
}

// Accepts the text only if std::stoi consumes all of it, so "12px" fails with 2 of 4 characters
// used. Values beyond int throw and also give false. The output may already be changed when the
// result is false, as "12px" leaves 12 in it.
bool Integer(const std::string& s, int& out) {
  if (s.empty()) return false;
  size_t used = 0;
  try {
    out = std::stoi(s, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == s.size();
}

// Whitespace-separated integers; false unless there are exactly n.
bool Integers(const std::string& s, std::vector<int>& out, size_t n) {
  // With n = 2, "10 20" passes while "10" and "10 20 30" fail on the final count. On failure the
  // vector holds whatever was read up to then.
  std::istringstream in(s);
  std::string word;
  out.clear();
  while (in >> word) {
    int v = 0;
    if (!Integer(word, v)) return false;
    out.push_back(v);
  }
  return out.size() == n;
}

// The comma expression assigns the button and then yields true. An unknown name leaves the button
// untouched, so callers may read it only after success.
bool Button(const std::string& s, TMouseButton& b) {
  if (s == "left") return b = TMouseButton::mbLeft, true;
  if (s == "right") return b = TMouseButton::mbRight, true;
  if (s == "middle") return b = TMouseButton::mbMiddle, true;
  return false;
}

// The virtual key and the character (-1: none) of a key name.
bool Key(const std::string& name, uint16_t& key, int& ch) {
  // Names match exactly, including case. Keys with -1 produce key-down and key-up only; the others
  // also deliver their character between the two.
  static const struct {
    const char* name;
    uint16_t key;
    int ch;
  } keys[] = {{"Enter", vk::Return, 13},  {"Space", vk::Space, 32},  {"PageUp", vk::Prior, -1},
              {"PageDown", vk::Next, -1}, {"End", vk::End, -1},      {"Home", vk::Home, -1},
              {"Left", vk::Left, -1},     {"Up", vk::Up, -1},        {"Right", vk::Right, -1},
              {"Down", vk::Down, -1},     {"Backspace", vk::Back, 8}};
  for (const auto& k : keys) {
    if (name == k.name) {
      key = k.key;
      ch = k.ch;
      return true;
    }
  }
  // Anything not in the table must be a single printable ASCII character, 0x20 to 0x7E.
  if (name.size() != 1) return false;
  const unsigned char c = static_cast<unsigned char>(name[0]);
  if (c < 0x20 || c >= 0x7F) return false;
  ch = c;
  // Virtual key codes of letters equal their capitals, so "a" gives key 65 with character 97, and
  // "A" gives 65 with 65.
  if (c >= 'a' && c <= 'z') {
    key = static_cast<uint16_t>(c - 'a' + 'A');
  } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    key = c;
  } else {
    // Zero stands for no key code: Input then delivers the character alone, without key-down and
    // key-up.
    key = 0;
  }
  return true;
}

}  // namespace

// The form is attached, sized and created before the carousel becomes its child, so the carousel
// with alClient aligns to an existing 640 by 480 form. The event log comes last because it takes a
// reference to the carousel.
TScriptRunner::TScriptRunner(std::ostream& out)
    : out_(out), app_(std::make_unique<TManualClock>()), host_(1920, 1080) {
  host_.Attach(form_);
  form_.SetBounds(0, 0, 640, 480);
  form_.CreateMainWindow();
  app_.RunStartupList();
  carousel_ = std::make_unique<TPictoreel>(nullptr);
  carousel_->SetAlign(alClient);
  carousel_->SetParent(&form_);
  events_ = std::make_unique<TEventLog>(*carousel_);
}

TScriptRunner::~TScriptRunner() {
  // The carousel goes first: its handlers write into the event log.
  carousel_.reset();
  events_.reset();
}

// New limits start with a full tick budget: ticks spent earlier no longer count.
void TScriptRunner::SetLimits(TScriptLimits limits) {
  limits_ = std::move(limits);
  ticksSpent_ = 0;
}

// Compares with the remainder instead of adding first, so a huge maxTicks cannot overflow the sum.
// With 1000 allowed and 990 spent, 10 more pass and 11 are refused. A refused request charges
// nothing.
bool TScriptRunner::SpendTicks(int64_t ticks, std::string& error) {
  if (ticks > limits_.maxTicks - ticksSpent_) {
    error = "this run may advance " + std::to_string(limits_.maxTicks) + " ticks in all";
    return false;
  }
  ticksSpent_ += ticks;
  return true;
}

// Only names listed in valueBounds are checked, and the first matching entry decides. With a bound
// of 100, "-100" passes and "100.5" is refused. A NaN is refused too, since its comparison with
// the bound is false.
bool TScriptRunner::WithinBound(const std::string& name, const std::string& value,
                                std::string& error) const {
  for (const auto& [bounded, bound] : limits_.valueBounds) {
    if (name != bounded) continue;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // Anything that does not read as a number is left to the property's own parser.
    if (end == value.c_str() || *end != '\0' || std::fabs(v) <= bound) return true;
    error = name + " is limited to -" + std::to_string(bound) + ".." + std::to_string(bound) +
            " in this run";
    return false;
  }
  return true;
}

// Stops at the first line that does not return kOk and passes that result on; the effects of
// earlier lines remain. Blank and comment lines count, so the reported number matches the script
// as an editor shows it.
int TScriptRunner::Run(std::istream& in, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string error;
    const int result = RunLine(line, error);
    if (result != kOk) {
      err << "pictoreel-script: line " << number << ": " << error << "\n";
      return result;
    }
  }
  return kOk;
}

// The "-" target is tested before writeFiles, so output to the stream works even in a run that may
// write no files. Binary mode keeps line ends as they are in the text.
int TScriptRunner::Write(const std::string& target, const std::string& text, std::string& error) {
  if (target == "-") {
    out_ << text << "\n";
    out_.flush();
    return kOk;
  }
  if (!limits_.writeFiles) {
    error = "this run writes no files (use -)";
    return kFailed;
  }
  std::ofstream file(target, std::ios::binary);
  file << text << "\n";
  if (!file) {
    error = "cannot write " + target;
    return kFailed;
  }
  return kOk;
}

// Waits in real time, so it charges no ticks and is bounded by loaderWait instead. With nothing
// pending it succeeds at once, even before a loader exists.
int TScriptRunner::WaitForLoader(std::string& error) {
  TPictoreel& c = *carousel_;
  const auto pending = [&] {
    // What the loader will do: the queued entries it serves (a jump across more than the
    // memory budget holds decodes the window at rest, not every picture it passes), a texture
    // due at the picture's own size waiting for the full-size decode, and one made without
    // released pixels waiting for their decode.
    if (c.LoaderThread) return c.LoaderWorkPending();
    // Without a loader thread, pending entries in the visible range can never finish. Finding one
    // here leads to the error below instead of a wait until the deadline.
    for (int i = c.VisibleStart(); i < c.VisibleEnd(); ++i) {
      const TImageThreadStatus s = c.Images().Items(i).ThreadStatus();
      if (s == stInitialized || s == stStarted) return true;
    }
    return c.LoaderPicturePending();
  };
  const auto deadline = std::chrono::steady_clock::now() + limits_.loaderWait;
  while (pending()) {
    if (!c.LoaderThread) {
      error = "no loader runs (start the carousel first)";
      return kFailed;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      error = "the loader did not finish within " +
              std::to_string(limits_.loaderWait.count() / 1000.0) + " s";
      return kFailed;
    }
    // Sleeps at most 5 ms at a time, so the deadline is checked again even when no work arrives.
    // ProcessMessages then runs what was queued, on this thread.
    app_.Queue().WaitForWork(std::chrono::milliseconds(5));
    app_.ProcessMessages();
  }
  return kOk;
}

int TScriptRunner::Input(const std::string& command, const std::string& rest, std::string& error) {
  TPictoreel& c = *carousel_;
  std::string args;
  const std::string first = FirstWord(rest, args);
  std::vector<int> n;
  if (command == "key") {
    uint16_t key = 0;
    int ch = -1;
    if (!args.empty() || !Key(first, key, ch)) {
      error = "unknown key \"" + rest + "\"";
      return kMalformed;
    }
    // Keeps the order of a real key stroke: "Enter" gives key-down, character 13, key-up, while
    // "?" gives only its character.
    if (key) c.DeliverKeyDown(key, 0);
    if (ch >= 0) c.DeliverChar(static_cast<char>(ch));
    if (key) c.DeliverKeyUp(key, 0);
    return kOk;
  }
  if (command == "char") {
    if (rest.size() != 1) {
      error = "char takes one character";
      return kMalformed;
    }
    c.DeliverChar(rest[0]);
    return kOk;
  }
  if (command == "move") {
    if (!Integers(rest, n, 2)) {
      error = "move takes X Y";
      return kMalformed;
    }
    // The position is remembered because a wheel command names none and is delivered at the last
    // one.
    pointerX_ = n[0];
    pointerY_ = n[1];
    host_.SetPointer({n[0], n[1]});
    c.DeliverMouseMove(0, n[0], n[1]);
    return kOk;
  }
  if (command == "dblclick") {
    if (!Integers(rest, n, 2)) {
      error = "dblclick takes X Y";
      return kMalformed;
    }
    pointerX_ = n[0];
    pointerY_ = n[1];
    // As a window sees it: press, release, the double-click press, release.
    c.DeliverMouseDown(TMouseButton::mbLeft, 0, n[0], n[1]);
    c.DeliverMouseUp(TMouseButton::mbLeft, 0, n[0], n[1]);
    c.DeliverDoubleClick(TMouseButton::mbLeft, 0, n[0], n[1]);
    c.DeliverMouseUp(TMouseButton::mbLeft, 0, n[0], n[1]);
    return kOk;
  }
  if (command == "wheel") {
    int delta = 0;
    if (!Integer(rest, delta)) {
      error = "wheel takes DELTA";
      return kMalformed;
    }
    c.DeliverWheel(0, delta, pointerX_, pointerY_);
    return kOk;
  }
  // press, release, click: BUTTON X Y
  TMouseButton button;
  // Only press, release and click get this far, since RunCommand passes on a fixed list of
  // commands. A click takes both branches below, down before up.
  if (!Button(first, button) || !Integers(args, n, 2)) {
    error = command + " takes BUTTON X Y (BUTTON left, right or middle)";
    return kMalformed;
  }
  pointerX_ = n[0];
  pointerY_ = n[1];
  host_.SetPointer({n[0], n[1]});
  if (command == "press" || command == "click") c.DeliverMouseDown(button, 0, n[0], n[1]);
  if (command == "release" || command == "click") c.DeliverMouseUp(button, 0, n[0], n[1]);
  return kOk;
}

int TScriptRunner::RunLine(const std::string& raw, std::string& error) {
  // With the viewer's settings, the selected picture and its large view are fitted to the
  // carousel's size around every command, as the viewer fits them whenever the selection, a
  // picture or the size changes.
  const bool fit = viewer_ && started_;
  if (fit) shell::FitSelectedPicture(*carousel_, viewerLayout_, false);
  const int result = RunCommand(raw, error);
  if (fit) shell::FitSelectedPicture(*carousel_, viewerLayout_, false);
  return result;
}

int TScriptRunner::RunCommand(const std::string& raw, std::string& error) {
  std::string line = raw;
  // A '#' starts a comment, except inside the value of a set or a path.
  const size_t firstChar = line.find_first_not_of(" \t");
  if (firstChar == std::string::npos || line[firstChar] == '#') return kOk;
  std::string rest;
  const std::string command = FirstWord(line, rest);
  // Commands that take a path or a text keep a '#' in it; the others end at one.
  if (command != "folder" && command != "add" && command != "add-direct" && command != "set" &&
      command != "screenshot" && command != "dump" && command != "events") {
    // For "tick 5 # wait" this leaves "5". The blanks before the '#' must go as well, because
    // Integer rejects "5 " for its unused last character.
    const size_t hash = rest.find('#');
    if (hash != std::string::npos) {
      rest.erase(hash);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    }
  }
  TPictoreel& c = *carousel_;
  std::vector<int> n;

  if (command == "size") {
    if (started_) {
      error = "size must come before start";
      return kMalformed;
    }
    if (!Integers(rest, n, 2) || n[0] <= 0 || n[1] <= 0 || n[0] > limits_.maxWindowSide ||
        n[1] > limits_.maxWindowSide) {
      error = "size takes W H (1 to " + std::to_string(limits_.maxWindowSide) + ")";
      return kMalformed;
    }
    host_.ResizeWindow(n[0], n[1]);
    return kOk;
  }
  if (command == "resize") {
    if (!Integers(rest, n, 2) || n[0] <= 0 || n[1] <= 0 || n[0] > limits_.maxWindowSide ||
        n[1] > limits_.maxWindowSide) {
      error = "resize takes W H (1 to " + std::to_string(limits_.maxWindowSide) + ")";
      return kMalformed;
    }
    host_.ResizeWindow(n[0], n[1]);
    // Refitted before painting, so that the new frame already shows the picture fitted to the new
    // size. RunLine's first call still saw the old size.
    if (viewer_ && started_) shell::FitSelectedPicture(c, viewerLayout_, true);
    // A window that changed its size is painted again, as a real one is.
    if (started_) host_.Paint();
    return kOk;
  }
  if (command == "folder" || command == "add" || command == "add-direct") {
    if (rest.empty()) {
      error = command + " takes a path";
      return kMalformed;
    }
    if (command == "folder") {
      c.AddFolder(rest);
    } else if (command == "add") {
      c.AddPictureFile(rest);
    } else {
      // Stored while the carousel loads, so that nothing is re-initialised.
      const bool loading = c.IsLoading();
      // The previous state is put back afterwards, so the command works the same before and after
      // start.
      c.SetLoadingState(true);
      TPictoreelImage& e = c.Images().Add();
      e.SetCaption(platform::FileNamePart(rest));
      e.SetFullCaption(rest);
      e.SetPictureLocation(rest);
      c.SetLoadingState(loading);
    }
    return kOk;
  }
  if (command == "viewer") {
    if (started_) {
      error = "viewer must come before start";
      return kMalformed;
    }
    double scale = 1;
    if (!rest.empty()) {
      char* end = nullptr;
      scale = std::strtod(rest.c_str(), &end);
      // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
      // Text that is no number stops strtod at its first character and fails the first test.
      if (*end != '\0' || !(scale >= 0.25 && scale <= 8)) {
        error = "viewer takes an optional display scale from 0.25 to 8";
        return kMalformed;
      }
    }
    c.SetMirrorTopAlpha(80);
    c.SetTabStop(false);
    c.SetBackColor(clBlack);
    viewerLayout_ = shell::ApplyViewerSettings(c, c.Width(), c.Height(), scale);
    viewer_ = true;
    return kOk;
  }
  // Shares three settings with viewer but leaves viewer_ unset, so no fitting follows.
  if (command == "host") {
    c.SetMirrorTopAlpha(80);
    c.SetTabStop(false);
    c.SetBackColor(clBlack);
    c.SetPictureWidth(300);
    return kOk;
  }
  if (command == "set") {
    std::string args;
    const std::string what = FirstWord(rest, args);
    // The words "image" and "scrollbar" pick the target; any other word is itself the name of a
    // carousel property. For "set image 2 NAME two words" the index is 2 and the value "two
    // words", inner space kept.
    if (what == "image") {
      std::string tail;
      const std::string index = FirstWord(args, tail);
      int i = 0;
      if (!Integer(index, i) || i < 0 || i >= c.Images().Count()) {
        error = "no image " + index;
        return kMalformed;
      }
      std::string value;
      const std::string name = FirstWord(tail, value);
      if (!WithinBound(name, value, error)) return kMalformed;
      return SetProperty(ImageProperties(c.Images().Items(i)), name, value, error) ? kOk
                                                                                   : kMalformed;
    }
    if (what == "scrollbar") {
      std::string value;
      const std::string name = FirstWord(args, value);
      if (!WithinBound(name, value, error)) return kMalformed;
      return SetProperty(ScrollBarProperties(c.ScrollBar()), name, value, error) ? kOk : kMalformed;
    }
    if (!WithinBound(what, args, error)) return kMalformed;
    // Settings are joined to the published properties here only, so that set reaches both.
    std::vector<TProperty> properties = ControlProperties(c);
    for (TProperty& setting : ControlSettings(c)) properties.push_back(std::move(setting));
    return SetProperty(properties, what, args, error) ? kOk : kMalformed;
  }
  if (command == "start") {
    started_ = true;
    c.Loaded();
    return kOk;
  }
  if (command == "loader") return WaitForLoader(error);
  if (command == "tick") {
    int ticks = 0;
    if (!Integer(rest, ticks) || ticks < 0) {
      error = "tick takes a count";
      return kMalformed;
    }
    // The whole count is charged before time moves, so a refused tick command advances nothing.
    // One tick is 10 clock units; the cast comes before the multiplication because a large count
    // times 10 would overflow int.
    if (!SpendTicks(ticks, error)) return kFailed;
    app_.AdvanceTime(static_cast<uint64_t>(ticks) * 10);
    return kOk;
  }
  if (command == "settle") {
    int limit = 5000;
    if (!rest.empty() && (!Integer(rest, limit) || limit < 0)) {
      error = "settle takes an optional tick limit";
      return kMalformed;
    }
    int ticks = 0;
    // Advances one tick at a time, so it stops on the first one at which movement, zoom, flip and
    // glow are all at rest. A limit of 0 only reports the state.
    while (!(c.AtRest && c.ZoomAtRest && c.FlipAtRest && c.GlowSettled()) && ticks < limit) {
      if (!SpendTicks(1, error)) return kFailed;
      app_.AdvanceTime(10);
      ++ticks;
    }
    // Tested again because the loop also ends at the limit, perhaps on the very tick that brought
    // rest. Still moving is reported but is no error, whereas an exhausted tick budget fails above
    // without this report.
    const bool settled = c.AtRest && c.ZoomAtRest && c.FlipAtRest && c.GlowSettled();
    out_ << "settle: " << ticks << " ticks" << (settled ? "" : " (still moving)") << "\n";
    return kOk;
  }
  if (command == "key" || command == "char" || command == "press" || command == "move" ||
      command == "release" || command == "click" || command == "dblclick" || command == "wheel") {
    return Input(command, rest, error);
  }
  if (command == "lose-device") {
    // Without a device the command does nothing and still succeeds.
    if (c.Device) c.Device->SetLoss(TGfxLoss::kResettable);
    return kOk;
  }
  if (command == "select") {
    int i = 0;
    if (!Integer(rest, i)) {
      error = "select takes an index";
      return kMalformed;
    }
    c.SelectImage(i);
    return kOk;
  }
  if (command == "zoom") {
    c.ToggleZoom();
    return kOk;
  }
  if (command == "alternate") {
    c.ToggleAlternate();
    return kOk;
  }
  if (command == "screenshot") {
    if (rest.empty()) {
      error = "screenshot takes a file name";
      return kMalformed;
    }
    // Unlike dump and events, a screenshot has no "-" form, so a run without file output refuses
    // it outright.
    if (!limits_.writeFiles) {
      error = "this run writes no files";
      return kFailed;
    }
    std::string why;
    if (!platform::SaveBitmapPng(host_.Surface(), rest, &why)) {
      error = "cannot write " + rest + ": " + why;
      return kFailed;
    }
    return kOk;
  }
  if (command == "dump") {
    if (rest.empty()) {
      error = "dump takes a file name or -";
      return kMalformed;
    }
    return Write(rest, Dump(), error);
  }
  if (command == "events") {
    if (rest.empty()) {
      error = "events takes a file name or -";
      return kMalformed;
    }
    return Write(rest, events_->Take(), error);
  }
  error = "unknown command \"" + command + "\"";
  return kMalformed;
}
