#include "loading/loader_thread.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "carousel/pictoreel.h"
#include "loading/picture_file.h"
#include "loading/picture_memory.h"
#include "platform/app/application.h"

TImageLoaderThread::TImageLoaderThread(TPictoreel& owner)
    : TThread(TApplication::Instance().Queue()), owner_(owner) {
  Start();
}

TImageLoaderThread::~TImageLoaderThread() {
  TerminateAndWait();
}

namespace {

// The picture an entry whose main texture is due at its own size waits for.
struct TFullJob {
  int index = -1;
  std::string location;
};

}  // namespace

bool TImageLoaderThread::ServeFullPicture() {
  TPictoreel& owner = owner_;
  TFullJob job;
  Synchronize([&] {
    if (Terminated()) return;
    const int count = owner.Images().Count();
    const int first = std::max(owner.VisibleStart(), 0);
    const int end = std::min(owner.VisibleEnd(), count);
    // The selected entry first, then the window in index order.
    const int s = owner.CurrentIndex();
    if (s >= first && s < end && owner.Images().Items(s).FullPictureWanted) {
      job.index = s;
    } else {
      for (int i = first; i < end && job.index < 0; ++i) {
        if (owner.Images().Items(i).FullPictureWanted) job.index = i;
      }
    }
    if (job.index >= 0) job.location = owner.Images().Items(job.index).ThreadedPictureLocation();
  });
  if (job.index < 0 || Terminated()) return false;
  std::unique_ptr<TBitmap> full;
  try {
    full = LoadPictureFile(job.location);
  } catch (const std::exception&) {
    full.reset();
  }
  // A loader being stopped leaves the wish in place: the next loader serves it.
  Synchronize([&] {
    if (Terminated() || job.index >= owner.Images().Count()) return;
    owner.TakeFullPicture(owner.Images().Items(job.index), std::move(full));
  });
  return true;
}

void TImageLoaderThread::Execute() {
  TPictoreel& owner = owner_;
  bool designing = false;
  Synchronize([&] { designing = !owner.DeviceReady && owner.IsDesigning(); });
  if (designing) return;
  while (!Terminated()) {
    // A texture waiting for its full-size picture comes before the queue.
    bool handled = ServeFullPicture();
    int first = 0, end = 0;
    Synchronize([&] {
      first = owner.VisibleStart();
      end = owner.VisibleEnd();
    });
    for (int i = first; i < end; ++i) {
      bool endPass = false, taken = false;
      TLoaderDecode job;
      Synchronize([&] {
        if (Terminated() || owner.RestartLoadPass) {
          owner.RestartLoadPass = false;
          endPass = true;
          return;
        }
        if (i >= owner.Images().Count()) return;
        TPictoreelImage& e = owner.Images().Items(i);
        if (e.ThreadStatus() != stInitialized) return;
        e.SetThreadStatus(stStarted);
        handled = taken = true;
        // Full size where the quality policy makes the texture at the picture's own size;
        // a decode covering the cell (or the zoomed size) everywhere else.
        const TPictoreelImageQuality quality = owner.ImageQuality();
        job = owner.LoaderDecodeFor(
            e, quality == iqFull || (quality == iqSelected && i == owner.CurrentIndex()));
      });
      if (endPass) break;
      if (!taken) continue;

      // An entry taken but not finished goes back to the queue, so that the next
      // loader decodes it.
      const auto giveBack = [&] {
        if (i >= owner.Images().Count()) return;
        TPictoreelImage& e = owner.Images().Items(i);
        if (e.ThreadStatus() == stStarted) e.SetThreadStatus(stInitialized);
      };
      if (Terminated()) {
        Synchronize(giveBack);
        break;
      }
      TLoaderPicture R = DecodeLoaderPicture(job);

      bool stop = false;
      Synchronize([&] {
        if (i < owner.Images().Count()) {
          owner.TakeLoaderPicture(owner.Images().Items(i), std::move(R.bitmap), R.ownWidth,
                                  R.ownHeight, R.reduced);
        }
        R.bitmap.reset();
        if (Terminated()) {
          giveBack();
          stop = true;
        }
      });
      if (stop) break;

      Synchronize([&] {
        if (i >= owner.Images().Count()) return;
        // A loader being stopped hands the entry back instead of announcing it:
        // the carousel may be on its way out.
        if (Terminated()) {
          giveBack();
          return;
        }
        TPictoreelImage& e = owner.Images().Items(i);
        e.SetThreadStatus(stLoaded);
        e.LoadedByThread = true;
        owner.SetEffectsAnimating(true);
        owner.SetAnimating(true);
        if (i == owner.CurrentIndex()) {
          // The selected picture's arrival lays the arrangement out again with its
          // real proportions.
          e.ScaleX = 1.0f;
          e.ScaleY = 1.0f;
          owner.SelectImage(i);
        }
      });
    }
    if (!handled) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
