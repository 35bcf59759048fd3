// Landmarks under what a camera does to a face: each photo is turned, scaled,
// made noisy, blurred, compressed, darkened or brightened and mirrored, run
// through the image road, and its 68 points compared with the clean photo's
// points taken through the same change. Per change it prints the faces found,
// false faces and the median point error over the outer eye-corner distance;
// then the spread of a still face's points over noisy frames, the clean
// points' distance from the recorded points of the earlier shape model, and
// the time of detection plus landmarks.
//
//   landmark_robustness [recorded-points-file]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// jpeglib.h takes size_t and FILE from the headers before it.
#include <jpeglib.h>

#include "bench/BenchSupport.h"
#include "facetrack/DetectAndAlignFaces.h"
#include "gpuimg/PngLoader.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

// Interleaved RGB, rows from the top with no padding, so rgb holds width * height * 3 bytes. The
// size_t cast keeps the row product out of int. In an image 100 wide, at(2, 1, 1) reads byte (100
// + 2) * 3 + 1 = 307.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint8_t& at(int x, int y, int k) { return rgb[(static_cast<size_t>(y) * width + x) * 3 + k]; }
  uint8_t at(int x, int y, int k) const { return rgb[(static_cast<size_t>(y) * width + x) * 3 + k]; }
};

using Points = std::vector<double>;  // x, y pairs, y from the top
using Faces = std::vector<Points>;

Image Load(const std::string& path) {
  ZemImgUtil::Mat mat;
  LoadPngToMat(&mat, path);
  Image image{mat.cols, mat.rows, {}};
  // Steps by the loaded picture's own channel count but keeps the first three, so an alpha channel
  // is dropped and the result fits Image's three bytes a pixel.
  for (int i = 0; i < mat.cols * mat.rows; ++i)
    for (int k = 0; k < 3; ++k) image.rgb.push_back(mat.data[i * mat.channels + k]);
  return image;
}

// Rounds first, then clips: 12.5 gives 13, -3 gives 0 and 320 gives 255. The changes below rely on
// the clipping, since noise and brightening run past both ends.
uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Bilinear value between the four pixels around (x, y). At x = 10.25 between 100 and 140 it gives
// 110. Positions outside are moved to the edge first, so blur and scaling may ask beyond the
// border; on the last column x1 equals x0.
double Sample(const Image& image, double x, double y, int k) {
  x = std::clamp(x, 0.0, image.width - 1.0);
  y = std::clamp(y, 0.0, image.height - 1.0);
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const int x1 = std::min(x0 + 1, image.width - 1), y1 = std::min(y0 + 1, image.height - 1);
  const double wx = x - x0, wy = y - y0;
  const double top = image.at(x0, y0, k) + wx * (image.at(x1, y0, k) - image.at(x0, y0, k));
  const double bottom = image.at(x0, y1, k) + wx * (image.at(x1, y1, k) - image.at(x0, y1, k));
  return top + wy * (bottom - top);
}

// A change of the photo: the changed image and where a photo point lands.
struct Change {
  std::string name;
  std::function<Image(const Image&)> apply;
  // Gets the unchanged photo, because turning and mirroring need its size, and moves x and y in
  // place. It must match apply to the sub-pixel, or its own offset would count as landmark error.
  std::function<void(const Image&, double&, double&)> movePoint;  // identity when empty
  // Tells Through to renumber the points as well as move them.
  bool mirrors = false;
};

