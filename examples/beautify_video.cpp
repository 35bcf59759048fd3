// Video sample host: beautifies every frame of a video file through the
// library's image road and writes the frames as a new video.
//
//   qmzarsdk-beautify-video [options] <input video> <output video>
//
// --help lists the options: one per setting a host has.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "examples/BeautifyOptions.h"
#include "examples/RgbImage.h"
#include "examples/VideoReader.h"
#include "examples/VideoWriter.h"
#include "sdk/QMZARSDK.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t g_stopRequested = 0;

void RequestStop(int) { g_stopRequested = 1; }

// Ctrl-C or a kill ends the loop, so the writer removes its temporary file.
void CatchStopSignals() {
  struct sigaction action = {};
  action.sa_handler = RequestStop;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// "frames done / total, fps, time left" on one line of a terminal, redrawn
// at most five times a second.
class ProgressLine {
 public:
  ProgressLine(std::FILE* terminal, int64_t total) : terminal_(terminal), total_(total) {}

  void Update(int64_t done) {
    if (!terminal_ || SecondsSince(lastDrawn_) < 0.2) return;
    lastDrawn_ = Clock::now();
    const double fps = done / std::max(SecondsSince(start_), 1e-6);
    std::fprintf(terminal_, "\r%lld", static_cast<long long>(done));
    if (total_ > 0) std::fprintf(terminal_, " / %lld", static_cast<long long>(total_));
    std::fprintf(terminal_, " frames, %.1f fps", fps);
    if (total_ > done && fps > 0) {
      const int left = static_cast<int>((total_ - done) / fps + 0.5);
      std::fprintf(terminal_, ", %d:%02d left", left / 60, left % 60);
    }
    std::fprintf(terminal_, "\x1b[K");
    std::fflush(terminal_);
  }

  void End() {
    if (terminal_) std::fprintf(terminal_, "\r\x1b[K");
  }

 private:
  std::FILE* terminal_;
  int64_t total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDrawn_ = Clock::time_point();
};

struct RunFigures {
  int64_t framesRead = 0, framesWritten = 0, framesWithFaces = 0;
  std::vector<double> libraryMs;

  double MedianMs() {
    if (libraryMs.empty()) return 0;
    std::nth_element(libraryMs.begin(), libraryMs.begin() + libraryMs.size() / 2, libraryMs.end());
    return libraryMs[libraryMs.size() / 2];
  }
};

// Faces of the last frame. The export takes no capacity: room for more faces
// than a detection image of 320 x 240 or so can hold at the minimum face size.
int FacesOfLastFrame() {
  constexpr int kMaxFaces = 512;
  static std::vector<float> points(136 * kMaxFaces);
  return QMZARSDKGetFaceLandmarks(points.data());
}

// The library prints diagnostics on standard output at every detection. They
// go to /dev/null unless asked for; the program's own lines go to the
// returned stream, which is the original standard output.
std::FILE* SeparateLibraryOutput(bool keepLibraryOutput) {
  if (keepLibraryOutput) return stdout;
  std::fflush(stdout);
  const int own = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  std::FILE* report = own >= 0 ? fdopen(own, "w") : nullptr;
  if (!report || null < 0) return stdout;
  dup2(null, STDOUT_FILENO);
  close(null);
  return report;
}

std::FILE* ProgressTerminal(std::FILE* report) {
  if (isatty(STDERR_FILENO)) return stderr;
  if (isatty(fileno(report))) return report;
  return nullptr;
}

bool Fail(const std::string& message) {
  std::fprintf(stderr, "qmzarsdk-beautify-video: %s\n", message.c_str());
  return false;
}

bool IsFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool StartLibrary(const BeautifyOptions& o, int width, int height) {
  QMZARSDKSetRootDirectory(o.root.c_str());
  try {
    QMZARSDKInitialization("", "", "");
  } catch (const std::exception& error) {
    return Fail("cannot load the face models from " + o.root + ": " + error.what() + " (--root names their folder)");
  }
  if (o.sticker != "none" && !IsFile(o.root + "/StickerPapers/" + o.sticker + "/params.txt"))
    return Fail("no sticker package " + o.sticker + " in " + o.root + "/StickerPapers (--root, --sticker)");
  if (!QMZARSDKInitOpenglEnvironment(width, height)) return Fail("no OpenGL context");
  QMZARSDKSetSkinSmoothParam(o.skin);
  QMZARSDKSetWhiteSkinParam(o.whitening);
  QMZARSDKSetRedFaceParam(o.ruddy);
  QMZARSDKSetBigEyeParam(o.bigEye);
  QMZARSDKSetThinChinParam(o.thinChin);
  QMZARSDKChangeFilter(o.filter.c_str());
  QMZARSDKSetShowStickerPapers(o.sticker != "none");
  if (o.sticker != "none") QMZARSDKChangeStickpaper(o.sticker.c_str());
  QMZARSDKSetOptimizationMode(o.mode);
  return true;
}

// Every frame through the image road with read-back. The road gives the
// frame's bottom row first; the writer wants the top row first.
bool BeautifyFrames(VideoReader* reader, VideoWriter* writer, ProgressLine* progress, RunFigures* figures) {
  const int width = reader->Width(), height = reader->Height();
  RgbImage input, output;
  input.width = output.width = width;
  input.height = output.height = height;
  output.pixels.resize(static_cast<size_t>(width) * height * 3);
  std::string error;
  while (!g_stopRequested && reader->Next(&input.pixels, &error)) {
    ++figures->framesRead;
    const Clock::time_point start = Clock::now();
    const int texture = QMZARSDKRenderImage(input.pixels.data(), width, height, output.pixels.data());
    figures->libraryMs.push_back(SecondsSince(start) * 1000);
    if (texture == 0) return Fail("the library did not render frame " + std::to_string(figures->framesRead));
    if (FacesOfLastFrame() > 0) ++figures->framesWithFaces;
    ReverseRows(&output);
    if (!writer->Write(output.pixels.data(), &error)) return Fail(error);
    progress->Update(++figures->framesWritten);
  }
  if (g_stopRequested) return Fail("stopped; nothing written");
  if (!error.empty()) return Fail(error);
  if (figures->framesRead == 0) return Fail("the input holds no frame that can be decoded");
  return true;
}

void Report(std::FILE* report, const BeautifyOptions& o, const VideoReader& reader, const std::string& encoder,
            RunFigures* figures) {
  const AVRational rate = reader.FrameRate();
  const double median = figures->MedianMs();
  std::fprintf(report, "qmzarsdk-beautify-video: %lld frames written to %s (%d x %d, %.3g fps, %s%s)\n",
               static_cast<long long>(figures->framesWritten), o.output.c_str(), reader.Width(), reader.Height(),
               av_q2d(rate), encoder.c_str(), reader.HasAudio() ? ", audio dropped" : "");
  std::fprintf(report, "qmzarsdk-beautify-video: faces found in %lld of %lld frames; library %.1f ms per frame (median)\n",
               static_cast<long long>(figures->framesWithFaces), static_cast<long long>(figures->framesRead), median);
  if (o.stats)
    std::fprintf(report, "stats: frames_read=%lld frames_written=%lld width=%d height=%d frames_with_faces=%lld median_ms=%.2f\n",
                 static_cast<long long>(figures->framesRead), static_cast<long long>(figures->framesWritten),
                 reader.Width(), reader.Height(), static_cast<long long>(figures->framesWithFaces), median);
  std::fflush(report);
}

// The resources an install puts beside the program: PREFIX/share/qmzarsdk
// for PREFIX/bin/qmzarsdk-beautify-video, wherever the prefix was moved.
std::string InstalledRoot() {
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "./";
  const std::string program(self, static_cast<size_t>(length));
  const std::string bin = program.substr(0, program.find_last_of('/'));
  return bin.substr(0, bin.find_last_of('/') + 1) + "share/qmzarsdk";
}

int Run(const BeautifyOptions& o) {
  VideoReader reader;
  VideoWriter writer;
  std::string error;
  if (!reader.Open(o.input, &error)) return Fail(error), 1;
  if (!writer.Open(o.output, reader.Width(), reader.Height(), reader.FrameRate(), &error)) return Fail(error), 1;
  std::FILE* report = SeparateLibraryOutput(o.verbose);
  if (!StartLibrary(o, reader.Width(), reader.Height())) return 1;
  ProgressLine progress(ProgressTerminal(report), reader.FrameCountHint());
  RunFigures figures;
  const bool beautified = BeautifyFrames(&reader, &writer, &progress, &figures);
  progress.End();
  QMZARSDKCleanUP();
  if (!beautified) return g_stopRequested ? 130 : 1;
  if (!writer.Finish(&error)) return Fail(error), 1;
  Report(report, o, reader, writer.EncoderName(), &figures);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string defaultRoot = InstalledRoot();
  BeautifyOptions options;
  std::string error;
  if (!ParseBeautifyOptions(argc, argv, defaultRoot, &options, &error)) {
    std::fprintf(stderr, "qmzarsdk-beautify-video: %s\n(--help lists the options)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    PrintBeautifyHelp(stdout, "qmzarsdk-beautify-video", defaultRoot);
    return 0;
  }
  av_log_set_level(options.verbose ? AV_LOG_WARNING : AV_LOG_QUIET);
  CatchStopSignals();
  return Run(options);
}
