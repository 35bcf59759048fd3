// The full default frame (faces found every frame in mode 0, skin levels
// 100/40/80, face shape 50/40, the default stickers, colour filter cool) at
// 1280x720 and 1920x1080 on the bundled photo, part by part: each part is
// the piece the road calls, run on its own between two glFinish calls, after
// a whole frame has left every pass's settings as the road sets them. The
// chained pass (blend, whitening and ruddy, then cool's own pass as the road
// runs them) is the chain less its five passes before it; the chain with cool
// in its pass is timed beside it. Medians over many frames, beside the whole
// frame.
//
//   frame_passes_bench [frames]   (the report goes to standard error: the
//   library prints its own lines on standard output)
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "facetrack/FaceDetection.h"
#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/FrameRoad.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

struct Part {
  std::string name;
  std::function<void()> run;
  std::vector<double> ms;
};


std::vector<unsigned char> TiledDemoPhoto(int width, int height) {
  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_DEMO_PHOTO);
  if (photo.type != 2 || photo.rows == 0) {
    std::fprintf(stderr, "%s: not an RGB picture\n", QMZ_DEMO_PHOTO);
    std::exit(2);
  }
  return bench::ScaledTiledPhoto(photo.data, photo.cols, photo.rows, width, height);
}

// The parts of one frame in road order. Each reads what the part before it
// left, as the road hands it on.
class FrameParts {
 public:
  FrameParts(const std::vector<unsigned char>& rgb, int width, int height)
      : rgb_(rgb), out_(rgb.size()), rows_(static_cast<size_t>(width) * height * 4), w_(width), h_(height) {
    frame_.Create(height, width, 2, rgb_.data());
  }

  std::vector<Part> Parts() {
    ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
    const int w = w_, h = h_, w3 = w / 3, h3 = h / 3;
    std::vector<Part> parts = {
        {"host copy", [this] { g_hostFrameCopy.Create(h_, w_, 2, rgb_.data()); }, {}},
        {"rgb to rgba rows", [this] { ZemImgUtil::RgbToRgbaRows(rgb_.data(), rows_.data(), w_, h_, true); }, {}},
        {"upload (row bands)", [this] { UploadTurnedFrame(frame_); }, {}},
        {"bilateral x", [&, w, h] { chain.bilateralFilterX.RenderToTexture(g_inputImageTexture, &alongX_, w, h); }, {}},
        {"bilateral y", [&, w, h] { chain.bilateralFilterY.RenderToTexture(alongX_, &smoothed_, w, h); }, {}},
        {"skin mask", [&, w3, h3] { chain.skinDetectFilter.RenderToTexture(g_inputImageTexture, &mask_, w3, h3); }, {}},
        {"mask blur x", [&, w3, h3] { chain.maskGaussFilterX.RenderToTexture(mask_, &maskX_, w3, h3); }, {}},
        {"mask blur y", [&, w3, h3] { chain.maskGaussFilterY.RenderToTexture(maskX_, &maskY_, w3, h3); }, {}},
        {"chain alone", [this] { RunChain(nullptr, &beauty_); }, {}},
        {"cool's own pass", [w, h, this] { g_coolFilter.ZemGPUImgBaseFilter::RenderToTexture(beauty_, &stageA_, w, h); }, {}},
        {"chain with cool", [this] { RunChain(&g_coolFilter, &stageA_); }, {}},
        {"detection alone", [this] {
           DispatchFaceDetection(&frame_, 1.0f);
           CollectFaceDetection();
         }, {}},
        {"detection wait", [this] { TimeDetectionWait(); }, {}},
    };
    for (size_t k = 0; k < g_faceLandmarks68.size(); ++k) {
      const std::string face = "warp face " + std::to_string(k + 1);
      parts.push_back({face + (k == 0 ? ", one target" : ", whole copy"), [this, k] { WarpFace(k, false); }, {}});
      parts.push_back({face, [this, k] { WarpFace(k, true); }, {}});
    }
    parts.push_back({"stickers", [this] { DrawStickers(); }, {}});
    parts.push_back({"floor: nothing", [] {}, {}});
    parts.push_back({"floor: pass-through", [this] { passThrough_.RenderToTexture(stageA_, &copy_, w_, h_); }, {}});
    parts.push_back({"read-back (row bands)", [this] { ReadBackResult(result_, w_, h_, out_.data(), false); }, {}});
    parts.push_back({"rgba to rgb rows", [this] {
                       ZemImgUtil::RgbaToRgbRows(rows_.data(), out_.data(), w_, h_, false, false);
                     }, {}});
    return parts;
  }