// Turned by degrees (clockwise on screen) about the centre of a canvas grown
// to the photo's diagonal, grey around it.
Change Turn(double degrees) {
  // The diagonal holds the photo at any angle, and the side depends on the photo's size alone, so
  // each frame of a turning sequence is equally large: a 640 x 480 photo gets 800 x 800.
  auto canvasSide = [](const Image& p) { return static_cast<int>(std::ceil(std::hypot(p.width, p.height))); };
  const double a = degrees * M_PI / 180.0;
  Change c;
  c.name = "turned " + std::to_string(static_cast<int>(degrees));
  c.apply = [=](const Image& p) {
    const int side = canvasSide(p);
    Image out{side, side, std::vector<uint8_t>(static_cast<size_t>(side) * side * 3, 128)};
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const double dx = x - 0.5 * (side - 1), dy = y - 0.5 * (side - 1);
        // Works backwards from canvas pixel to photo position, the inverse of movePoint's
        // rotation, so each canvas pixel gets one value and no holes appear. Centres are 0.5 *
        // (size - 1) because coordinates name pixel centres: 2 for a width of 5.
        const double u = 0.5 * (p.width - 1) + std::cos(a) * dx + std::sin(a) * dy;
        const double v = 0.5 * (p.height - 1) - std::sin(a) * dx + std::cos(a) * dy;
        // Leaves the grey fill in place. Without this test Sample would smear the photo's border
        // pixels out to the canvas edge.
        if (u < 0 || v < 0 || u > p.width - 1 || v > p.height - 1) continue;
        for (int k = 0; k < 3; ++k) out.at(x, y, k) = ToByte(Sample(p, u, v, k));
      }
    return out;
  };
  c.movePoint = [=](const Image& p, double& x, double& y) {
    const int side = canvasSide(p);
    const double dx = x - 0.5 * (p.width - 1), dy = y - 0.5 * (p.height - 1);
    // The forward rotation. With y running down, 90 degrees takes a point 10 right of the centre
    // to 10 below it, which is clockwise on screen.
    x = 0.5 * (side - 1) + std::cos(a) * dx - std::sin(a) * dy;
    y = 0.5 * (side - 1) + std::sin(a) * dx + std::cos(a) * dy;
  };
  return c;
}

Change Scale(double factor) {
  Change c;
  c.name = "scaled " + std::to_string(factor).substr(0, 3);
  c.apply = [=](const Image& p) {
    Image out{static_cast<int>(p.width * factor), static_cast<int>(p.height * factor), {}};
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
      for (int x = 0; x < out.width; ++x)
        for (int k = 0; k < 3; ++k) out.at(x, y, k) = ToByte(Sample(p, (x + 0.5) / factor - 0.5, (y + 0.5) / factor - 0.5, k));
    return out;
  };
  c.movePoint = [=](const Image&, double& x, double& y) {
    // Pixel i covers i to i + 1 with its centre at i + 0.5, hence the half-pixel shifts, the
    // inverse of those in apply. At factor 0.5, x = 9 lands on 9.5 * 0.5 - 0.5 = 4.25; a plain
    // product would give 4.5.
    x = (x + 0.5) * factor - 0.5;
    y = (y + 0.5) * factor - 0.5;
  };
  return c;
}

// Takes the image by value, so the caller's photo stays as it was. Each byte gets its own draw,
// and a fixed seed repeats the same noise, which keeps runs of one build comparable.
Image AddNoise(Image image, double sigma, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, sigma);
  for (uint8_t& v : image.rgb) v = ToByte(v + noise(random));
  return image;
}

Change Noise(double sigma) {
  return {"noise " + std::to_string(static_cast<int>(sigma)), [=](const Image& p) { return AddNoise(p, sigma, 7); }, {}};
}

// Each channel byte through a curve.
Change Curve(const std::string& name, std::function<double(double)> curve) {
  return {name, [=](Image p) {
            for (uint8_t& v : p.rgb) v = ToByte(curve(v));
            return p;
          },
          {}};
}

Change Blur(int radius) {
  return {"blur " + std::to_string(radius), [=](const Image& p) {
            // Sums are read from p and written to out, so pixels already blurred don't feed into
            // their neighbours. Radius 2 averages 25 samples, with edge pixels repeated past the
            // border.
            Image out = p;
            for (int y = 0; y < p.height; ++y)
              for (int x = 0; x < p.width; ++x)
                for (int k = 0; k < 3; ++k) {
                  double sum = 0.0;
                  for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) sum += Sample(p, x + dx, y + dy, k);
                  out.at(x, y, k) = ToByte(sum / ((2 * radius + 1) * (2 * radius + 1)));
                }
            return out;
          },
          {}};
}

