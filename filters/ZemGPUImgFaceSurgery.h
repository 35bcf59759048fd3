// Face shape of one face in one pass: the sampling position of every output
// pixel is pulled towards each eye's centre (bigger eyes) and pushed away
// from the opposite side of the jaw around eight contour points (slimmer
// chin). Positions and lengths are in the rendered frame's pixels, x from the
// left and y from the bottom, as the landmark lists give them.
#pragma once
#include <string>
#include <vector>

#include "filters/EdgeClampSampler.h"
#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgFaceSurgery : public ZemGPUImgBaseFilter {
 public:
  ZemGPUImgFaceSurgery();
  ~ZemGPUImgFaceSurgery();

  void ReleaseGLResources() override;
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Runs the whole warp only over the box of pixels the eye circles reach,
  // the contour warps alone over the rest of the contour circles' box, and
  // copies the input elsewhere: the same bytes as the whole warp everywhere,
  // at a fraction of the cost.
  void DrawQuad() override;

  // Centre and half diagonal of the bounding box of landmarks first..last
  // (both included) of a flat x, y list, each coordinate truncated towards
  // zero first. The list must hold last + 1 points (std::out_of_range).
  static void MeasureLandmarkRange(const std::vector<float>& points, int first, int last, float* radius,
                                   float* centreX, float* centreY);
  // Sets contour pairs 0 to 3, their displacements, arraySize and
  // radiusForChin from a 68-point list, with the current thinChinFactor. A
  // list holding a point that is not finite leaves the next draws a copy
  // until a finite list is measured.
  void MeasureJaw(const std::vector<float>& points);

  static constexpr int kMaxContourPointCount = 8;

  // Pixels x0 <= x < x1, y0 <= y < y1 of the frame.
  struct PixelBox {
    int x0, y0, x1, y1;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Contains(const PixelBox& other) const {
      return x0 <= other.x0 && y0 <= other.y0 && x1 >= other.x1 && y1 >= other.y1;
    }
  };
  // RenderToTexture onto a target that already holds the input everywhere
  // outside `stale` (when the input was drawn from this target's content):
  // the plain copy then covers only `stale`. A null box copies everywhere.
  // A texture `alsoCopyInto` of the frame's size (0 for none) receives the
  // same plain copy in the same draws, where the host state lets every
  // fragment through.
  int RenderOverStale(GLuint input, int* outTexture, int width, int height, const PixelBox* stale,
                      GLuint alsoCopyInto = 0);
  // The box of pixels the last draw may have changed: the whole frame unless
  // it warped by regions.
  PixelBox changedBox{0, 0, 0, 0};
  // The last RenderOverStale copied into alsoCopyInto too, which then holds
  // this warp's result everywhere outside changedBox.
  bool copiedAlsoInto = false;

  std::string filterFragmentShaderSource;
  GLint scaleRatioUniformLocation = -1;
  GLint radiusUniformLocation = -1;
  GLint leftEyeCenterPositionUniformLocation = -1;
  GLint rightEyeCenterPositionUniformLocation = -1;
  GLint aspectRatioUniformLocation = -1;
  float scaleRatio;  // eye magnification exponent
  float radius;      // eye radius
  float leftEyeCenterPosition[2];
  float rightEyeCenterPosition[2];
  // Contour pair i is left point i with right point i; deltaArray[i] is the
  // displacement of both.
  float leftContourPoints[2 * kMaxContourPointCount];
  float rightContourPoints[2 * kMaxContourPointCount];
  float deltaArray[kMaxContourPointCount];
  int arraySize;        // contour pairs the shader reads
  float radiusForChin;  // reach of every contour point
  GLint leftContourPointsUniformLocation = -1;
  GLint rightContourPointsUniformLocation = -1;
  GLint deltaArrayUniformLocation = -1;
  GLint arraySizeUniformLocation = -1;
  GLint radiusForChinUniformLocation = -1;
  float thinChinFactor;  // jaw range radius to displacement
  // Faces measured by MeasureJaw use four contour pairs. A software
  // rasteriser pays for masked-off loop iterations too, so while arraySize
  // is at most 4 the program is built from this text, whose loop covers four
  // pairs; the program changes when arraySize crosses 4.
  std::string fourPairFragmentShaderSource;
  int programContourPairs = 0;  // pairs the loop of the current program covers
  ZemGPUImgBaseFilter withoutEyesWarp;  // the four-pair warp without the eye warps
  ZemGPUImgBaseFilter copyFilter;       // plain pass-through where no circle reaches
  EdgeClampSampler inputClamp;          // the input's wrapping while the warp draws
  bool bLandmarksAreFinite = true;      // of the list MeasureJaw saw last

 private:
  using WarpUniformLocations = GLint[10];
  // Sets the warp's uniforms of the current program for the current viewport.
  void UploadWarpUniforms(const WarpUniformLocations& at) const;
  // Every warp parameter and the last measured list are finite numbers.
  bool WarpIsFinite() const;
  // The plain copy into each box, into alsoCopyInto_ as well where it can.
  void CopyInEach(const std::vector<PixelBox>& boxes, const GLint viewport[4]);
  bool BindCopyTargets();
  const PixelBox* copyOnlyWithin_ = nullptr;  // set by RenderOverStale
  GLuint alsoCopyInto_ = 0;                   // set by RenderOverStale
  GLuint copyTargets_ = 0;                    // framebuffer of the copy into both
};
