// ZIP extraction benchmark: makes about 100 MB of deflated files with Info-ZIP
// zip in a temporary folder, then extracts the archive with the library's
// unzip export and with "unzip -o -q", and prints both times and their ratio.
// Each extraction runs three times into a fresh folder; the best time counts.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "sdk/QMZARSDK.h"

namespace fs = std::filesystem;

namespace {

// The tree unpacks to 48 x 50 x 98304 = 235,929,600 bytes, printed as 235.9 MB. The archive's own
// size is read from disk, as it depends on how well the text deflates.
constexpr int kFolders = 48;
constexpr int kFilesPerFolder = 50;
constexpr size_t kFileSize = 96 * 1024;
constexpr int kRounds = 3;

// Log-like lines: repeated words that deflate finds again, and random
// numbers that it cannot shrink much.
std::string MakeFileContent(std::mt19937& random) {
  // The 16 entries must match the "% 16" in the line format below; a shorter table would be read
  // past its end.
  static const char* const kWords[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel",
                                       "india", "juliet", "kilo", "lima", "mike", "november", "oscar", "papa"};
  // C++ leaves the order in which function arguments are evaluated open, so another compiler may
  // put the same random numbers into other places of a line.
  const auto next = [&random] { return static_cast<unsigned>(random()); };
  std::string content;
  // A line is begun whenever the text is still below kFileSize, so the last one may run over; the
  // extra 128 bytes hold it without a reallocation.
  content.reserve(kFileSize + 128);
  char line[128];
  while (content.size() < kFileSize) {
    std::snprintf(line, sizeof line, "%08x %s %s value=%u id=%08x%08x\n", next(), kWords[next() % 16],
                  kWords[next() % 16], next() % 100000, next(), next());
    content += line;
  }
  // The last line is cut, so that each file has exactly kFileSize bytes. Run multiplies by that
  // size instead of adding up files.
  content.resize(kFileSize);
  return content;
}

// One generator with a fixed seed runs through all the files: their contents differ from each
// other but come out alike on every run of the same build. Returns the number of files.
int MakeSourceTree(const fs::path& data) {
  std::mt19937 random(12345);
  int files = 0;
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = data / ("folder" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file, ++files) {
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before zip reads the tree.
      std::ofstream(dir / ("file" + std::to_string(file) + ".log"), std::ios::binary) << MakeFileContent(random);
    }
  }
  return files;
}

// Deleting the previous round's output happens before the clock starts and is not timed. The
// output of the last round stays on disk until main removes the work folder.
double BestSeconds(const std::function<void()>& extract, const fs::path& out) {
  double best = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    fs::remove_all(out);
    const auto start = std::chrono::steady_clock::now();
    extract();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best = std::min(best, elapsed.count());
  }
  return best;
}

// Within single quotes the shell leaves spaces and dollar signs in a path alone.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

int Run(const fs::path& work) {
  const int files = MakeSourceTree(work / "src" / "data");
  const fs::path archive = work / "bench.zip";
  // Changing into src first makes the archive's names begin with "data/" instead of the path of
  // the temporary folder.
  const std::string zipCommand = "cd " + Quoted(work / "src") + " && zip -q -r " + Quoted(archive) + " data";
  if (std::system(zipCommand.c_str()) != 0) {
    std::fprintf(stderr, "zip_bench: zip failed (is Info-ZIP zip installed?)\n");
    return 1;
  }
  fs::remove_all(work / "src");

  const fs::path ours = work / "ours";
  const fs::path theirs = work / "unzip";
  const double ourSeconds =
      BestSeconds([&] { QMZARSDKUnzipFileToTheFolder(archive.c_str(), ours.c_str()); }, ours);
  const std::string unzipCommand = "unzip -o -q " + Quoted(archive) + " -d " + Quoted(theirs);
  // Collects a failure from any of the three rounds, as BestSeconds passes on nothing but the
  // time.
  bool unzipFailed = false;
  const double unzipSeconds =
      BestSeconds([&] { unzipFailed |= std::system(unzipCommand.c_str()) != 0; }, theirs);
  if (unzipFailed) {
    std::fprintf(stderr, "zip_bench: unzip failed (is Info-ZIP unzip installed?)\n");
    return 1;
  }
  const auto extracted = static_cast<double>(files) * kFileSize;
  std::printf("archive: %.1f MB, %d files, %.1f MB extracted\n", fs::file_size(archive) / 1e6, files, extracted / 1e6);
  std::printf("QMZARSDKUnzipFileToTheFolder: %.3f s\n", ourSeconds);
  std::printf("unzip -o -q:                  %.3f s\n", unzipSeconds);
  std::printf("ratio (ours / unzip):         %.2f\n", ourSeconds / unzipSeconds);
  return 0;
}

}  // namespace

int main() {
  // mkdtemp writes the real name over the six X in place, so it needs this writable string; the
  // path is built from it only afterwards.
  std::string pattern = (fs::temp_directory_path() / "qmz-zip-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("zip_bench: mkdtemp");
    return 1;
  }
  const fs::path work = pattern;
  const int status = Run(work);
  // Reached whether Run succeeded or not, so that a failed zip or unzip leaves no files behind.
  fs::remove_all(work);
  return status;
}