// Compresses to memory and decodes again, so the result carries the JPEG losses at the photo's own
// size. The standard error handler ends the process on a fatal error, so no call's result is
// checked here.
Image JpegRoundTrip(const Image& p, int quality) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer and size 0 the library allocates the output itself. Both variables are
  // final only after jpeg_finish_compress, and the memory is then the caller's to free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = p.width;
  cinfo.image_height = p.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // Must follow in_color_space, from which the defaults are chosen, and precede the quality
  // setting, which it would otherwise overwrite.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  for (int y = 0; y < p.height; ++y) {
    JSAMPROW row = const_cast<uint8_t*>(&p.rgb[static_cast<size_t>(y) * p.width * 3]);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  jpeg_decompress_struct dinfo{};
  dinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&dinfo);
  jpeg_mem_src(&dinfo, buffer, size);
  jpeg_read_header(&dinfo, TRUE);
  // Belongs between header and start: reading the header sets a default output colour space, and
  // starting the decoder fixes it.
  dinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&dinfo);
  Image out{p.width, p.height, std::vector<uint8_t>(p.rgb.size())};
  // jpeg_read_scanlines advances output_scanline, which serves as both loop counter and row index.
  while (dinfo.output_scanline < dinfo.output_height) {
    JSAMPROW row = &out.rgb[static_cast<size_t>(dinfo.output_scanline) * p.width * 3];
    jpeg_read_scanlines(&dinfo, &row, 1);
  }
  jpeg_finish_decompress(&dinfo);
  jpeg_destroy_decompress(&dinfo);
  // Released only now because the decompressor reads straight from this buffer; destroying the
  // compressor doesn't free it.
  free(buffer);
  return out;
}

Change Mirror() {
  Change c;
  c.name = "mirrored";
  c.apply = [](const Image& p) {
    Image out = p;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        for (int k = 0; k < 3; ++k) out.at(x, y, k) = p.at(p.width - 1 - x, y, k);
    return out;
  };
  c.movePoint = [](const Image& p, double& x, double&) { x = p.width - 1 - x; };
  c.mirrors = true;
  return c;
}

// The 68-point layout's mirror-image partner of each point.
std::vector<int> MirrorPartners() {
  std::vector<int> partner(68);
  // Starts with each point as its own partner, which stays true for those on the middle line, such
  // as 27 to 30, 33 and 51. The jaw then reverses, 0 with 16 and 8 with itself, and the pairs are
  // entered both ways.
  for (int i = 0; i < 68; ++i) partner[i] = i;
  const int pairs[][2] = {{17, 26}, {18, 25}, {19, 24}, {20, 23}, {21, 22}, {31, 35}, {32, 34}, {36, 45},
                          {37, 44}, {38, 43}, {39, 42}, {40, 47}, {41, 46}, {48, 54}, {49, 53}, {50, 52},
                          {55, 59}, {56, 58}, {60, 64}, {61, 63}, {65, 67}};
  for (int i = 0; i <= 16; ++i) partner[i] = 16 - i;
  for (const auto& p : pairs) {
    partner[p[0]] = p[1];
    partner[p[1]] = p[0];
  }
  return partner;
}

// The faces of one frame through the image road (mode 0: this frame's faces).
Faces Render(const Image& image) {
  QMZARSDKRenderImage(image.rgb.data(), image.width, image.height);
  Faces faces;
  for (const std::vector<float>& list : g_faceLandmarks68) {
    Points p;
    for (size_t i = 0; i + 1 < list.size(); i += 2) {
      p.push_back(list[i]);
      // The global lists count y from the bottom, so it is flipped to match Points: in an image
      // 480 high, a stored 100 becomes 380.
      p.push_back(image.height - list[i + 1]);
    }
    faces.push_back(p);
  }
  return faces;
}

