// The video sample host, run as a separate process on the one-second clip:
// what it writes, what it reports, and how it fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "examples/VideoReader.h"

extern "C" char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;  // -1: the program did not exit by itself (a crash)
  std::string out, err;
};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class BeautifyVideo : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/beautify-video-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with args, its output streams caught in files.
  Outcome Run(const std::vector<std::string>& args) {
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {QMZ_BEAUTIFY_VIDEO};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    Outcome outcome;
    int status = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
        WIFEXITED(status))
      outcome.exitCode = WEXITSTATUS(status);
    posix_spawn_file_actions_destroy(&actions);
    outcome.out = ReadText(out);
    outcome.err = ReadText(err);
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  // The names in the test's folder, below it included.
  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) names.push_back(entry.path().filename());
    return names;
  }

  fs::path dir_;
};

struct Video {
  int width = 0, height = 0;
  double fps = 0;
  std::vector<std::vector<unsigned char>> frames;
};

Video Decode(const std::string& path) {
  Video video;
  VideoReader reader;
  std::string error;
  if (!reader.Open(path, &error)) {
    ADD_FAILURE() << error;
    return video;
  }
  video.width = reader.Width(), video.height = reader.Height();
  video.fps = av_q2d(reader.FrameRate());
  std::vector<unsigned char> rgb;
  while (reader.Next(&rgb, &error)) video.frames.push_back(rgb);
  EXPECT_EQ(error, "");
  return video;
}

// "stats: a=1 b=2" as {a: 1, b: 2}.
std::map<std::string, double> StatsLine(const std::string& out) {
  std::map<std::string, double> values;
  const size_t start = out.find("stats:");
  if (start == std::string::npos) return values;
  std::istringstream words(out.substr(start + 6, out.find('\n', start) - start - 6));
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    if (equals != std::string::npos) values[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
  }
  return values;
}

// Mean absolute difference of two frames of width x height, the second read
// upside down when flipped.
double MeanDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width, int height,
                      bool flipped) {
  const size_t row = static_cast<size_t>(width) * 3;
  double sum = 0;
  for (int y = 0; y < height; ++y)
    for (size_t i = 0; i < row; ++i)
      sum += std::abs(a[y * row + i] - b[(flipped ? height - 1 - y : y) * row + i]);
  return sum / (row * height);
}

// Every effect set to 0, so that the output is the input again but for the
// encoding: this also shows that each setting reaches the library (at the
// defaults the first frame differs from the input by 26 levels on average).
TEST_F(BeautifyVideo, WritesEveryFrameAtTheInputSizeTheRightWayUpWithTheFaceFound) {
  const std::string output = (dir_ / "out.mp4").string();
  const Outcome run = Run({"--root", QMZ_DEMO_ROOT, "--skin", "0", "--whitening", "0", "--ruddy", "0", "--big-eye",
                           "0", "--thin-chin", "0", "--filter", "none", "--sticker", "none", "--mode", "0", "--stats",
                           QMZ_TEST_CLIP, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Video in = Decode(QMZ_TEST_CLIP), out = Decode(output);
  ASSERT_EQ(in.frames.size(), 30u);
  EXPECT_EQ(out.frames.size(), in.frames.size());
  EXPECT_EQ(out.width, in.width);
  EXPECT_EQ(out.height, in.height);
  EXPECT_EQ(out.fps, 30);
  EXPECT_EQ(out.fps, in.fps);

  std::map<std::string, double> stats = StatsLine(run.out);
  EXPECT_EQ(stats["frames_read"], 30) << run.out;
  EXPECT_EQ(stats["frames_written"], 30);
  EXPECT_GE(stats["frames_with_faces"], 24) << "the face should be found in most frames";
  EXPECT_GT(stats["median_ms"], 0);

  // The road reads frames back bottom row first: an output written as it
  // comes would be upside down.
  ASSERT_FALSE(out.frames.empty());
  const double upright = MeanDifference(out.frames[0], in.frames[0], in.width, in.height, false);
  const double flipped = MeanDifference(out.frames[0], in.frames[0], in.width, in.height, true);
  // 4 levels allow for two H.264 encodings of a noisy clip (1.4 measured).
  EXPECT_LT(upright, 4) << "the output frame should be the input frame";
  EXPECT_GT(flipped, 20);
  EXPECT_EQ(FilesLeft(), std::vector<std::string>{"out.mp4"}) << "no temporary file left";
}

// Odd sizes cannot be subsampled by two: the writer keeps full chroma.
TEST_F(BeautifyVideo, KeepsAnOddFrameSize) {
  const std::string output = (dir_ / "odd.mkv").string();
  const Outcome run = Run({"--root", QMZ_DEMO_ROOT, QMZ_TEST_CLIP_ODD, output});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Video out = Decode(output);
  EXPECT_EQ(out.width, 161);
  EXPECT_EQ(out.height, 91);
  EXPECT_EQ(out.frames.size(), 5u);
}

TEST_F(BeautifyVideo, HelpNamesEverySettingAndSaysAudioIsDropped) {
  const Outcome run = Run({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  for (const char* option : {"--skin", "--whitening", "--ruddy", "--big-eye", "--thin-chin", "--filter", "--sticker",
                             "--mode", "--root", "--stats"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  EXPECT_NE(run.out.find("Audio and subtitles are dropped"), std::string::npos);
}

// Each failure exits with its code, says why on standard error, and leaves
// no file under the output name nor any temporary file.
TEST_F(BeautifyVideo, FailsCleanlyOnInputsAndOutputsItCannotUse) {
  {
    std::ofstream text(dir_ / "notes.mp4");
    text << "These are notes, not a video.\n";
  }
  {
    // The first half of the clip: its index, at the end, is gone.
    const std::string clip = ReadText(QMZ_TEST_CLIP);
    std::ofstream cut(dir_ / "cut.mp4", std::ios::binary);
    cut << clip.substr(0, clip.size() / 2);
  }
  const std::string out = (dir_ / "out.mp4").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {"a missing input", {(dir_ / "missing.mp4").string(), out}, 1},
      {"a file that is not a video", {(dir_ / "notes.mp4").string(), out}, 1},
      {"a cut video", {(dir_ / "cut.mp4").string(), out}, 1},
      {"an output folder that does not exist", {QMZ_TEST_CLIP, (dir_ / "no-such-folder" / "out.mp4").string()}, 1},
      {"a root without the face models", {"--root", dir_.string(), "--sticker", "none", QMZ_TEST_CLIP, out}, 1},
      {"an unknown colour filter", {"--filter", "sepia", QMZ_TEST_CLIP, out}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find("qmzarsdk-beautify-video: "), std::string::npos) << run.err;
    std::vector<std::string> left = FilesLeft();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"cut.mp4", "notes.mp4"}));
  }
}

}  // namespace
