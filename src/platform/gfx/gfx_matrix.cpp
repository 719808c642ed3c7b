// 2D transformation matrices.

#include "platform/gfx/gfx.h"

namespace {

// A 2D affine map as the first two columns of a row-vector matrix:
// x' = x a + y c + e, y' = x b + y d + f.
struct TAffine {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

TAffine Then(const TAffine& p, const TAffine& q) {
  TAffine r;
  r.a = p.a * q.a + p.b * q.c;
  r.b = p.a * q.b + p.b * q.d;
  r.c = p.c * q.a + p.d * q.c;
  r.d = p.c * q.b + p.d * q.d;
  r.e = p.e * q.a + p.f * q.c + q.e;
  r.f = p.e * q.b + p.f * q.d + q.f;
  return r;
}

TAffine Translate(float x, float y) {
  return TAffine{1, 0, 0, 1, x, y};
}
TAffine Scale(float x, float y) {
  return TAffine{x, 0, 0, y, 0, 0};
}

}  // namespace

void GfxMatrixTransformation2D(TGfxMatrix& out, const TGfxVector2* scalingCentre,
                               const TGfxVector2* scaling, const TGfxVector2* translation) {
  const TGfxVector2 sc = scalingCentre ? *scalingCentre : TGfxVector2{};
  TAffine m;
  if (scaling) {
    m = Translate(-sc.x, -sc.y);
    m = Then(m, Scale(scaling->x, scaling->y));
    m = Then(m, Translate(sc.x, sc.y));
  }
  if (translation) m = Then(m, Translate(translation->x, translation->y));
  out = TGfxMatrix{};
  out.m[0][0] = m.a;
  out.m[0][1] = m.b;
  out.m[1][0] = m.c;
  out.m[1][1] = m.d;
  out.m[3][0] = m.e;
  out.m[3][1] = m.f;
}
