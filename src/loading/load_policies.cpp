// When entries get their textures and when they lose them again: the entries of
// the window in view, with or without releasing the others, or all of them.

#include <algorithm>

#include "loading/loading.h"
#include "platform/app/application.h"

void TPictoreelLoading::EnsureImageReady(TPictoreelImage& Entry) {
  if (!Entry.TexturesReady) Entry.TexturesReady = Succeeded(LoadTextures(Entry, CurrentIndex()));
  if (Entry.TexturesReady) BuildGeometry(Entry);
}

void TPictoreelLoading::LoadVisibleImages() {
  AtRest = true;
  const int count = FImages->Count();
  const int first = VisibleStart();
  const int end = VisibleEnd();
  if (FImageLoading == ilLoadOnDemandAndRelease) {
    // Only main textures go; alternate textures, sprites, vertices and the decoded
    // pictures stay, so an entry coming back needs no decoding.
    for (int i = 0; i < count; ++i) {
      if (i >= first && i < end) continue;
      TPictoreelImage& e = FImages->Items(i);
      if (!e.Texture) continue;
      e.TexturesReady = false;
      e.Texture.Reset();
    }
  }
  const int k = std::min(InitialWindow, count) - 1;
  int row = 0, column = 0;
  if (k >= 0) {
    row = FImages->Items(k).StripRow + 1;
    column = FImages->Items(k).StripColumn;
    if (row >= FImageRowCount) {
      ++column;
      row = 0;
    }
  }
  for (int i = first; i < end; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    if (e.TexturesReady) continue;
    if (Failed(LoadTextures(e, CurrentIndex()))) continue;
    const float X0 = static_cast<float>(Width() - FPictureWidth) / 2.0f;
    const float Y0 = static_cast<float>(Height() - LayoutHeight(e)) / 2.0f;
    if (i > InitialWindow) {
      const TPictoreelImage& before = FImages->Items(i - 1);
      row = before.StripRow + 1;
      column = before.StripColumn;
      if (row >= FImageRowCount) {
        ++column;
        row = 0;
      }
    }
    e.TexturesReady = true;
    if (!e.VerticesReady && Succeeded(BuildGeometry(e))) e.VerticesReady = true;
    if (e.VerticesReady) PlaceImage(e, column, row, X0, Y0, i);
  }
  // Decoded pixels of entries that left the window go; their textures follow the policy.
  ReleaseDecodedPictures();
  if (BudgetCheckDue) EnforceMemoryBudget();
  AtRest = false;
}

void TPictoreelLoading::SwitchFullQuality(int Index) {
  if (FImageQuality != iqSelected) return;
  const int count = FImages->Count();
  if (count == 0 || Index < 0 || Index >= count) return;
  // CurrentIndex is still the old selection: it goes back to the reduced size, the
  // new one gets full-size textures. While more input waits, only the selection
  // moves; the entry that still holds full-size textures is remembered, and the
  // switch happens once, for the last selection of the burst.
  if (DeferredQualityFrom < 0) DeferredQualityFrom = CurrentIndex();
  if (TApplication::Instance().InputPending()) return;
  AtRest = true;
  FinishQualitySwitch(Index);
  AtRest = false;
}

void TPictoreelLoading::FinishDeferredQualitySwitch() {
  if (DeferredQualityFrom < 0 || TApplication::Instance().InputPending()) return;
  if (FImageQuality != iqSelected || FImages->Count() == 0) {
    DeferredQualityFrom = -1;
    return;
  }
  FinishQualitySwitch(CurrentIndex());
  // The frame that finished the switch shows the new textures.
  SetAnimating(true);
}

void TPictoreelLoading::FinishQualitySwitch(int Index) {
  const int count = FImages->Count();
  const int from = DeferredQualityFrom;
  DeferredQualityFrom = -1;
  if (from >= 0 && from < count && from != CurrentIndex() && from != Index) {
    LoadTextures(FImages->Items(from), -1);
  }
  LoadTextures(FImages->Items(CurrentIndex()), -1);
  LoadTextures(FImages->Items(Index), Index);
}
