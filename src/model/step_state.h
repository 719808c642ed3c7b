#pragma once
// What the carousel tick's steps of one picture write, taken and put back bit for bit: a step
// tried and undone, and an entry told to be a fixed point of its step.

#include <cstring>
#include <iterator>

#include "images.h"

// What the carousel tick's steps of one picture write.
struct TPictureStepState {
  float PosX, ScaleX, ScaleY;
  bool SlideArrived, BecomingSelected, UnskewDone, SelectedScaleDone, NormalScaleDone;
  bool TurningLeft, TurningRight, SkewLeftDone, SkewRightDone;
  bool quadAllocated;
  QuadVertex quad[kQuadVertices];

  static TPictureStepState Of(const TPictoreelImage& e) {
    TPictureStepState s{e.PosX,
                        e.ScaleX,
                        e.ScaleY,
                        e.SlideArrived,
                        e.BecomingSelected,
                        e.UnskewDone,
                        e.SelectedScaleDone,
                        e.NormalScaleDone,
                        e.TurningLeft,
                        e.TurningRight,
                        e.SkewLeftDone,
                        e.SkewRightDone,
                        e.Vertices.PictureQuad.Allocated(),
                        {}};
    const auto& q = e.Vertices.PictureQuad;
    for (size_t k = 0; k < std::size(s.quad); ++k) s.quad[k] = q[k];
    return s;
  }

  void RestoreInto(TPictoreelImage& e) const {
    e.PosX = PosX;
    e.ScaleX = ScaleX;
    e.ScaleY = ScaleY;
    e.SlideArrived = SlideArrived;
    e.BecomingSelected = BecomingSelected;
    e.UnskewDone = UnskewDone;
    e.SelectedScaleDone = SelectedScaleDone;
    e.NormalScaleDone = NormalScaleDone;
    e.TurningLeft = TurningLeft;
    e.TurningRight = TurningRight;
    e.SkewLeftDone = SkewLeftDone;
    e.SkewRightDone = SkewRightDone;
    if (!quadAllocated) {
      e.Vertices.PictureQuad.Release();
    } else {
      for (size_t k = 0; k < std::size(quad); ++k) e.Vertices.PictureQuad[k] = quad[k];
    }
  }

  // Bit for bit: a value that changes by its last bit is a change.
  bool Same(const TPictureStepState& o) const {
    const auto bits = [](const auto& a, const auto& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;
    };
    return bits(PosX, o.PosX) && bits(ScaleX, o.ScaleX) && bits(ScaleY, o.ScaleY) &&
           SlideArrived == o.SlideArrived && BecomingSelected == o.BecomingSelected &&
           UnskewDone == o.UnskewDone && SelectedScaleDone == o.SelectedScaleDone &&
           NormalScaleDone == o.NormalScaleDone && TurningLeft == o.TurningLeft &&
           TurningRight == o.TurningRight && SkewLeftDone == o.SkewLeftDone &&
           SkewRightDone == o.SkewRightDone && std::memcmp(quad, o.quad, sizeof quad) == 0;
  }
};

