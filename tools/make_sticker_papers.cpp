// Makes the library's own sticker packages, every frame drawn here from
// shapes:
//   stpaper900224  kitten ears on a headband that wiggle (placed on the
//                  face's outline and brows), round glasses centred between
//                  the eyes, and twinkling sparkles around the picture;
//   stpaper_party  a party hat beside the brows and a shiny red nose on the
//                  nose tip, both parts in one folder, frames numbered
//                  without zero padding for the nose.
//
//   make_sticker_papers <StickerPapers folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/StickerCanvas.h"

namespace {

using namespace qmzstickers;

constexpr float kPi = static_cast<float>(M_PI);

// Written to params.txt as it stands, // comments included, so whatever reads it must accept them.
// Folder names, frame counts and sizes repeat those in MakeDefaultPackage and the drawing
// functions, for example 6 frames of 256 x 160 for the ears; change both together.
const char* const kDefaultPackageParams = R"(// Kitten party: wiggling ears on a headband above the brows, round glasses
// over the eyes and sparkles twinkling around the picture.
{
  "name": "stpaper900224",
  "kpNum": 68,
  "partNum": 3,
  "rotCenterIndex": 27,
  "parts": [
    {
      // Over the whole picture, under the face parts.
      "name": "sparkles", "folderName": "sparkles",
      "frameNum": 4, "frameDuration": 24,
      "background": true, "fixed": true,
      "width": 256, "height": 192
    },
    {
      // On the box of the jaw line and brows (points 0 to 26), above it.
      "name": "ears", "folderName": "ears",
      "frameNum": 6, "frameDuration": 36,
      "background": false, "fixed": false,
      "kpUseList": false, "kpStInd": 0, "kpEndInd": 26, "kpIndList": [],
      "xScaleBBX": 1.55, "yScaleBBX": 0.85, "xOffsetBBX": 0.0, "yOffsetBBX": 0.98,
      "width": 256, "height": 160
    },
    {
      // Sized by the temples, brows and nose, centred between the inner
      // eye corners.
      "name": "glasses", "folderName": "glasses",
      "frameNum": 1, "frameDuration": 1,
      "background": false, "fixed": false,
      "kpUseList": true, "kpIndList": [0, 16, 19, 24, 29],
      "xScaleBBX": 0.95, "yScaleBBX": 1.0, "xOffsetBBX": 0.0, "yOffsetBBX": 0.0,
      "fixCenter": true, "fixCenterIndexList": [39, 42],
      "width": 240, "height": 96
    }
  ]
}
)";

// Hat and nose share the folder "frames", and only the file name prefix keeps their frames apart.
// Counts and sizes must agree with MakePartyPackage, HatFrame and NoseFrame.
const char* const kPartyPackageParams = R"(// Party: a hat at a jaunty angle and a shiny clown nose.
{
  "name": "stpaper_party",
  "kpNum": 68,
  "partNum": 2,
  "rotCenterIndex": 30,
  "parts": [
    {
      "name": "hat", "folderName": "frames",
      "frameNum": 1, "frameDuration": 1,
      "kpUseList": true, "kpIndList": [0, 8, 16, 19, 24],
      "xScaleBBX": 0.75, "yScaleBBX": 0.9, "xOffsetBBX": 0.15, "yOffsetBBX": 0.95,
      "width": 128, "height": 160
    },
    {
      // One landmark: a square of twice its distance to point 29.
      "name": "nose", "folderName": "frames",
      "frameNum": 2, "frameDuration": 16,
      "kpUseList": false, "kpStInd": 30, "kpEndInd": 30,
      "xScaleBBX": 1.6, "yScaleBBX": 1.6,
      "width": 64, "height": 64
    }
  ]
}
)";

// t = 0 gives a and t = 1 gives b. Values beyond that extrapolate, so the ear gradient stops t at
// 0 and the nose gradient stops it at 1.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Moves the outline outwards by that many pixels. Filling a grown shape first and the plain one
// over it leaves a rim of that width.
Shape Grown(Shape shape, float by) {
  return [=](float x, float y) { return shape(x, y) - by; };
}

// Half-plane on the upper side of the picture: y runs down, so the distance is negative where y is
// smaller than limit.
Shape Above(float limit) {
  return [=](float, float y) { return y - limit; };
}

