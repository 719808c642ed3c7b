// Pictures becoming textures on the surface-backed graphics device, the way the carousel makes
// an entry's texture: a JPEG file decoded to a bitmap, then a texture at the bitmap's own size;
// the texture alone from a bitmap already in memory; and, for a picture markedly larger than
// the 200 x 200 picture cell, the shrinking into a cell-sized bitmap before the texture.
//
// Each runs twice, because whether a picture's large buffers (a full-HD bitmap and its texture
// are 8 MB each) land on pages new to the process costs more than the code does:
//   new_memory     what an iteration makes stays alive, as the carousel keeps its pictures and
//                  textures, and large buffers are mapped anew (freed outside the timing, every
//                  256 MiB), so every iteration pays for first touching its pages;
//   reused_memory  what an iteration makes is freed at its end and the heap keeps it, so the
//                  next iteration reuses the same pages.
// Left to itself, glibc switches between the two as its thresholds adapt, and the figures would
// depend on which benchmarks ran before. faults/iter counts the page faults of an iteration.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_pictures.h"
#include "loading/picture_file.h"
#include "platform/app/application.h"
#include "platform/app/forms.h"
#include "platform/app/headless_host.h"
#include "platform/gfx/gfx.h"
#include "platform/ui/bitmap.h"

namespace {

using benchpics::BenchFiles;
using File = const std::string& (BenchFiles::*)() const;

// The carousel's picture cell (its default PictureWidth x PictureHeight).
constexpr int kCell = 200;

enum class Memory { kNew, kReused };

// Puts the allocator into the regime for the life of the object; afterwards large buffers are
// mapped anew, at glibc's initial threshold, but without its adaptation.
class AllocatorRegime {
 public:
  explicit AllocatorRegime(Memory memory) {
    if (memory == Memory::kNew) {
      Set(kInitialThreshold, kInitialThreshold);
    } else {
      Set(32 << 20, 1 << 30);  // 32 MiB is the largest mapping threshold glibc accepts
    }
  }
  ~AllocatorRegime() {
    Set(kInitialThreshold, kInitialThreshold);
    malloc_trim(0);
  }
  AllocatorRegime(const AllocatorRegime&) = delete;
  AllocatorRegime& operator=(const AllocatorRegime&) = delete;

 private:
  static constexpr int kInitialThreshold = 128 * 1024;
  static void Set(int mapThreshold, int trimThreshold) {
    mallopt(M_MMAP_THRESHOLD, mapThreshold);
    mallopt(M_TRIM_THRESHOLD, trimThreshold);
  }
};

// What the iterations made: under kNew it stays until 256 MiB have gathered and is then freed
// with the timing paused; under kReused it goes at once.
class Made {
 public:
  explicit Made(Memory memory) : keep_(memory == Memory::kNew) {}

  void Keep(std::unique_ptr<TBitmap> bitmap) {
    if (!keep_ || !bitmap) return;
    bytes_ += static_cast<size_t>(bitmap->Width()) * static_cast<size_t>(bitmap->Height()) * 4;
    bitmaps_.push_back(std::move(bitmap));
  }
  void Keep(TComPtr<IGfxTexture> texture) {
    if (!keep_ || !texture) return;
    bytes_ += static_cast<size_t>(texture->Width()) * static_cast<size_t>(texture->Height()) * 4;
    textures_.push_back(std::move(texture));
  }
  // At the end of an iteration.
  void Collect(benchmark::State& state) {
    if (bytes_ < kLimit) return;
    state.PauseTiming();
    Free();
    state.ResumeTiming();
  }
  void Free() {
    textures_.clear();
    bitmaps_.clear();
    bytes_ = 0;
  }

 private:
  static constexpr size_t kLimit = size_t{256} << 20;
  bool keep_;
  size_t bytes_ = 0;
  std::vector<std::unique_ptr<TBitmap>> bitmaps_;
  std::vector<TComPtr<IGfxTexture>> textures_;
};

// A window thread with a headless window, a control in it and a graphics device for the
// control, made as the carousel makes its own: accelerated first, software if refused.
class DeviceOnHeadlessWindow {
 public:
  DeviceOnHeadlessWindow() {
    host_.Attach(form_);
    form_.SetBounds(0, 0, 1280, 720);
    form_.CreateMainWindow();
    app_.RunStartupList();
    control_.SetBounds(0, 0, 1280, 720);
    control_.SetParent(&form_);
    system_ = GfxCreateSystem();
    if (!system_) return;
    TGfxPresentParameters params;
    params.BackBufferWidth = 1280;
    params.BackBufferHeight = 720;
    if (Failed(system_->CreateDevice(&control_, gfx::kCreateHardwareVertexProcessing, params,
                                     device_))) {
      device_.Reset();
      system_->CreateDevice(&control_, gfx::kCreateSoftwareVertexProcessing, params, device_);
    }
  }
  ~DeviceOnHeadlessWindow() {
    device_.Reset();
    system_.Reset();
  }
  DeviceOnHeadlessWindow(const DeviceOnHeadlessWindow&) = delete;
  DeviceOnHeadlessWindow& operator=(const DeviceOnHeadlessWindow&) = delete;

