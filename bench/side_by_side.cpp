// Two builds of the library in one process, each with its own GL context,
// rendering the same frames in turn through QMZARSDKRenderImage with
// read-back: the median frame of each, their ratio, and how far their outputs
// lie apart. Run by bench/side_by_side, which builds both.
//
//   side_by_side_bench warm FRAMES PHOTO NEW_LIB NEW_ROOT OLD_LIB OLD_ROOT
//   side_by_side_bench full FRAMES PHOTO WIDTH HEIGHT LIB ROOT
//   side_by_side_bench cold PHOTO LIB ROOT
//
// warm: at 1280x720 and 1920x1080, the skin levels at their defaults, face
// shape 0, stickers hidden, no colour filter, no face models (the work both
// builds can do); then the full default frame (faces found on every frame in
// mode 0, face shape 50/40, the default stickers, colour filter cool).
// full: the full default frame of one build alone in its process, for its
// median and the process's peak resident memory.
// cold: context creation, initialisation and the first full default frame at
// 1280x720 of one build; run it in a fresh process with
// MESA_SHADER_CACHE_DISABLE=true.
//
// The report goes to standard error: the library prints its own lines on
// standard output (every detection prints two).
#include <EGL/egl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/PngLoader.h"

namespace {

// Entry points of one build, looked up by their C++ names.
struct Library {
  std::string name;
  void* handle = nullptr;
  bool (*SetRootDirectory)(const char*) = nullptr;
  bool (*Initialization)(const char*, const char*, const char*) = nullptr;
  bool (*InitOpenglEnvironment)(int, int) = nullptr;
  int (*RenderImage)(const unsigned char*, int, int, unsigned char*) = nullptr;
  bool (*SetSkinSmoothParam)(int) = nullptr;
  bool (*SetWhiteSkinParam)(int) = nullptr;
  bool (*SetRedFaceParam)(int) = nullptr;
  bool (*SetBigEyeParam)(int) = nullptr;
  bool (*SetThinChinParam)(int) = nullptr;
  bool (*SetShowStickerPapers)(bool) = nullptr;
  bool (*ChangeFilter)(const char*) = nullptr;
  bool (*SetOptimizationMode)(int) = nullptr;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  std::vector<unsigned char> output;
  std::vector<double> times;

  template <typename Function>
  void Find(Function* function, const char* symbol) {
    *function = reinterpret_cast<Function>(dlsym(handle, symbol));
    if (!*function) {
      std::fprintf(stderr, "%s: no %s\n", name.c_str(), symbol);
      std::exit(2);
    }
  }

  // Each build gets a private symbol scope, so that the two never mix.
  void Open(const std::string& path, const std::string& label) {
    name = label;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      std::fprintf(stderr, "%s\n", dlerror());
      std::exit(2);
    }
    Find(&SetRootDirectory, "_Z24QMZARSDKSetRootDirectoryPKc");
    Find(&Initialization, "_Z22QMZARSDKInitializationPKcS0_S0_");
    Find(&InitOpenglEnvironment, "_Z29QMZARSDKInitOpenglEnvironmentii");
    Find(&RenderImage, "_Z19QMZARSDKRenderImagePKhiiPh");
    Find(&SetSkinSmoothParam, "_Z26QMZARSDKSetSkinSmoothParami");
    Find(&SetWhiteSkinParam, "_Z25QMZARSDKSetWhiteSkinParami");
    Find(&SetRedFaceParam, "_Z23QMZARSDKSetRedFaceParami");
    Find(&SetBigEyeParam, "_Z22QMZARSDKSetBigEyeParami");
    Find(&SetThinChinParam, "_Z24QMZARSDKSetThinChinParami");
    Find(&SetShowStickerPapers, "_Z28QMZARSDKSetShowStickerPapersb");
    Find(&ChangeFilter, "_Z20QMZARSDKChangeFilterPKc");
    Find(&SetOptimizationMode, "_Z27QMZARSDKSetOptimizationModei");
  }

  // The library makes its context current; it is kept to switch back to.
  // Each frame size gets an environment of its own, made at its size: the
  // older build keeps the first frame's input texture size for good, and a
  // window that covers the frame is never replaced.
  void CreateEnvironment(const std::string& root, int width, int height) {
    // An older build releases its resources in whatever context is current.
    if (context != EGL_NO_CONTEXT) MakeCurrent();
    SetRootDirectory(root.c_str());
    InitOpenglEnvironment(width, height);
    display = eglGetCurrentDisplay();
    surface = eglGetCurrentSurface(EGL_DRAW);
    context = eglGetCurrentContext();
  }

