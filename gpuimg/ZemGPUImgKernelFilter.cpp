/*
 * Convolves the input in one fragment pass whose text is generated for a kernel size and row
 * direction. The constructor fixes that text and starts from the identity; SetKernel changes only
 * the CPU copy of the weights. SetShaderParams uploads that copy on each call, so new weights need
 * no program rebuild.
 */
#include "gpuimg/ZemGPUImgKernelFilter.h"

#include <algorithm>
#include <iterator>

namespace {

// Preceded by the definitions of KERNEL_SIZE and ROW_STEP: kernel row r lies
// ROW_STEP * (r - KERNEL_SIZE / 2) texels from the centre in t, column c
// lies c - KERNEL_SIZE / 2 texels from it in s.
const char* const kKernelFragmentShader = R"(
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform float texelWidthOffset;
uniform float texelHeightOffset;
uniform bool isRGBOrBGR;
uniform float template_array[KERNEL_SIZE * KERNEL_SIZE];
void main()
{
    vec2 texel = vec2(texelWidthOffset, texelHeightOffset);
    vec4 sum = vec4(0.0);
    for (int r = 0; r < KERNEL_SIZE; ++r) {
        for (int c = 0; c < KERNEL_SIZE; ++c) {
            vec2 offset = vec2(float(c - KERNEL_SIZE / 2), float(ROW_STEP * (r - KERNEL_SIZE / 2))) * texel;
            sum += texture2D(inputImageTexture, textureCoordinate + offset) * template_array[KERNEL_SIZE * r + c];
        }
    }
    if (isRGBOrBGR)
        gl_FragColor = sum;
    else
        gl_FragColor = sum.bgra;
}
)";

// The defines come first because the text sizes its array and loops with them. With size 3 and
// rowStep -1, row 0 reads at t + 1 texel.
std::string KernelFragmentShader(int size, int rowStep) {
  return "#define KERNEL_SIZE " + std::to_string(size) + "\n#define ROW_STEP " + std::to_string(rowStep) + "\n" +
         kKernelFragmentShader;
}

}  // namespace

template <int Size>
ZemGPUImgKernelFilter<Size>::ZemGPUImgKernelFilter(int rowStep)
    : filterFragmentShaderSource(KernelFragmentShader(Size, rowStep)) {
  SetIdentityKernel();
}

template <int Size>
void ZemGPUImgKernelFilter<Size>::SetKernel(const float (&weights)[kWeightCount]) {
  std::copy(std::begin(weights), std::end(weights), templateArray);
}

template <int Size>
void ZemGPUImgKernelFilter<Size>::SetIdentityKernel() {
  std::fill(std::begin(templateArray), std::end(templateArray), 0.0f);
  // The centre weight: index 4 (row 1, column 1) for size 3, 12 for size 5.
  templateArray[kWeightCount / 2] = 1.0f;
}

template <int Size>
void ZemGPUImgKernelFilter<Size>::SetShaderParams(GLuint texture, bool isRGBOrBGR) {
  // Must come first: the uniform calls below act on the current program.
  InitProgram(vertexShaderSource, filterFragmentShaderSource);
  templateArrayUniformLocation = UniformLocation("template_array");
  SetTexelOffsetUniforms(texelWidthOffsetUniformLocation, texelHeightOffsetUniformLocation);
  glUniform1fv(templateArrayUniformLocation, kWeightCount, templateArray);
  BindInputTexture(texture, isRGBOrBGR);
}

// The template bodies are visible only here, so another size needs its own instantiation.
template class ZemGPUImgKernelFilter<3>;
template class ZemGPUImgKernelFilter<5>;