  IGfxDevice* Device() const { return device_.Get(); }

 private:
  TApplication app_{std::make_unique<TManualClock>()};
  THeadlessHost host_{1920, 1080};
  TForm form_{nullptr};
  TCustomControl control_{nullptr};
  TComPtr<IGfxSystem> system_;
  TComPtr<IGfxDevice> device_;
};

// A texture of the bitmap at its own size, with the arguments the carousel passes.
HRESULT TextureOf(IGfxDevice* device, const TBitmap& bitmap, TComPtr<IGfxTexture>& out) {
  return GfxCreateTextureFromBitmap(device, bitmap, static_cast<uint32_t>(bitmap.Width()),
                                    static_cast<uint32_t>(bitmap.Height()), out);
}

// The picture shrunk into a cell-sized bitmap, as the carousel does before the texture.
void PreScale(const TBitmap& picture, TBitmap& scaled) {
  if (!scaled.SetSize(kCell, kCell)) scaled.SetSize(0, 0);
  scaled.Canvas().StretchDraw(TRect{0, 0, kCell, kCell}, picture);
}

// Page faults the process has taken so far that needed no disk (each first touch of memory
// fresh from the system is one).
long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Counts the page faults of the timed loop: construct before the loop, Stop() after it.
class FaultCount {
 public:
  FaultCount() : start_(MinorFaults()) {}
  void Stop(benchmark::State& state) const {
    if (state.iterations() == 0) return;
    state.counters["faults/iter"] =
        static_cast<double>(MinorFaults() - start_) / static_cast<double>(state.iterations());
  }