// The faces of one frame through the image road,
// after a frame without faces so that no earlier face is followed into it.
Faces Detect(const Image& image) {
  static const Image blank{64, 64, std::vector<uint8_t>(64 * 64 * 3, 128)};
  QMZARSDKRenderImage(blank.rgb.data(), blank.width, blank.height);
  return Render(image);
}

// Points 36 and 45 are the outer eye corners, stored at indexes 72, 73 and 90, 91. Dividing by
// this distance makes errors comparable across face sizes.
double EyeDistance(const Points& p) { return std::hypot(p[2 * 45] - p[2 * 36], p[2 * 45 + 1] - p[2 * 36 + 1]); }

double Median(std::vector<double> v) { return bench::Median(std::move(v)); }

// Compares points by index, so found needs at least as many values as expected. A median of 3
// pixels with eye corners 60 apart gives 0.05; a few stray points hardly move it.
double MedianError(const Points& found, const Points& expected) {
  std::vector<double> errors;
  for (size_t i = 0; i + 1 < expected.size(); i += 2)
    errors.push_back(std::hypot(found[i] - expected[i], found[i + 1] - expected[i + 1]));
  return Median(errors) / EyeDistance(expected);
}

SeetaPointF Centre(const Points& p) {
  double x = 0, y = 0;
  for (size_t i = 0; i + 1 < p.size(); i += 2) x += p[i], y += p[i + 1];
  return {x / (p.size() / 2), y / (p.size() / 2)};
}

// The found face nearest each expected one, within half its eye distance.
struct Matched {
  int found = 0, expected = 0, falseFaces = 0;
  std::vector<double> errors;
};

// Adds to m rather than resetting it, so one Matched can gather several photos. Expected faces
// choose in turn, and a found face taken by one is closed to the next.
void Match(const Faces& found, const Faces& expected, Matched* m) {
  std::vector<bool> used(found.size(), false);
  m->expected += static_cast<int>(expected.size());
  for (const Points& e : expected) {
    const SeetaPointF ce = Centre(e);
    int best = -1;
    // The starting distance is also the limit: with eye corners 60 apart, only centres less than
    // 30 pixels away can match.
    double bestDistance = 0.5 * EyeDistance(e);
    for (size_t j = 0; j < found.size(); ++j) {
      const SeetaPointF cf = Centre(found[j]);
      const double d = std::hypot(cf.x - ce.x, cf.y - ce.y);
      if (!used[j] && d < bestDistance) best = static_cast<int>(j), bestDistance = d;
    }
    // A missed face lowers the found count but adds no error, so the error figure speaks only for
    // faces that were found.
    if (best < 0) continue;
    used[best] = true;
    ++m->found;
    m->errors.push_back(MedianError(found[best], e));
  }
  // Whatever no expected face claimed counts as false, including a second detection of the same
  // face.
  m->falseFaces += static_cast<int>(std::count(used.begin(), used.end(), false));
}

Faces Through(const Change& change, const Image& photo, const Faces& clean) {
  static const std::vector<int> partner = MirrorPartners();
  Faces moved;
  for (const Points& p : clean) {
    Points q(p.size());
    for (int i = 0; i < 68; ++i) {
      double x = p[2 * i], y = p[2 * i + 1];
      if (change.movePoint) change.movePoint(photo, x, y);
      // In a mirrored photo the moved point 36 lies where the layout expects 45, so it is stored
      // under that number. Moving the position alone would compare opposite corners.
      const int to = change.mirrors ? partner[i] : i;
      q[2 * to] = x;
      q[2 * to + 1] = y;
    }
    moved.push_back(q);
  }
  return moved;
}

