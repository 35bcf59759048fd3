#include "facetrack/HeadPose.h"

#include <algorithm>

#include "facetrack/FaceTracker.h"

const int g_poseLandmarkIndices[7] = {36, 39, 42, 45, 30, 48, 54};

const float g_poseRegressionTable[45] = {
    0.139791f, 27.4028f,   7.02636f,   // x of point 36
    -2.48207f, 9.59384f,   6.03758f,   // x of point 39
    1.27402f,  10.4795f,   6.20801f,   // x of point 42
    1.17406f,  29.1886f,   1.67768f,   // x of point 45
    0.306761f, -103.832f,  5.66238f,   // x of point 30
    4.78663f,  17.8726f,   -15.3623f,  // x of point 48
    -5.20016f, 9.29488f,   -11.2495f,  // x of point 54
    -25.1704f, 10.8649f,   -29.4877f,  // y of point 36
    -5.62572f, 9.0871f,    -12.0982f,  // y of point 39
    -5.19707f, -8.25251f,  13.3965f,   // y of point 42
    -23.6643f, -13.1348f,  29.4322f,   // y of point 45
    67.239f,   0.666896f,  1.84304f,   // y of point 30
    -2.83223f, 4.56333f,   -15.885f,   // y of point 48
    -4.74948f, -3.79454f,  12.7986f,   // y of point 54
    -16.1f,    1.47175f,   4.03941f,   // constant
};

namespace {

const float* FloatsOf(const ZemImgUtil::Mat& m) { return reinterpret_cast<const float*>(m.data); }
float* FloatsOf(ZemImgUtil::Mat* m) { return reinterpret_cast<float*>(m->data); }

}  // namespace

void MatMultiply(const ZemImgUtil::Mat& a, const ZemImgUtil::Mat& b, ZemImgUtil::Mat* result) {
  result->Create(a.rows, b.cols, std::max(a.type, b.type));
  const float* left = FloatsOf(a);
  const float* right = FloatsOf(b);
  float* out = FloatsOf(result);
  for (int i = 0; i < a.rows; ++i)
    for (int j = 0; j < b.cols; ++j) {
      float sum = 0.0f;
      for (int m = 0; m < a.cols; ++m) sum += left[i * a.cols + m] * right[m * b.cols + j];
      out[i * b.cols + j] = sum;
    }
}

void FaceTracker::EstimateHeadPose(const std::vector<float>& landmarks68, double pose[3]) const {
  if (landmarks68.empty()) return;
  float xs[7], ys[7];
  float sumX = 0.0f, sumY = 0.0f, minY = 1e10f, maxY = 0.0f;
  for (int j = 0; j < 7; ++j) {
    const int k = poseLandmarkIndices[j];
    xs[j] = landmarks68[2 * k];
    ys[j] = landmarks68[2 * k + 1];
    sumX += xs[j];
    sumY += ys[j];
    if (ys[j] < minY) minY = ys[j];
    if (ys[j] > maxY) maxY = ys[j];
  }
  const float range = maxY - minY;
  // Seven points at one height give no scale to normalise by: a level pose.
  if (range == 0.0f) {
    pose[0] = pose[1] = pose[2] = 0.0;
    return;
  }
  const float meanX = sumX / 7.0f, meanY = sumY / 7.0f;
  ZemImgUtil::Mat features;
  features.Create(1, 15, 4);
  float* f = FloatsOf(&features);
  for (int j = 0; j < 7; ++j) {
    f[j] = (xs[j] - meanX) / range;
    f[7 + j] = (ys[j] - meanY) / range;
  }
  f[14] = 1.0f;
  ZemImgUtil::Mat angles;
  MatMultiply(features, poseRegression, &angles);
  for (int i = 0; i < 3; ++i) pose[i] = static_cast<double>(FloatsOf(angles)[i]);
}
