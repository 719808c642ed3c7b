#include "loading/loader_thread.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "carousel/pictoreel.h"
#include "loading/picture_file.h"
#include "platform/app/application.h"

TImageLoaderThread::TImageLoaderThread(TPictoreel& owner)
    : TThread(TApplication::Instance().Queue()), owner_(owner) {
  Start();
}

TImageLoaderThread::~TImageLoaderThread() {
  TerminateAndWait();
}

namespace {

// What the worker decodes for one entry, copied on the window thread.
struct TLoadJob {
  std::string location;
  TPictoreelImageQuality quality = iqSelected;
  int zoomedWidth = 0, zoomedHeight = 0;
};

// The picture the entry gets: under iqNone already shrunk (or stretched) to the
// zoomed size, otherwise at its own size. Null when the file cannot be decoded.
std::unique_ptr<TBitmap> Decode(const TLoadJob& job, TPicture& P) {
  if (job.quality == iqNone) {
    try {
      LoadPictureFromFile(P, job.location);
    } catch (const std::exception&) {
      P.Clear();
    }
    if (!P.HasGraphic()) return nullptr;
    auto R = std::make_unique<TBitmap>();
    if (!R->SetSize(job.zoomedWidth, job.zoomedHeight)) R->SetSize(0, 0);
    TCanvasLock lock(R->Canvas());
    R->Canvas().StretchDraw(TRect{0, 0, R->Width(), R->Height()}, *P.Graphic());
    return R;
  }
  try {
    return LoadPictureFile(job.location);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

void TImageLoaderThread::Execute() {
  TPictoreel& owner = owner_;
  bool designing = false;
  Synchronize([&] { designing = !owner.DeviceReady && owner.IsDesigning(); });
  if (designing) return;
  TPicture P;
  while (!Terminated()) {
    int first = 0, end = 0;
    Synchronize([&] {
      first = owner.VisibleStart();
      end = owner.VisibleEnd();
    });
    bool handled = false;
    for (int i = first; i < end; ++i) {
      bool endPass = false, taken = false;
      TLoadJob job;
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
        job.location = e.ThreadedPictureLocation();
        job.quality = owner.ImageQuality();
        job.zoomedWidth = owner.PictureWidthZoomed();
        job.zoomedHeight = owner.PictureHeightZoomed();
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
      std::unique_ptr<TBitmap> R = Decode(job, P);

      bool stop = false;
      Synchronize([&] {
        if (i < owner.Images().Count()) {
          TPicture& picture = owner.Images().Items(i).Picture();
          if (R) {
            picture.SetGraphic(std::move(R));
          } else {
            picture.Clear();
          }
        }
        R.reset();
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