  double WaitMs() const { return waitMs_; }

 private:
  // The skin-beauty chain as the road's stage A runs it, keeping only its
  // result, with or without cool as its last stage (without, the smoothed
  // frame goes into cool's target, which cool's own pass writes after).
  void RunChain(ZemGPUImgToneCurveFilter* colour, int* output) {
    ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
    ZemGPUImgToneCurveFilter* const following = chain.followingColourFilter;
    chain.followingColourFilter = colour;
    chain.bKeepStageResults = false;
    chain.lentSmoothedTarget = colour ? nullptr : &g_coolFilter.frameBuffer;
    chain.RenderToTexture(g_inputImageTexture, output, w_, h_);
    chain.lentSmoothedTarget = nullptr;
    chain.bKeepStageResults = true;
    chain.followingColourFilter = following;
  }

  // The detection's hand-over in road order: dispatched before the upload,
  // collected after stage A has been issued (not finished).
  void TimeDetectionWait() {
    DispatchFaceDetection(&frame_, 1.0f);
    UploadTurnedFrame(frame_);
    int stageA = 0;
    RenderRoadBeautyAndColorStage(g_inputImageTexture, &stageA, w_, h_, true);
    const double start = bench::NowMs();
    CollectFaceDetection();
    waitMs_ = bench::NowMs() - start;
  }

  // Faces take turns between the two warps, each on the previous result. As
  // the road runs them, the first of two or more copies into both targets
  // and the later ones copy only the box the face before changed; otherwise
  // the first copies into its own target and the later ones the whole
  // frame. Both leave the same image.
  void WarpFace(size_t k, bool asTheRoad) {
    const size_t faces = g_faceLandmarks68.size();
    if (k >= faces) return;
    ZemGPUImgFaceSurgery& warp = g_faceSurgeryFilters[k % 2];
    ZemGPUImgFaceSurgery& other = g_faceSurgeryFilters[(k + 1) % 2];
    const int input = k == 0 ? stageA_ : static_cast<int>(other.frameBuffer.colorTexture);
    const ZemGPUImgFaceSurgery::PixelBox* stale =
        asTheRoad && (k >= 2 || (k == 1 && other.copiedAlsoInto)) ? &other.changedBox : nullptr;
    GLuint alsoCopyInto = 0;
    if (asTheRoad && k == 0 && faces >= 2 && other.frameBuffer.Prepare(w_, h_))
      alsoCopyInto = other.frameBuffer.colorTexture;
    SetFaceShape(warp, g_faceLandmarks68[k]);
    warp.RenderOverStale(static_cast<GLuint>(input), &warped_, w_, h_, stale, alsoCopyInto);
    lastWarp_ = &warp;
  }

  // As stage B: no faces, no sticker pass, and stage A's result is read.
  void DrawStickers() {
    result_ = stageA_;
    if (!g_bFacesDetected) return;
    g_stickerPaperFilter.SetFaces(g_faceLandmarks68, g_facePoses);
    if (lastWarp_) {
      g_stickerPaperFilter.DrawStickersOnto(lastWarp_->frameBuffer, w_, h_);
      result_ = warped_;
    } else {
      g_stickerPaperFilter.RenderToTexture(static_cast<GLuint>(stageA_), &result_, w_, h_);
    }
  }