  void MakeCurrent() const { eglMakeCurrent(display, surface, surface, context); }

  // The skin levels at their defaults; face shape, stickers and colour
  // filter off.
  void SetBeautyOnly() const {
    SetSkinSmoothParam(100);
    SetWhiteSkinParam(40);
    SetRedFaceParam(80);
    SetBigEyeParam(0);
    SetThinChinParam(0);
    SetShowStickerPapers(false);
    ChangeFilter("filter_none");
  }

  // Face models loaded, faces found on every frame.
  void SetFullDefaults() const {
    Initialization("", "", "");
    SetOptimizationMode(0);
    SetBeautyOnly();
    SetBigEyeParam(50);
    SetThinChinParam(40);
    SetShowStickerPapers(true);
    ChangeFilter("filter_cool");
  }

  double RenderMs(const std::vector<unsigned char>& rgb, int width, int height) {
    output.resize(rgb.size());
    const double start = bench::NowMs();
    RenderImage(rgb.data(), width, height, output.data());
    return bench::NowMs() - start;
  }
};

struct Photo {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Photo LoadPhoto(const char* path) {
  ZemImgUtil::Mat image;
  LoadPngToMat(&image, path);
  if (image.type != 2 || image.rows == 0) {
    std::fprintf(stderr, "%s: not an RGB picture\n", path);
    std::exit(2);
  }
  return {image.cols, image.rows, std::vector<unsigned char>(image.data, image.data + image.dataSize)};
}

std::vector<unsigned char> TiledPhoto(const Photo& photo, int width, int height) {
  return bench::ScaledTiledPhoto(photo.rgb.data(), photo.width, photo.height, width, height);
}

struct Difference {
  int largest = 0;
  size_t differingBytes = 0;
};

Difference Compare(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  Difference d;
  for (size_t i = 0; i < a.size(); ++i) {
    const int delta = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    d.largest = std::max(d.largest, delta);
    if (delta) ++d.differingBytes;
  }
  return d;
}

// Frames of both builds in turn, the first of each pair swapped every frame.
void RenderInTurn(Library* builds[2], const std::vector<unsigned char>& rgb, int width, int height, int frames) {
  for (int b = 0; b < 2; ++b) builds[b]->times.clear();
  for (int i = 0; i < frames; ++i)
    for (int k = 0; k < 2; ++k) {
      Library& build = *builds[(i + k) % 2];
      build.MakeCurrent();
      build.times.push_back(build.RenderMs(rgb, width, height));
    }
}

constexpr int kWarmUpFrames = 5;
const bench::Size kSizes[] = {{1280, 720}, {1920, 1080}};

void CreateEnvironments(Library* builds[2], const std::string roots[2], const bench::Size& size) {
  for (int b = 0; b < 2; ++b) builds[b]->CreateEnvironment(roots[b], size.width, size.height);
}

// Returns false when the outputs lie more than one level apart.
bool Warm(int frames, const char* photoPath, Library& fresh, const std::string& freshRoot, Library& old,
          const std::string& oldRoot) {
  const Photo photo = LoadPhoto(photoPath);
  Library* builds[2] = {&old, &fresh};
  const std::string roots[2] = {oldRoot, freshRoot};

  bool agree = true;
  std::fprintf(stderr, "skin levels 100/40/80, face shape 0, no stickers, no colour filter; median of %d frames\n",
               frames);
  std::fprintf(stderr, "%-10s %9s %9s %8s %9s %14s\n", "size", "old ms", "new ms", "old/new", "max diff",
               "differing");
  for (const bench::Size& size : kSizes) {
    const std::vector<unsigned char> rgb = TiledPhoto(photo, size.width, size.height);
    CreateEnvironments(builds, roots, size);
    for (Library* build : builds) {
      build->MakeCurrent();
      build->SetBeautyOnly();
    }
    RenderInTurn(builds, rgb, size.width, size.height, kWarmUpFrames);
    RenderInTurn(builds, rgb, size.width, size.height, frames);
    const double oldMs = bench::Median(old.times), newMs = bench::Median(fresh.times);
    const Difference d = Compare(old.output, fresh.output);
    agree = agree && d.largest <= 1;
    std::fprintf(stderr, "%4dx%-5d %9.2f %9.2f %8.2f %9d %13.3f%%\n", size.width, size.height, oldMs, newMs,
                 oldMs / newMs, d.largest, 100.0 * static_cast<double>(d.differingBytes) / rgb.size());
  }

  std::fprintf(stderr,
               "\nfull default frame: faces on every frame (mode 0), face shape 50/40, default stickers, colour "
               "filter cool\n");
  std::fprintf(stderr, "%-10s %9s %9s %8s %9s %14s\n", "size", "old ms", "new ms", "old/new", "max diff",
               "differing");
  for (const bench::Size& size : kSizes) {
    const std::vector<unsigned char> rgb = TiledPhoto(photo, size.width, size.height);
    CreateEnvironments(builds, roots, size);
    for (Library* build : builds) {
      build->MakeCurrent();
      build->SetFullDefaults();
    }
    RenderInTurn(builds, rgb, size.width, size.height, kWarmUpFrames);
    RenderInTurn(builds, rgb, size.width, size.height, frames);
    const double oldMs = bench::Median(old.times), newMs = bench::Median(fresh.times);
    const Difference d = Compare(old.output, fresh.output);
    std::fprintf(stderr, "%4dx%-5d %9.2f %9.2f %8.2f %9d %13.3f%%\n", size.width, size.height, oldMs, newMs,
                 oldMs / newMs, d.largest, 100.0 * static_cast<double>(d.differingBytes) / rgb.size());
  }
  return agree;
}

void Full(int frames, const char* photoPath, int width, int height, Library& build, const std::string& root) {
  const Photo photo = LoadPhoto(photoPath);
  const std::vector<unsigned char> rgb = TiledPhoto(photo, width, height);
  const long atStart = bench::StatusKb("VmRSS:");
  build.CreateEnvironment(root, width, height);
  const long withContext = bench::StatusKb("VmRSS:");
  build.SetFullDefaults();
  const long initialised = bench::StatusKb("VmRSS:");
  build.RenderMs(rgb, width, height);
  const long firstFrame = bench::StatusKb("VmRSS:");
  for (int i = 1; i < kWarmUpFrames; ++i) build.RenderMs(rgb, width, height);
  build.times.clear();
  for (int i = 0; i < frames; ++i) build.times.push_back(build.RenderMs(rgb, width, height));
  std::fprintf(stderr, "full %.2f ms, peak %ld kB\n", bench::Median(build.times), bench::StatusKb("VmHWM:"));
  std::fprintf(stderr, "resident kB: start %ld, context +%ld, initialisation +%ld, first frame +%ld, then +%ld\n",
               atStart, withContext - atStart, initialised - withContext, firstFrame - initialised,
               bench::StatusKb("VmRSS:") - firstFrame);
}

void Cold(const char* photoPath, Library& build, const std::string& root) {
  const Photo photo = LoadPhoto(photoPath);
  const int width = 1280, height = 720;
  const std::vector<unsigned char> rgb = TiledPhoto(photo, width, height);
  double start = bench::NowMs();
  build.CreateEnvironment(root, width, height);
  const double context = bench::NowMs() - start;
  start = bench::NowMs();
  build.SetFullDefaults();
  const double initialisation = bench::NowMs() - start;
  const double first = build.RenderMs(rgb, width, height);
  const double second = build.RenderMs(rgb, width, height);
  std::fprintf(stderr, "context %.1f ms, initialisation %.1f ms, first frame %.1f ms, second frame %.1f ms\n",
               context, initialisation, first, second);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "warm" && argc == 8) {
    Library fresh, old;
    fresh.Open(argv[4], "new");
    old.Open(argv[6], "old");
    // Neither build is unloaded: both contexts share the process's display.
    return Warm(std::atoi(argv[2]), argv[3], fresh, argv[5], old, argv[7]) ? 0 : 1;
  }
  if (mode == "full" && argc == 8) {
    Library build;
    build.Open(argv[6], "build");
    Full(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]), build, argv[7]);
    return 0;
  }
  if (mode == "cold" && argc == 5) {
    Library build;
    build.Open(argv[3], "build");
    Cold(argv[2], build, argv[4]);
    return 0;
  }
  std::fprintf(stderr,
               "usage: %s warm FRAMES PHOTO NEW_LIB NEW_ROOT OLD_LIB OLD_ROOT\n"
               "       %s full FRAMES PHOTO WIDTH HEIGHT LIB ROOT\n"
               "       %s cold PHOTO LIB ROOT\n",
               argv[0], argv[0], argv[0]);
  return 2;
}