// Mean over the points of each point's distance from its mean position, over
// the eye distance, for a still face on noisy frames that the tracker follows.
double StillSpread(const Image& photo, int frames, double sigma) {
  // The clean photo goes in first and isn't measured, so the noisy frames follow on from it.
  // Detect would put a blank frame before each one and break the following.
  QMZARSDKRenderImage(photo.rgb.data(), photo.width, photo.height);
  std::vector<Points> seen;
  for (int f = 0; f < frames; ++f) {
    // A new seed for each frame gives independent noise; the same seed would repeat one picture
    // and hide the jitter.
    const Image noisy = AddNoise(photo, sigma, 100 + f);
    QMZARSDKRenderImage(noisy.rgb.data(), noisy.width, noisy.height);
    if (g_faceLandmarks68.size() != 1) continue;
    Points p;
    // The y values stay unflipped here, since distances from a mean are the same either way up.
    for (size_t i = 0; i < g_faceLandmarks68[0].size(); i += 2) {
      p.push_back(g_faceLandmarks68[0][i]);
      p.push_back(g_faceLandmarks68[0][i + 1]);
    }
    seen.push_back(p);
  }
  // A single frame is its own mean and would report a perfect spread of 0.
  if (seen.size() < 2) return NAN;
  double spread = 0.0;
  for (int i = 0; i < 68; ++i) {
    double mx = 0, my = 0;
    for (const Points& p : seen) mx += p[2 * i] / seen.size(), my += p[2 * i + 1] / seen.size();
    double d = 0;
    for (const Points& p : seen) d += std::hypot(p[2 * i] - mx, p[2 * i + 1] - my) / seen.size();
    spread += d / 68;
  }
  return spread / EyeDistance(seen[0]);
}

// A face turning in the plane by degreesPerFrame each frame, followed by the
// tracker: the median over frames of its point error against the clean
// points turned with it.
double TurningError(const Image& photo, const Points& clean, double degreesPerFrame, int frames) {
  std::vector<double> errors;
  for (int f = 0; f <= frames; ++f) {
    // Each frame is turned from the original photo by the full angle, so resampling blur doesn't
    // build up. With step 3 and 10 frames the angles run 0, 3, ... 30, eleven in all.
    const Change turn = Turn(f * degreesPerFrame);
    const Faces expected = Through(turn, photo, {clean});
    Matched m;
    // Render rather than Detect, because the face is to be followed from the frame before.
    Match(Render(turn.apply(photo)), expected, &m);
    errors.push_back(m.errors.empty() ? NAN : m.errors[0]);
  }
  return Median(errors);
}

