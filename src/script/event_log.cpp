/*
 * Turns a carousel's events into JSON text. The constructor assigns handlers to the carousel, and
 * each one builds a complete object with its own TJsonWriter and appends it to events_. Take joins
 * the collected objects into one array and starts afresh. The handlers hold a pointer to the log,
 * so it must stay at its address for as long as the carousel can raise events.
 */
#include "script/event_log.h"

#include "carousel/pictoreel.h"
#include "script/json_writer.h"

namespace {

// Writes the four edges in the order left, top, right, bottom, not a width and height.
void Rect(TJsonWriter& j, const TRect& r) {
  j.BeginArray();
  j.Int(r.Left);
  j.Int(r.Top);
  j.Int(r.Right);
  j.Int(r.Bottom);
  j.EndArray();
}

}  // namespace

TEventLog::TEventLog(TPictoreel& c) {
  // The handlers copy this lambda, since they run after the constructor has returned; the copies
  // share the log through this.
  auto record = [this](const char* name, auto&& arguments) {
    std::string text;
    TJsonWriter j(text);
    j.BeginObject();
    j.Key("event");
    j.String(name);
    // Runs before record returns, so the argument lambdas may capture the event's values by
    // reference.
    arguments(j);
    j.EndObject();
    events_.push_back(std::move(text));
  };
  const auto imageAllow = [record](const char* name, const char* allow) {
    return [record, name, allow](TObject*, int image, bool& flag, IGfxDevice*) {
      // The flag arrives by reference but is only read: the log notes its value at this moment and
      // leaves the decision as it was.
      record(name, [&](TJsonWriter& j) {
        j.Key("Image");
        j.Int(image);
        j.Key(allow);
        j.Bool(flag);
      });
    };
  };
  const auto imageRect = [record](const char* name) {
    return [record, name](TObject*, int image, const TRect& r) {
      record(name, [&](TJsonWriter& j) {
        j.Key("Image");
        j.Int(image);
        j.Key("ImageRectangle");
        Rect(j, r);
      });
    };
  };
  c.OnImageClick = imageAllow("OnImageClick", "AllowZoom");
  c.OnImageLeftClick = imageAllow("OnImageLeftClick", "AllowZoom");
  c.OnImageRightClick = imageAllow("OnImageRightClick", "AllowAlternate");
  c.OnAlternateImageClick = imageAllow("OnAlternateImageClick", "AllowZoom");
  c.OnAlternateImageLeftClick = imageAllow("OnAlternateImageLeftClick", "AllowZoom");
  c.OnAlternateImageRightClick = imageAllow("OnAlternateImageRightClick", "AllowAlternate");
  c.OnImageDblClick = [record](TObject*, int image) {
    record("OnImageDblClick", [&](TJsonWriter& j) {
      j.Key("Image");
      j.Int(image);
    });
  };
  c.OnImageChanged = [record](TObject*, int previous, int current, IGfxDevice*) {
    record("OnImageChanged", [&](TJsonWriter& j) {
      j.Key("PreviousImage");
      j.Int(previous);
      j.Key("CurrentImage");
      j.Int(current);
    });
  };
  c.OnImageLoaded = [record](TObject*, int image, bool alternate) {
    record("OnImageLoaded", [&](TJsonWriter& j) {
      j.Key("Image");
      j.Int(image);
      j.Key("alternate");
      j.Bool(alternate);
    });
  };
  c.OnImageSelected = imageRect("OnImageSelected");
  c.OnImageZoomed = imageRect("OnImageZoomed");
  c.OnImageUnZoom = imageRect("OnImageUnZoom");
}

// Without events the result is "[]"; two events give "[{...},{...}]".
std::string TEventLog::Take() {
  std::string out = "[";
  for (size_t i = 0; i < events_.size(); ++i) {
    if (i) out += ',';
    out += events_[i];
  }
  out += "]";
  events_.clear();
  return out;
}
