/*
 * Runs the shared face tracker on one detection image and hands its marked faces to the caller
 * with y counted from the frame's bottom. DetectAndAlignFaces updates g_faceTracks, then
 * AppendFaceResults copies landmarks, rectangles and poses out of it. The tracks persist between
 * calls, so only the copies are flipped.
 */
#include "facetrack/DetectAndAlignFaces.h"

#include "sdk/Performance.h"
#include "sdk/SdkGlobals.h"

namespace {

// A point on the top row gets the frame height, not height - 1.
void TurnYToCountFromBottom(std::vector<float>& points, int frameHeight) {
  // Coordinates alternate x, y, so the odd entries are the y values. The fraction is cut first:
  // 100.7 in a frame 480 high gives 380.
  for (size_t i = 1; i < points.size(); i += 2)
    points[i] = static_cast<float>(frameHeight - static_cast<int>(points[i]));
}

}  // namespace

// Appends one entry per marked face to each list, so lists that start at equal length stay aligned
// by index.
void AppendFaceResults(const FaceTrackList& tracks, int frameHeight, FaceValueLists* landmarks68,
                       FaceValueLists* landmarks81, FaceValueLists* poses, std::vector<FaceRect>* rects) {
  for (const auto& track : tracks) {
    // A face without landmarks of its own would hand its readers stale or
    // missing points in detection pixels.
    if (!track->WasMarked()) continue;
    landmarks68->push_back(track->landmarks68);
    TurnYToCountFromBottom(landmarks68->back(), frameHeight);
    landmarks81->push_back(track->landmarks81);
    TurnYToCountFromBottom(landmarks81->back(), frameHeight);
    FaceRect rect = track->rect;
    // Only y changes, so it still names the same edge: 100 from the top of 480 rows becomes 380
    // from the bottom.
    rect.y = frameHeight - rect.y;
    rects->push_back(rect);
    poses->push_back({static_cast<float>(track->pose[0]), static_cast<float>(track->pose[1]),
                      static_cast<float>(track->pose[2])});
  }
}

bool DetectAndAlignFaces(const ZemImgUtil::Mat* image, FaceValueLists* landmarks68, FaceValueLists* landmarks81,
                         FaceValueLists* poses, std::vector<FaceRect>* rects, float scale) {
  const float start = GetSecondsNow();
  g_faceTracker.Track(image, &g_faceTracks, scale);
  // Scale leads from detection pixels to frame pixels: 240 rows at scale 2 give a frame height of
  // 480.
  const int frameHeight = static_cast<int>(static_cast<float>(image->rows) * scale);
  AppendFaceResults(g_faceTracks, frameHeight, landmarks68, landmarks81, poses, rects);
  PrintStageTimeSince(perf::kDetection, start);
  // Tests the whole list, so rectangles the caller passed in count too.
  return !rects->empty();
}
