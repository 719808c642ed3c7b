// The rolodex and the book: every picture stands in the middle; the selection
// shows by turning cards over the top or pages over the spine on the left.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layout/layout.h"
#include "model/numbers.h"

void TPictoreelLayout::LayoutRoloDex(int Index) {
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const float v = numbers::TurnReach(i, s, LayoutHeight(e));
    e.Vertices.TargetQuad[3].y = v;
    e.Vertices.TargetQuad[2].y = v;
    e.BecomingUnselected = true;
    e.UnskewDone = e.NormalScaleDone = e.SelectedScaleDone = true;
  }
}

void TPictoreelLayout::StepRoloDex() {
  const int count = FImages->Count();
  for (int i = 0; i < count; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    TQuadBlock& q = e.Vertices.PictureQuad;
    const TQuadBlock& target = e.Vertices.TargetQuad;
    e.TurnArrived1 = StepUsual(q[2].y, target[2].y);
    // The bottom-right corner waits while the bottom-left one passes the top edge.
    if (std::fabs(q[2].y) > static_cast<float>(LayoutHeight(e) / 5)) {
      e.TurnArrived2 = StepUsual(q[3].y, target[3].y);
    }
    e.TurnedOver = q[3].y < 0;
    StepBecomingUnselected(e);
    StepImageEffects(e);
  }
  SettleEffects();
}

void TPictoreelLayout::RestWhenRoloDexArrived() {
  RestWhenAllArrived([](const TPictoreelImage& e, int) {
    return !e.BecomingUnselected && e.TurnArrived1 && e.TurnArrived2;
  });
}

void TPictoreelLayout::LayoutBook(int Index) {
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const float v = numbers::TurnReach(i, s, FPictureWidth);
    for (int k : {1, 3, 5, 7}) e.Vertices.TargetQuad[k].x = v;
    e.BecomingUnselected = true;
    e.UnskewDone = true;
    e.NormalScaleDone = false;
    e.SelectedScaleDone = true;
  }
}

void TPictoreelLayout::StepBook() {
  const int count = FImages->Count();
  const float fifth = static_cast<float>(FPictureWidth / 5);
  for (int i = 0; i < count; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    TQuadBlock& page = e.Vertices.PageQuad;
    const TQuadBlock& target = e.Vertices.TargetQuad;
    // The top corner leads; the bottom one follows once the top has left the spine
    // by a fifth of the width. The mirror's far corner leads its near one alike.
    e.TurnArrived1 = StepUsual(page[1].x, target[1].x);
    if (std::fabs(page[1].x) > fifth) e.TurnArrived2 = StepUsual(page[3].x, target[3].x);
    e.TurnArrived3 = StepUsual(page[7].x, target[7].x);
    if (std::fabs(page[7].x) > fifth) e.TurnArrived4 = StepUsual(page[5].x, target[5].x);
    e.TurnedOver = page[3].x < -static_cast<double>(FPictureWidth) / 3.0;
    StepBecomingUnselected(e);
    StepImageEffects(e);
  }
  SettleEffects();
}

void TPictoreelLayout::RestWhenBookArrived() {
  RestWhenAllArrived([](const TPictoreelImage& e, int) {
    return !e.BecomingUnselected && e.TurnArrived1 && e.TurnArrived2 && e.TurnArrived3 &&
           e.TurnArrived4;
  });
}