 private:
  long start_;
};

// Source pixels handled per second, and the bytes one texture of the given size holds.
void SetCounters(benchmark::State& state, int width, int height, int textureWidth,
                 int textureHeight) {
  state.counters["Mpixel/s"] = benchmark::Counter(
      static_cast<double>(width) * height * static_cast<double>(state.iterations()) / 1e6,
      benchmark::Counter::kIsRate);
  state.counters["texture_KiB"] = static_cast<double>(textureWidth) * textureHeight * 4 / 1024;
}

// The file is decoded anew and becomes a texture at its own size: what an entry costs when it
// gets a full-size texture (the selected picture under iqSelected, every picture under iqFull).
void BM_DecodeAndTexture(benchmark::State& state, File file, Memory memory) {
  const AllocatorRegime regime(memory);
  const std::string& path = (BenchFiles::Get().*file)();
  DeviceOnHeadlessWindow window;
  if (!window.Device()) {
    state.SkipWithError("no graphics device");
    return;
  }
  Made made(memory);
  int width = 0, height = 0;
  const FaultCount faults;
  for (auto _ : state) {
    std::unique_ptr<TBitmap> picture = LoadPictureFile(path);
    TComPtr<IGfxTexture> texture;
    if (picture->Empty() || Failed(TextureOf(window.Device(), *picture, texture))) {
      state.SkipWithError("the benchmark picture did not become a texture");
      break;
    }
    width = texture->Width();
    height = texture->Height();
    benchmark::DoNotOptimize(texture.Get());
    made.Keep(std::move(picture));
    made.Keep(std::move(texture));
    made.Collect(state);
  }
  faults.Stop(state);
  made.Free();
  SetCounters(state, width, height, width, height);
}

// Only the texture, from a bitmap decoded before the timing.
void BM_TextureFromBitmap(benchmark::State& state, File file, Memory memory) {
  const AllocatorRegime regime(memory);
  DeviceOnHeadlessWindow window;
  const std::unique_ptr<TBitmap> picture = LoadPictureFile((BenchFiles::Get().*file)());
  if (!window.Device() || picture->Empty()) {
    state.SkipWithError("no graphics device or no picture");
    return;
  }
  Made made(memory);
  const FaultCount faults;
  for (auto _ : state) {
    TComPtr<IGfxTexture> texture;
    if (Failed(TextureOf(window.Device(), *picture, texture))) {
      state.SkipWithError("the bitmap did not become a texture");
      break;
    }
    benchmark::DoNotOptimize(texture.Get());
    made.Keep(std::move(texture));
    made.Collect(state);
  }
  faults.Stop(state);
  made.Free();
  SetCounters(state, picture->Width(), picture->Height(), picture->Width(), picture->Height());
}

// A decoded full-HD picture shrunk into a 200 x 200 bitmap, then its texture: what every entry
// but the selected one costs under iqSelected once its picture is in memory.
void BM_PreScaleAndTexture(benchmark::State& state, Memory memory) {
  const AllocatorRegime regime(memory);
  DeviceOnHeadlessWindow window;
  const std::unique_ptr<TBitmap> picture = LoadPictureFile(BenchFiles::Get().FullHd());
  if (!window.Device() || picture->Empty()) {
    state.SkipWithError("no graphics device or no picture");
    return;
  }
  Made made(memory);
  const FaultCount faults;
  for (auto _ : state) {
    auto scaled = std::make_unique<TBitmap>();
    PreScale(*picture, *scaled);
    TComPtr<IGfxTexture> texture;
    if (Failed(TextureOf(window.Device(), *scaled, texture))) {
      state.SkipWithError("the shrunk bitmap did not become a texture");
      break;
    }
    benchmark::DoNotOptimize(texture.Get());
    made.Keep(std::move(scaled));
    made.Keep(std::move(texture));
    made.Collect(state);
  }
  faults.Stop(state);
  made.Free();
  SetCounters(state, picture->Width(), picture->Height(), kCell, kCell);
}

// The shrinking alone, to tell its share from the texture's.
void BM_PreScaleOnly(benchmark::State& state, Memory memory) {
  const AllocatorRegime regime(memory);
  const std::unique_ptr<TBitmap> picture = LoadPictureFile(BenchFiles::Get().FullHd());
  if (picture->Empty()) {
    state.SkipWithError("no picture");
    return;
  }
  Made made(memory);
  const FaultCount faults;
  for (auto _ : state) {
    auto scaled = std::make_unique<TBitmap>();
    PreScale(*picture, *scaled);
    benchmark::DoNotOptimize(scaled->Pixels());
    benchmark::ClobberMemory();
    made.Keep(std::move(scaled));
    made.Collect(state);
  }
  faults.Stop(state);
  made.Free();
  SetCounters(state, picture->Width(), picture->Height(), kCell, kCell);
}

// The whole way of a non-selected full-HD entry under iqSelected: decode, shrink, texture.
void BM_DecodePreScaleAndTexture(benchmark::State& state, Memory memory) {
  const AllocatorRegime regime(memory);
  const std::string& path = BenchFiles::Get().FullHd();
  DeviceOnHeadlessWindow window;
  if (!window.Device()) {
    state.SkipWithError("no graphics device");
    return;
  }
  Made made(memory);
  int width = 0, height = 0;
  const FaultCount faults;
  for (auto _ : state) {
    std::unique_ptr<TBitmap> picture = LoadPictureFile(path);
    auto scaled = std::make_unique<TBitmap>();
    PreScale(*picture, *scaled);
    TComPtr<IGfxTexture> texture;
    if (picture->Empty() || Failed(TextureOf(window.Device(), *scaled, texture))) {
      state.SkipWithError("the benchmark picture did not become a texture");
      break;
    }
    width = picture->Width();
    height = picture->Height();
    benchmark::DoNotOptimize(texture.Get());
    made.Keep(std::move(picture));
    made.Keep(std::move(scaled));
    made.Keep(std::move(texture));
    made.Collect(state);
  }
  faults.Stop(state);
  made.Free();
  SetCounters(state, width, height, kCell, kCell);
}

// Every benchmark in both memory regimes, named benchmark/size/regime.
const bool kRegistered = [] {
  const struct {
    Memory memory;
    const char* name;
  } regimes[] = {{Memory::kNew, "new_memory"}, {Memory::kReused, "reused_memory"}};
  const struct {
    File file;
    const char* name;
  } sizes[] = {{&BenchFiles::FullHd, "1920x1080"}, {&BenchFiles::Small, "300x200"}};
  const auto name = [](const char* benchmark, const char* size, const char* regime) {
    return std::string(benchmark) + "/" + size + "/" + regime;
  };

  const struct {
    void (*function)(benchmark::State&, File, Memory);
    const char* name;
  } fromFiles[] = {{BM_DecodeAndTexture, "BM_DecodeAndTexture"},
                   {BM_TextureFromBitmap, "BM_TextureFromBitmap"}};
  for (const auto& b : fromFiles) {
    for (const auto& z : sizes) {
      for (const auto& r : regimes) {
        benchmark::RegisterBenchmark(
            name(b.name, z.name, r.name).c_str(),
            [b, z, r](benchmark::State& state) { b.function(state, z.file, r.memory); })
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }

  const struct {
    void (*function)(benchmark::State&, Memory);
    const char* name;
  } shrinking[] = {{BM_PreScaleAndTexture, "BM_PreScaleAndTexture"},
                   {BM_PreScaleOnly, "BM_PreScaleOnly"},
                   {BM_DecodePreScaleAndTexture, "BM_DecodePreScaleAndTexture"}};
  for (const auto& b : shrinking) {
    for (const auto& r : regimes) {
      benchmark::RegisterBenchmark(name(b.name, "1920x1080_to_200x200", r.name).c_str(),
                                   [b, r](benchmark::State& state) { b.function(state, r.memory); })
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