  const std::vector<unsigned char>& rgb_;
  std::vector<unsigned char> out_, rows_;
  ZemImgUtil::Mat frame_;
  int w_, h_;
  int alongX_ = 0, smoothed_ = 0, mask_ = 0, maskX_ = 0, maskY_ = 0, beauty_ = 0, stageA_ = 0, warped_ = 0,
      result_ = 0;
  ZemGPUImgFaceSurgery* lastWarp_ = nullptr;
  ZemGPUImgBaseFilter passThrough_;
  int copy_ = 0;
  double waitMs_ = 0.0;
};

double SumOf(const std::vector<Part>& parts, const char* name) {
  for (const Part& p : parts)
    if (p.name == name) return bench::Median(p.ms);
  return 0.0;
}

void BenchSize(int width, int height, int frames) {
  QMZARSDKInitOpenglEnvironment(width, height);
  QMZARSDKInitialization("", "", "");
  bench::SetEveryEffect();
  const std::vector<unsigned char> rgb = TiledDemoPhoto(width, height);
  std::vector<unsigned char> out(rgb.size());
  glViewport(0, 0, width, height);
  auto wholeFrame = [&] { QMZARSDKRenderImage(rgb.data(), width, height, out.data()); };
  for (int i = 0; i < 5; ++i) wholeFrame();

  FrameParts frame(rgb, width, height);
  std::vector<Part> parts = frame.Parts();
  std::vector<double> whole, wait;
  for (int i = 0; i < frames; ++i) {
    whole.push_back(bench::TimeGpuMs(wholeFrame));
    for (Part& p : parts) {
      p.ms.push_back(bench::TimeGpuMs(p.run));
      if (p.name == "detection wait") wait.push_back(frame.WaitMs());
    }
  }

  std::fprintf(stderr, "\n%d x %d, %zu faces, median of %d frames (ms)\n", width, height, g_faceLandmarks68.size(), frames);
  double sum = 0.0;
  for (const Part& p : parts) {
    double ms = bench::Median(p.name == "detection wait" ? wait : p.ms);
    // The chained pass is its chain less the five passes before it.
    if (p.name == "chain alone" || p.name == "chain with cool") {
      const char* before[] = {"bilateral x", "bilateral y", "skin mask", "mask blur x", "mask blur y"};
      for (const char* name : before) ms -= SumOf(parts, name);
      const bool withCool = p.name == "chain with cool";
      std::fprintf(stderr, "  %-22s %8.2f\n", withCool ? "one pass, cool in it" : "blend+white+ruddy", ms);
      if (!withCool) sum += ms;
      continue;
    }
    std::fprintf(stderr, "  %-22s %8.2f\n", p.name.c_str(), ms);
    const bool inFrame = p.name != "rgb to rgba rows" && p.name != "detection alone" &&
                         p.name != "rgba to rgb rows" &&
                         p.name.find("whole copy") == std::string::npos &&
                         p.name.find("one target") == std::string::npos && p.name.rfind("floor", 0) != 0;
    if (inFrame) sum += ms;
  }
  std::fprintf(stderr, "  %-22s %8.2f  (chain with cool less chain alone and cool's own pass)\n", "merged less apart",
              SumOf(parts, "chain with cool") - SumOf(parts, "chain alone") - SumOf(parts, "cool's own pass"));
  std::fprintf(stderr, "  %-22s %8.2f  (host copy, upload, stage A as the road runs it, wait, warps, stickers, read-back)\n",
               "sum of parts", sum);
  std::fprintf(stderr, "  %-22s %8.2f  (QMZARSDKRenderImage with read-back)\n", "whole frame", bench::Median(whole));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 40;
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  const char* threads = std::getenv("LP_NUM_THREADS");
  std::fprintf(stderr, "full default frame by parts, LP_NUM_THREADS %s\n", threads ? threads : "unset");
  BenchSize(1280, 720, frames);
  BenchSize(1920, 1080, frames);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