// Left ear of frame k, turned about its base; the right ear mirrors the left
// one half a wiggle later.
void DrawEar(Canvas& canvas, float angle, bool right) {
  const float axis = canvas.width() / 2.0f;
  auto place = [&](Shape shape) {
    // The turn comes before the mirroring, so one angle leans the two ears opposite ways on
    // screen: a positive one tips either ear towards the middle.
    Shape turned = Rotated(std::move(shape), 84.0f, 122.0f, angle);
    return right ? Mirrored(turned, axis) : turned;
  };
  const Shape outer = Polygon({58, 128, 112, 114, 50, 22});
  const Shape inner = Polygon({70, 120, 101, 112, 60, 46});
  // Grown by 9 here and by 6 in the next fill, which leaves a dark outline 3 pixels wide.
  canvas.Fill(place(Grown(outer, 9.0f)), Color{0.36f, 0.2f, 0.3f, 1.0f});
  canvas.Fill(place(Grown(outer, 6.0f)), Color{0.98f, 0.96f, 0.98f, 1.0f});
  // Deeper pink at the base, lighter towards the tip.
  canvas.Fill(place(Grown(inner, 3.0f)), [](float, float y) {
    // The colour function receives canvas coordinates, not turned ones, and uses only y, so both
    // ears are shaded alike. y = 120 gives the deep pink, y = 80 the halfway mix and y = 40 the
    // light pink.
    return Mix(Color{1.0f, 0.55f, 0.72f, 1.0f}, Color{1.0f, 0.8f, 0.88f, 1.0f}, std::fmax(0.0f, (120.0f - y) / 80.0f));
  });
}

Canvas EarsFrame(int frame, int frameCount) {
  Canvas canvas(256, 160);
  // One full turn over frameCount frames, so the last frame leads back into frame 0. Of 6 frames,
  // 0 and 3 have both ears upright, and frame 1 turns the left ear by 0.14 * sin(60 degrees),
  // about 0.12 radians.
  const float phase = 2.0f * kPi * static_cast<float>(frame) / static_cast<float>(frameCount);
  DrawEar(canvas, 0.14f * std::sin(phase), false);
  // Half a turn later means the opposite angle, and with the mirroring both ears sway to the same
  // side of the screen.
  DrawEar(canvas, 0.14f * std::sin(phase + kPi), true);
  // The ring's centre lies far below the canvas, so only a shallow arch shows, from y = 105 to 125
  // in the middle. Above(156) cuts its ends off before the bottom edge.
  const Shape band = Intersection(Ring(128, 300, 185, 10), Above(156));
  canvas.Fill(Grown(band, 2.0f), Color{0.55f, 0.16f, 0.32f, 1.0f});
  canvas.Fill(band, Color{0.94f, 0.42f, 0.62f, 1.0f});
  canvas.Fill(Intersection(Ring(128, 300, 191, 2), Above(150)), Color{1.0f, 0.8f, 0.88f, 0.9f});
  // A small heart in the middle of the band beats with the ears.
  const float beat = 1.0f + 0.12f * std::cos(2.0f * phase);
  // Two circles and a downward triangle. The circles reach 6 + 7 = 13 times beat to each side, the
  // triangle's half width, so the parts join without a step at any beat.
  const Shape heart = Union(Union(Circle(128 - 6 * beat, 112, 7 * beat), Circle(128 + 6 * beat, 112, 7 * beat)),
                            Polygon({128 - 13 * beat, 115, 128 + 13 * beat, 115, 128, 115 + 15 * beat}));
  canvas.Fill(Grown(heart, 1.5f), Color{1.0f, 1.0f, 1.0f, 1.0f});
  canvas.Fill(heart, Color{0.9f, 0.12f, 0.32f, 1.0f});
  return canvas;
}

Canvas GlassesFrame() {
  Canvas canvas(240, 96);
  const Color rim{0.26f, 0.1f, 0.22f, 1.0f};
  for (float cx : {64.0f, 176.0f}) {
    // The lens is translucent and its edge at radius 36 lies under the rim, which covers radii
    // 32.5 to 41.5. The glint is painted last, over both.
    canvas.Fill(Circle(cx, 50, 36), Color{0.55f, 0.8f, 1.0f, 0.3f});
    canvas.Fill(Ring(cx, 50, 37, 4.5f), rim);
    canvas.Fill(Rotated(Ellipse(cx - 14, 36, 11, 5), cx - 14, 36, -0.5f), Color{1.0f, 1.0f, 1.0f, 0.6f});
  }
  // The arch is cut at y = 57, where its ends run into the two rims, so no open end shows.
  canvas.Fill(Intersection(Ring(120, 68, 24, 4), Above(57)), rim);
  const Shape temple = Capsule(27, 40, 5, 33, 4);
  canvas.Fill(temple, rim);
  canvas.Fill(Mirrored(temple, 120), rim);
  return canvas;
}

