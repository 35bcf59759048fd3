// One pass of the separable edge-preserving smoothing: each pixel becomes a
// mean of its neighbours along one axis, weighted by distance and, far more,
// by colour likeness. The level picks the kernel radius; each radius has an
// unrolled program of its own, with fall-backs when one cannot be built.
#pragma once
#include <string>

#include "gpuimg/ZemGPUImgBaseFilter.h"

class ZemGPUImgBilateral1DFilter : public ZemGPUImgBaseFilter {
 public:
  static constexpr int kVariantCount = 5;
  static constexpr int kSpaceTableSize = 19;
  static constexpr int kColorTableSize = 256;

  ZemGPUImgBilateral1DFilter();
  ~ZemGPUImgBilateral1DFilter();

  void ReleaseGLResources() override;
  // The generic loop program's inputs.
  void SetShaderParams(GLuint inputTexture, bool isRGBOrBGR) override;
  // Draws with the variant of the current level, or the generic program once
  // the variants are off.
  void DrawQuad() override;
  // Slot 4: the table-driven program's inputs.
  virtual void SetShaderParamsTable(GLuint inputTexture, bool isRGBOrBGR);

  // Makes sure the variant of the current level's band exists, lowering the
  // level band by band while variants fail to build; 0 when none builds.
  GLuint ChooseProgram();
  void DrawWithVariantProgram(GLuint variantProgram, GLuint texture, bool isRGBOrBGR);

  // Kernel radius of the variant drawn at level f: 1, 3, 5, 7 or 9.
  static int VariantRadiusForLevel(float f);

  std::string filterFragmentShaderSource;
  std::string tableFragmentShaderSource;
  float spaceSigma;
  float colorSigma;
  float spaceGaussTable[kSpaceTableSize];
  int spaceGaussCount;
  int colorGaussCount;
  float colorGaussTable[kColorTableSize];
  GLint gaussNumArraySpaceUniformLocation = -1;
  GLint gaussKenelUsedNumSpaceUniformLocation = -1;
  GLint gaussNumArrayColorUniformLocation = -1;
  // Unrolled texts of kernel radius 9, 7, 5, 3 and 1, in this order.
  std::string variantFragmentShaderSources[kVariantCount];
  bool bUseVariantPrograms;
  // true: taps along x; false: along y. Written by the owner before a pass.
  bool bVerticalOrHorizonal;
  // Smoothing level 0 to 100; written by the owner, lowered by the filter
  // when the variant of its band cannot be built.
  float distanceNormalizationFactor;
  GLint bVerticalOrHorizonalUniformLocation = -1;
  GLint distanceNormalizationFactorUniformLocation = -1;
  GLint texelWidthOffsetUniformLocation = -1;
  GLint texelHeightOffsetUniformLocation = -1;
  GLuint variantPrograms[kVariantCount];

 private:
  void BuildGaussTables();
  void DeleteVariantPrograms();
  // Looks up and sets the direction, level and texel-offset uniforms of the
  // current program.
  void SetSmoothingUniforms(GLuint currentProgram);
};
