// The sticker pass of stage B at 1280 x 720 with the default package, on one
// face and on three (the faces of the group photo, scaled to the frame),
// beside one pass-through draw in the same run. Medians of many frames, each
// closed by glFinish; the mean shows the frames that decode a PNG because an
// animated part changed frame.
//
//   sticker_bench [frames]
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "bench/BenchSupport.h"
#include "facetrack/DetectAndAlignFaces.h"
#include "gpuimg/PngLoader.h"
#include "gpuimg/ZemImgUtil.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Faces {
  FaceValueLists landmarks, poses;
};

// The group photo's faces, found on the photo scaled to the frame; short of
// three, the first face again further along.
Faces FacesOfTheGroupPhoto(const ZemImgUtil::Mat& frame) {
  Faces faces;
  FaceValueLists landmarks81;
  std::vector<FaceRect> rects;
  DetectAndAlignFaces(&frame, &faces.landmarks, &landmarks81, &faces.poses, &rects, 1.0f);
  if (faces.landmarks.empty()) {
    std::fprintf(stderr, "sticker_bench: no face found\n");
    std::exit(1);
  }
  while (faces.landmarks.size() < 3) {
    std::vector<float> moved = faces.landmarks[0];
    for (size_t i = 0; i < moved.size(); i += 2) moved[i] += 300.0f * static_cast<float>(faces.landmarks.size());
    faces.landmarks.push_back(moved);
    faces.poses.push_back(faces.poses[0]);
  }
  faces.landmarks.resize(3);
  faces.poses.resize(3);
  return faces;
}

Faces FirstOf(const Faces& faces) { return {{faces.landmarks[0]}, {faces.poses[0]}}; }

double Mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The sticker program built for one draw and thrown away, as a drawing
// object that lives for one pass would, against a kept one.
void ProgramBuildCost(GLuint frameTexture, int frames) {
  GPUImgFrameBuffer target;
  target.Prepare(kWidth, kHeight);
  glViewport(0, 0, kWidth, kHeight);
  FaceStickerComponent kept;
  kept.ownsTexture = false;
  auto draw = [&](FaceStickerComponent& c) {
    c.SetupCamera(kWidth, kHeight);
    c.texture = frameTexture;
    c.ComputeModelView(glm::mat4(1.0f), 640, 360, 0, 200, 100);
    c.DrawStickerQuad(1, 1, 0, 0);
  };
  std::vector<double> fresh, reused;
  for (int i = 0; i < frames; ++i) {
    fresh.push_back(bench::TimeGpuMs([&] {
      FaceStickerComponent once;
      once.ownsTexture = false;
      draw(once);
    }));
    reused.push_back(bench::TimeGpuMs([&] { draw(kept); }));
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  std::printf("  one quad, program built for it  %7.3f ms\n", bench::Median(fresh));
  std::printf("  one quad, program kept          %7.3f ms\n", bench::Median(reused));
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitialization("", "", "");
  QMZARSDKInitOpenglEnvironment(kWidth, kHeight);

  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_FACES_DIR "/group.png");
  if (photo.type != 2) {
    std::fprintf(stderr, "sticker_bench: cannot read the group photo\n");
    return 1;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  ZemImgUtil::ResizeNearest(photo.data, rgb.data(), photo.cols, photo.rows, kWidth, kHeight, 3);
  const ZemImgUtil::Mat frame(kHeight, kWidth, 2, rgb.data());
  const Faces three = FacesOfTheGroupPhoto(frame), one = FirstOf(three);
  GLuint input = 0;
  UploadRgbTexture(rgb.data(), kWidth, kHeight, &input);

  ZemGPUImgBaseFilter passThrough;
  auto stickerPass = [&](const Faces& faces) {
    return [&] {
      int out = 0;
      g_stickerPaperFilter.SetFaces(faces.landmarks, faces.poses);
      g_stickerPaperFilter.RenderToTexture(input, &out, kWidth, kHeight);
    };
  };
  auto floor = [&] {
    int out = 0;
    passThrough.RenderToTexture(input, &out, kWidth, kHeight);
  };
  // Every frame of every part decoded once, programs and targets built.
  std::fflush(stdout);
  for (int i = 0; i < 60; ++i) bench::TimeGpuMs(stickerPass(three)), bench::TimeGpuMs(floor);

  std::vector<double> floorMs, oneMs, threeMs;
  for (int i = 0; i < frames; ++i) {
    floorMs.push_back(bench::TimeGpuMs(floor));
    oneMs.push_back(bench::TimeGpuMs(stickerPass(one)));
    threeMs.push_back(bench::TimeGpuMs(stickerPass(three)));
  }
  const double base = bench::Median(floorMs);
  std::printf("sticker pass at %d x %d, package \"stpaper900224\", %d frames (ms)\n", kWidth, kHeight, frames);
  std::printf("  %-22s median %7.3f  mean %7.3f\n", "pass-through draw", base, Mean(floorMs));
  std::printf("  %-22s median %7.3f  mean %7.3f  median/pass-through %5.2f\n", "sticker pass, 1 face",
              bench::Median(oneMs), Mean(oneMs), bench::Median(oneMs) / base);
  std::printf("  %-22s median %7.3f  mean %7.3f  median/pass-through %5.2f\n", "sticker pass, 3 faces",
              bench::Median(threeMs), Mean(threeMs), bench::Median(threeMs) / base);
  // The same face with the party package, which has no background part.
  QMZARSDKChangeStickpaper("stpaper_party");
  for (int i = 0; i < 20; ++i) bench::TimeGpuMs(stickerPass(one));
  std::vector<double> partyMs, floorAgainMs;
  for (int i = 0; i < frames; ++i) {
    floorAgainMs.push_back(bench::TimeGpuMs(floor));
    partyMs.push_back(bench::TimeGpuMs(stickerPass(one)));
  }
  std::printf("  %-22s median %7.3f  mean %7.3f  median/pass-through %5.2f  (\"stpaper_party\", no background)\n",
              "sticker pass, 1 face", bench::Median(partyMs), Mean(partyMs),
              bench::Median(partyMs) / bench::Median(floorAgainMs));
  ProgramBuildCost(g_stickerTextureCache.entries.empty() ? 0 : g_stickerTextureCache.entries[0]->texture, 40);
  glDeleteTextures(1, &input);
  QMZARSDKDestroyOpenglEnvironment();
  return 0;
}