// Deterministic scatter of the sparkles along the picture's edges.
class Scatter {
 public:
  float Next() {
    // Unsigned arithmetic wraps at 2^32, which the sequence depends on. The low bits of such a
    // generator repeat quickly, so the upper 24 are used; a float holds them exactly, and the
    // result stays below 1.
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
  }

 private:
  // Every new Scatter starts from the same state, so each sparkle frame draws the same numbers.
  uint32_t state_ = 90022u;
};

Canvas SparklesFrame(int frame, int frameCount) {
  Canvas canvas(256, 192);
  const float band = 26.0f;
  const Color palette[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.86f, 0.45f, 1.0f}, {1.0f, 0.7f, 0.86f, 1.0f},
                           {0.72f, 0.88f, 1.0f, 1.0f}};
  // No draw below depends on frame, so the sparkles keep their place, size and colour from frame
  // to frame while only their glow changes. A draw made in some frames only would shift all later
  // ones and make the sparkles jump.
  Scatter scatter;
  for (int i = 0; i < 32; ++i) {
    // A point on the edge band: side, position along it, depth into it.
    const int side = i % 4;
    const float along = scatter.Next(), depth = 4.0f + scatter.Next() * (band - 8.0f);
    // Sides 0 to 3 are top, bottom, left and right, and depth runs from 4 to 22 pixels. Side 1
    // with along = 0.25 and depth = 10 gives (64, 182).
    const float x = side < 2 ? along * 256.0f : (side == 2 ? depth : 256.0f - depth);
    const float y = side < 2 ? (side == 0 ? depth : 192.0f - depth) : along * 192.0f;
    const float radius = 5.0f + scatter.Next() * 7.0f, start = scatter.Next();
    // i alone would tie each side to one colour, since side is i % 4 too. Adding i / 4 moves on
    // with every round: the top side takes colour 0 at i = 0 and colour 1 at i = 4.
    const Color color = palette[(i / 4 + i) % 4];
    // Runs between 0 and 1 and repeats after frameCount frames; start shifts each sparkle so that
    // they don't all flash together. With start = 0, four frames give 1, 0.5, 0, 0.5.
    const float glow = 0.5f + 0.5f * std::cos(2.0f * kPi * (static_cast<float>(frame) / frameCount + start));
    const float r = radius * (0.55f + 0.45f * glow);
    canvas.Fill(Circle(x, y, r * 0.8f), Color{color.r, color.g, color.b, 0.22f * glow});
    canvas.Fill(Star(x, y, r, r * 0.28f, 4, 0.2f * i), Color{color.r, color.g, color.b, 0.35f + 0.65f * glow});
    const float dot = 1.2f + scatter.Next();
    // Small dots lie in the top band for odd i and the bottom band for even i. They use 1 - glow,
    // so a dot is brightest when the star of its round is dimmest.
    canvas.Fill(Circle(scatter.Next() * 256.0f, i % 2 ? scatter.Next() * band : 192.0f - scatter.Next() * band, dot),
                Color{1.0f, 1.0f, 1.0f, 0.35f + 0.5f * (1.0f - glow)});
  }
  return canvas;
}

Canvas NoseFrame(int frame) {
  Canvas canvas(64, 64);
  const float shine = frame == 0 ? 1.0f : 1.35f;
  canvas.Fill(Circle(32, 33, 27), Color{0.45f, 0.02f, 0.06f, 1.0f});
  canvas.Fill(Circle(32, 33, 25), [](float x, float y) {
    // Lightest at (24, 24), up and left of the nose's centre, and darker with distance from there,
    // which makes the disc look round.
    return Mix(Color{1.0f, 0.42f, 0.4f, 1.0f}, Color{0.72f, 0.04f, 0.1f, 1.0f},
               std::fmin(1.0f, std::hypot(x - 24.0f, y - 24.0f) / 40.0f));
  });
  canvas.Fill(Rotated(Ellipse(24, 22, 7 * shine, 4 * shine), 24, 22, -0.6f), Color{1.0f, 1.0f, 1.0f, 0.85f});
  canvas.Fill(Circle(40, 42, 2.0f * shine), Color{1.0f, 1.0f, 1.0f, 0.4f});
  return canvas;
}