// Recorded points: "photo face x0 y0 ... x67 y67" per line, '#' comments.
std::map<std::string, Faces> ReadRecorded(const std::string& path) {
  std::map<std::string, Faces> recorded;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string photo;
    int face = 0;
    // The face number is read only to step past it; a photo's faces keep the order of their lines.
    fields >> photo >> face;
    Points p(136);
    for (double& v : p) fields >> v;
    // A line with fewer than 136 readable numbers leaves the stream failed and is dropped whole. A
    // file that can't be opened gives an empty map.
    if (fields) recorded[photo].push_back(p);
  }
  return recorded;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string recordedPath = argc > 1 ? argv[1] : QMZ_FACES_DIR "/dlib-68-points.txt";
  const std::vector<std::string> names = {"astronaut.png", "hopper.png", "group.png"};
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitialization("", "", "");
  QMZARSDKInitOpenglEnvironment(640, 480);
  QMZARSDKSetOptimizationMode(0);

  // photos, clean and names share one index, which the loops below use to pair them.
  std::vector<Image> photos;
  std::vector<Faces> clean;
  for (const std::string& name : names) {
    photos.push_back(Load(QMZ_FACES_DIR "/" + name));
    clean.push_back(Detect(photos.back()));
  }

  std::vector<Change> changes;
  for (double d : {-45.0, -30.0, -15.0, 15.0, 30.0, 45.0}) changes.push_back(Turn(d));
  changes.push_back(Scale(0.5));
  changes.push_back(Scale(1.5));
  changes.push_back(Noise(8));
  changes.push_back(Noise(16));
  changes.push_back(Blur(2));
  changes.push_back({"jpeg 20", [](const Image& p) { return JpegRoundTrip(p, 20); }, {}});
  changes.push_back(Curve("bright x0.4", [](double v) { return 0.4 * v; }));
  changes.push_back(Curve("bright x1.6", [](double v) { return 1.6 * v; }));
  changes.push_back(Curve("gamma 0.5", [](double v) { return 255.0 * std::pow(v / 255.0, 0.5); }));
  changes.push_back(Curve("gamma 2", [](double v) { return 255.0 * std::pow(v / 255.0, 2.0); }));
  changes.push_back(Mirror());
  // Darkens before adding noise, so the noise keeps its full strength against a weaker picture: a
  // byte of 200 falls to 60 and then gets noise of sigma 8.
  changes.push_back({"dark x0.3 + noise 8", [](Image p) {
                       for (uint8_t& v : p.rgb) v = ToByte(0.3 * v);
                       return AddNoise(p, 8, 11);
                     },
                     {}});

  size_t cleanFaces = 0;
  for (const Faces& f : clean) cleanFaces += f.size();
  std::fprintf(stderr, "%zu faces on %zu clean photos; error = median of the 68 points' distance over the outer\n"
               "eye-corner distance, median over the faces found\n", cleanFaces, photos.size());
  std::fprintf(stderr, "%-22s %8s %6s %8s\n", "change", "found", "false", "error");
  for (const Change& change : changes) {
    Matched m;
    // One Matched per change collects all photos, so the printed line covers every face together.
    for (size_t i = 0; i < photos.size(); ++i) Match(Detect(change.apply(photos[i])), Through(change, photos[i], clean[i]), &m);
    std::fprintf(stderr, "%-22s %5d/%-2d %6d %8.4f\n", change.name.c_str(), m.found, m.expected, m.falseFaces,
                 Median(m.errors));
  }

  for (double sigma : {3.0, 8.0}) {
    std::fprintf(stderr, "still face (astronaut), 40 frames of noise sigma %.0f: spread %.4f\n", sigma,
                 StillSpread(photos[0], 40, sigma));
  }
  for (double step : {1.0, 3.0}) {
    std::fprintf(stderr, "face turning by %.0f degrees a frame over 30 degrees, followed: error %.4f\n", step,
                 TurningError(photos[0], clean[0][0], step, static_cast<int>(30 / step)));
  }

  const std::map<std::string, Faces> recorded = ReadRecorded(recordedPath);
  Matched agreement;
  for (size_t i = 0; i < photos.size(); ++i) {
    const auto it = recorded.find(names[i]);
    // Here the recorded points are the expected side, so their eye distance is the unit and clean
    // faces without a recorded partner count as false. Photos without recorded lines are skipped.
    if (it != recorded.end()) Match(clean[i], it->second, &agreement);
  }
  std::fprintf(stderr, "clean photos against the recorded points: %d/%d faces, median error %.4f\n",
               agreement.found, agreement.expected, Median(agreement.errors));

  // Detection plus landmarks of the bundled photo's face, on the tracker's
  // thread alone.
  ZemImgUtil::Mat frame(photos[0].height, photos[0].width, 2, photos[0].rgb.data());
  std::vector<double> times;
  for (int i = 0; i < 30; ++i) {
    // Fresh lists for each run, made before the clock starts, so no run begins with the results of
    // the last.
    FaceValueLists l68, l81, poses;
    std::vector<FaceRect> rects;
    const double start = bench::NowMs();
    DetectAndAlignFaces(&frame, &l68, &l81, &poses, &rects, 1.0f);
    times.push_back(bench::NowMs() - start);
  }
  std::fprintf(stderr, "detection plus landmarks, astronaut.png, median of 30: %.2f ms\n", bench::Median(times));
  QMZARSDKCleanUP();
  return 0;
}
