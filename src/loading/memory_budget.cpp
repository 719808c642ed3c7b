// The budget for the entries' textures and decoded pixels. A folder of any size costs at most
// what the budget allows beyond the window in view: past it, the entries farthest from the
// window at rest give their main textures and loader pixels back, and the loader decodes them
// again when they come back (the window thread never decodes).

#include <algorithm>
#include <vector>

#include "loading/loading.h"

namespace {

constexpr int64_t kMiB = int64_t{1} << 20;
// The default budget is never below this.
constexpr int64_t kMinimumBudget = 64 * kMiB;

int64_t BitmapBytes(const TBitmap* b) {
  return b ? int64_t{b->Width()} * b->Height() * 4 : 0;
}

}  // namespace

int64_t TPictoreelLoading::CellEntryBytes() const {
  const int64_t cell = int64_t{std::max(FPictureWidth, 1)} * std::max(FPictureHeight, 1) * 4;
  return 2 * cell;
}

int64_t TPictoreelLoading::MemoryBudgetBytes() {
  if (FMemoryBudget > 0) return int64_t{FMemoryBudget} * kMiB;
  const int64_t window = std::max(1, RestWindowEnd() - RestWindowStart());
  return std::max(kMinimumBudget, 3 * window * CellEntryBytes());
}

int64_t TPictoreelLoading::BudgetEntries() {
  return MemoryBudgetBytes() / CellEntryBytes();
}

int64_t TPictoreelLoading::EntryBytes(const TPictoreelImage& Entry) {
  int64_t bytes = 0;
  if (Entry.Texture) bytes += int64_t{Entry.Texture->Width()} * Entry.Texture->Height() * 4;
  if (Entry.PictureFromLoader) bytes += BitmapBytes(Entry.Picture().Graphic());
  bytes += BitmapBytes(Entry.CellPicture.get()) + BitmapBytes(Entry.ReducedPicture.get());
  return bytes;
}

int TPictoreelLoading::EnforceMemoryBudget() {
  BudgetCheckDue = false;
  const int count = FImages->Count();
  int64_t total = 0;
  for (int i = 0; i < count; ++i) total += EntryBytes(FImages->Items(i));
  const int64_t budget = MemoryBudgetBytes();
  if (total <= budget) return 0;
  const int restFirst = RestWindowStart(), restEnd = RestWindowEnd();
  const int first = VisibleStart(), end = VisibleEnd();
  struct Candidate {
    int distance, index;
  };
  std::vector<Candidate> candidates;
  for (int i = 0; i < count; ++i) {
    if (i >= restFirst && i < restEnd) continue;
    const TPictoreelImage& e = FImages->Items(i);
    // A delivery the next frame draws keeps its pixels for the textures it is due.
    if (e.LoadedByThread && i >= first && i < end) continue;
    if (EntryBytes(e) == 0) continue;
    candidates.push_back({i < restFirst ? restFirst - i : i - restEnd + 1, i});
  }
  // The farthest first; of two as far, the one after the window.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.index > b.index;
  });
  int released = 0;
  for (const Candidate& c : candidates) {
    if (total <= budget) break;
    TPictoreelImage& e = FImages->Items(c.index);
    total -= EntryBytes(e);
    // A delivery no frame took (the entry left the window first) is decoded again when the
    // entry needs a texture, like pixels released with the window.
    e.LoadedByThread = false;
    e.ReleaseAfterDelivery = false;
    e.TextureMadeForDelivery = false;
    e.FullPictureWanted = false;
    e.Texture.Reset();
    e.TexturesReady = false;
    e.BudgetReleased = true;
    ReleaseLoaderPicture(e);
    e.CellPicture.reset();
    e.ReducedPicture.reset();
    total += EntryBytes(e);
    ++released;
  }
  BudgetReleases += static_cast<uint64_t>(released);
  return released;
}

void TPictoreelLoading::RemakeBudgetReleasedTextures() {
  const int first = RestWindowStart(), end = RestWindowEnd();
  for (int i = first; i < end; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    if (!e.BudgetReleased || e.TexturesReady) continue;
    // Loader pixels come back through the loader (TakeRestoredPicture); a picture of the
    // entry's own is made into textures at once.
    if (Failed(LoadTextures(e, CurrentIndex()))) continue;
    e.TexturesReady = true;
    e.BudgetReleased = false;
    if (!e.VerticesReady && Succeeded(BuildGeometry(e))) e.VerticesReady = true;
  }
}