Canvas HatFrame() {
  Canvas canvas(128, 160);
  // Growing rounds the corners, and growths add up: the tip at y = 20 reaches 17 here and 15 in
  // the dark rim below.
  const Shape cone = Grown(Polygon({64, 20, 112, 146, 16, 146}), 3.0f);
  canvas.Fill(Grown(cone, 2.0f), Color{0.08f, 0.3f, 0.36f, 1.0f});
  canvas.Fill(cone, Color{0.2f, 0.7f, 0.76f, 1.0f});
  const Shape stripes = [](float x, float y) {
    // fmod keeps the sign of its dividend, so the 1000 keeps u from going negative left of or
    // above the canvas; it also shifts the pattern. Stripes lie where u is within 6 of 15, that is
    // 12 out of every 30.
    const float period = 30.0f, u = std::fmod(x * 0.6f + y + 1000.0f, period);
    return (std::fabs(u - period / 2.0f) - 6.0f) / 1.17f;  // 1.17: the slant's stretch
  };
  canvas.Fill(Intersection(cone, stripes), Color{1.0f, 0.86f, 0.3f, 1.0f});
  // Reaches down to y = 154 and so hides the cone's base and its rim, which end at 151.
  canvas.Fill(Capsule(20, 146, 108, 146, 8), Color{1.0f, 0.45f, 0.62f, 1.0f});
  for (int i = 0; i < 7; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / 7.0f;
    // Seven overlapping discs make a scalloped pompom. Painted after the cone, they cover its tip.
    canvas.Fill(Circle(64 + 6 * std::cos(a), 16 + 6 * std::sin(a), 6), Color{1.0f, 0.5f, 0.68f, 1.0f});
  }
  canvas.Fill(Circle(62, 14, 4), Color{1.0f, 0.8f, 0.88f, 1.0f});
  return canvas;
}

bool WriteText(const std::filesystem::path& path, const char* text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Flushing before the test brings out write errors still held in the buffer. A file that could
  // not be opened gives false as well.
  return static_cast<bool>(file.flush());
}

bool WriteFrame(const std::filesystem::path& folder, const std::string& name, const Canvas& canvas) {
  std::error_code error;
  // The error is not looked at here; without the folder the PNG cannot be written, and that
  // failure is reported.
  std::filesystem::create_directories(folder, error);
  const bool written = canvas.WritePng((folder / name).string());
  if (!written) std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
  return written;
}

std::string Numbered(const char* part, int frame, bool padded) {
  char name[64];
  // Padded names have at least three digits, as in ears_003.png; the others are like nose_1.png.
  std::snprintf(name, sizeof name, padded ? "%s_%.3d.png" : "%s_%d.png", part, frame);
  return name;
}

bool MakeDefaultPackage(const std::filesystem::path& package) {
  bool ok = true;
  // The call stands before && ok, so the remaining frames are still written after a failure and
  // each failed one gets its own message.
  for (int k = 0; k < 4; ++k) ok = WriteFrame(package / "sparkles", Numbered("sparkles", k, true), SparklesFrame(k, 4)) && ok;
  for (int k = 0; k < 6; ++k) ok = WriteFrame(package / "ears", Numbered("ears", k, true), EarsFrame(k, 6)) && ok;
  ok = WriteFrame(package / "glasses", Numbered("glasses", 0, true), GlassesFrame()) && ok;
  return WriteText(package / "params.txt", kDefaultPackageParams) && ok;
}

bool MakePartyPackage(const std::filesystem::path& package) {
  bool ok = WriteFrame(package / "frames", Numbered("hat", 0, true), HatFrame());
  // Unpadded numbers, unlike the hat's: nose_0.png and nose_1.png beside hat_000.png.
  for (int k = 0; k < 2; ++k) ok = WriteFrame(package / "frames", Numbered("nose", k, false), NoseFrame(k)) && ok;
  return WriteText(package / "params.txt", kPartyPackageParams) && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <StickerPapers folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The party package is made only if the first one succeeded, so exit code 1 can mean that it was
  // not tried.
  const bool made = MakeDefaultPackage(folder / "stpaper900224") && MakePartyPackage(folder / "stpaper_party");
  return made ? 0 : 1;
}
