// Entries outside the window whose turns are stepped once for all that turn alike.
//
// After a selection moves, every entry of the folder slides by a place and turns again, though
// only the window's are drawn. An entry's slide reads its own place and target only; its turn
// (scales, corners, transition flags) reads its own turn and two heights. Entries outside the
// window that start from the same turn with the same heights therefore turn alike tick for
// tick: their class's turn is stepped once a tick, and each entry takes its own slide, one
// value, until that stops. Most slides stop within a few ticks; the turns take longer. Every
// number an entry ends with is the one stepping it alone would give.

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "layout/layout.h"
#include "model/step_state.h"

namespace {

using TTurnClass = TPictoreelModel::TSettledEntries::TTurnClass;

// The turn of a step state: its slide left out.
TPictureStepState TurnOf(TPictureStepState s) {
  s.PosX = 0;
  s.SlideArrived = false;
  return s;
}

template <class T>
void Append(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The bytes that decide how an entry turns: its turn and its two heights.
void TurnKey(const TPictureStepState& t, int layoutHeight, int unskewHeight, std::string& key) {
  key.clear();
  Append(key, t.ScaleX);
  Append(key, t.ScaleY);
  const bool flags[] = {t.BecomingSelected, t.UnskewDone,  t.SelectedScaleDone,
                        t.NormalScaleDone,  t.TurningLeft, t.TurningRight,
                        t.SkewLeftDone,     t.SkewRightDone, t.quadAllocated};
  for (const bool f : flags) key.push_back(f ? '\1' : '\0');
  key.append(reinterpret_cast<const char*>(t.quad), sizeof t.quad);
  Append(key, layoutHeight);
  Append(key, unskewHeight);
}

const TPictureStepState& TurnAt(const TTurnClass& c, int tick) {
  return c.path[std::min(static_cast<size_t>(tick), c.path.size() - 1)];
}

}  // namespace

void TPictoreelLayout::DeferEntriesOutsideWindow() {
  TSettledEntries& k = Settled;
  const int count = FImages->Count();
  k.classes.clear();
  k.classOf.assign(static_cast<size_t>(count), -1);
  k.slideFixedAt.assign(static_cast<size_t>(count), -1);
  k.posXRecorded.assign(static_cast<size_t>(count), 0.0f);
  k.sliding.clear();
  k.deferredLive = 0;
  k.tick = 0;
  k.boundsTick = -1;
  std::unordered_map<std::string, int> classOfKey;
  std::string key, previousKey;
  int previousClass = -1;
  size_t kept = 0;
  for (const int i : k.moving) {
    TPictoreelImage& e = FImages->Items(i);
    const bool outside = i < k.inputs.visibleStart || i >= k.inputs.visibleEnd;
    if (!outside || e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack) {
      k.moving[kept++] = i;
      continue;
    }
    const TPictureStepState state = TPictureStepState::Of(e);
    TurnKey(TurnOf(state), LayoutHeight(e), UnskewHeight(e), key);
    int c = previousClass;
    if (c < 0 || key != previousKey) {
      const auto [found, made] = classOfKey.try_emplace(key, static_cast<int>(k.classes.size()));
      if (made) {
        TTurnClass fresh;
        fresh.path.push_back(TurnOf(state));
        fresh.representative = i;
        k.classes.push_back(std::move(fresh));
      }
      c = found->second;
      previousKey = key;
      previousClass = c;
    }
    TTurnClass& turn = k.classes[static_cast<size_t>(c)];
    turn.members.push_back(i);
    ++turn.live;
    if (e.SlideArrived) ++turn.slidesArrived;
    k.classOf[static_cast<size_t>(i)] = c;
    k.sliding.push_back(i);
    ++k.deferredLive;
  }
  k.moving.resize(kept);
  if (k.deferredLive == 0) {
    k.classes.clear();
    k.classOf.clear();
    k.slideFixedAt.clear();
    k.posXRecorded.clear();
  }
}

namespace {

// Steps a class's turn once more, on its representative entry (whose own state is put back):
// the path grows by the new turn, or, when the step left the turn as it was, ends on a fixed
// point.
template <class Layout>
void ExtendTurn(Layout& layout, TPictoreelImage& representative, TTurnClass& c) {
  const TPictureStepState own = TPictureStepState::Of(representative);
  c.path.back().RestoreInto(representative);
  ++layout.EntryStepsTaken;
  layout.StepCarouselPicture(representative);
  const TPictureStepState next = TurnOf(TPictureStepState::Of(representative));
  own.RestoreInto(representative);
  if (next.Same(c.path.back())) {
    c.fixed = true;
  } else {
    c.path.push_back(next);
  }
}

}  // namespace

int TPictoreelLayout::StepDeferredEntries() {
  TSettledEntries& k = Settled;
  if (k.deferredLive == 0) return 0;
  const int t = ++k.tick;
  // The turns, once a class.
  for (TTurnClass& c : k.classes) {
    if (c.live > 0 && !c.fixed && c.path.size() <= static_cast<size_t>(t)) {
      ExtendTurn(*this, FImages->Items(c.representative), c);
    }
  }
  // A class whose path ends before this tick's state has reached its fixed point.
  const auto turnRests = [&](const TTurnClass& c) {
    return c.fixed && static_cast<size_t>(t) >= c.path.size();
  };
  // The slides, one entry at a time.
  std::vector<int> slidEnded;
  size_t kept = 0;
  for (const int i : k.sliding) {
    TPictoreelImage& e = FImages->Items(i);
    TTurnClass& c = k.classes[static_cast<size_t>(k.classOf[static_cast<size_t>(i)])];
    const float before = e.PosX;
    const bool arrivedBefore = e.SlideArrived;
    // The place the last recording saw, if it came after the previous step.
    if (k.boundsTick == t - 1) k.posXRecorded[static_cast<size_t>(i)] = before;
    ++SlideStepsTaken;
    e.SlideArrived = StepUsual(e.PosX, e.TargetX);
    c.slidesArrived += static_cast<int>(e.SlideArrived) - static_cast<int>(arrivedBefore);
    if (std::memcmp(&before, &e.PosX, sizeof before) == 0 && e.SlideArrived == arrivedBefore) {
      k.slideFixedAt[static_cast<size_t>(i)] = t;
      slidEnded.push_back(i);
    } else {
      k.sliding[kept++] = i;
    }
  }
  k.sliding.resize(kept);
  // Who passes the arrival test after this tick.
  int arrived = 0;
  for (const TTurnClass& c : k.classes) {
    if (c.live > 0 && !TurnAt(c, t).BecomingSelected) arrived += c.slidesArrived;
  }
  // An entry whose slide and turn both rest is at rest: it takes its turn and leaves.
  const auto settle = [&](int i) {
    const size_t at = static_cast<size_t>(i);
    TTurnClass& c = k.classes[static_cast<size_t>(k.classOf[at])];
    TPictoreelImage& e = FImages->Items(i);
    const float posX = e.PosX;
    const bool slideArrived = e.SlideArrived;
    RecordDeferredBounds(e);
    const TPictureStepState& turn = TurnAt(c, t);
    turn.RestoreInto(e);
    e.PosX = posX;
    e.SlideArrived = slideArrived;
    const bool arrives = !turn.BecomingSelected && slideArrived;
    if (!arrives) ++k.notArrived;
    if (slideArrived) --c.slidesArrived;
    --c.live;
    --k.deferredLive;
    k.classOf[at] = -1;
    k.newlySettled.push_back(i);
  };
  for (const int i : slidEnded) {
    if (turnRests(k.classes[static_cast<size_t>(k.classOf[static_cast<size_t>(i)])])) settle(i);
  }
  for (TTurnClass& c : k.classes) {
    // Once: members whose slides landed before the turn rested.
    if (c.live == 0 || c.restSettled || !turnRests(c)) continue;
    c.restSettled = true;
    for (const int i : c.members) {
      const size_t at = static_cast<size_t>(i);
      if (k.classOf[at] >= 0 && k.slideFixedAt[at] >= 0) settle(i);
    }
    if (c.live == 0) {
      c.members.clear();
      c.members.shrink_to_fit();
      c.path.clear();
      c.path.shrink_to_fit();
    }
  }
  if (k.deferredLive == 0) {
    k.classes.clear();
    k.classOf.clear();
    k.slideFixedAt.clear();
    k.posXRecorded.clear();
  }
  return arrived;
}

namespace {

// The class's turn after tick `next`, its path stepped that far first.
template <class Layout>
const TPictureStepState& TurnAfter(Layout& layout, TPictoreelImage& representative,
                                   TTurnClass& c, size_t next) {
  if (!c.fixed && c.path.size() <= next) ExtendTurn(layout, representative, c);
  return TurnAt(c, static_cast<int>(next));
}

}  // namespace

bool TPictoreelLayout::DeferredTickChangesNothing() {
  TSettledEntries& k = Settled;
  if (k.deferredLive == 0) return true;
  const size_t next = static_cast<size_t>(k.tick) + 1;
  for (TTurnClass& c : k.classes) {
    if (c.live == 0) continue;
    TurnAfter(*this, FImages->Items(c.representative), c, next);
    if (!c.fixed || next < c.path.size()) return false;
  }
  for (const int i : k.sliding) {
    const TPictoreelImage& e = FImages->Items(i);
    float posX = e.PosX;
    const bool arrives = StepUsual(posX, e.TargetX);
    if (std::memcmp(&posX, &e.PosX, sizeof posX) != 0 || arrives != e.SlideArrived) return false;
  }
  return true;
}

bool TPictoreelLayout::DeferredNextStepArrives() {
  TSettledEntries& k = Settled;
  if (k.deferredLive == 0) return true;
  const size_t next = static_cast<size_t>(k.tick) + 1;
  for (TTurnClass& c : k.classes) {
    if (c.live == 0) continue;
    if (TurnAfter(*this, FImages->Items(c.representative), c, next).BecomingSelected) {
      return false;
    }
  }
  // An entry whose slide rests has arrived (a slide that no longer moves lands on its target).
  for (const int i : k.sliding) {
    const TPictoreelImage& e = FImages->Items(i);
    float posX = e.PosX;
    if (!StepUsual(posX, e.TargetX)) return false;
  }
  return true;
}
