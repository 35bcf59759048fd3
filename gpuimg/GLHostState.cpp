/*
 * Lets the library work in a host's GL context and hand its state back. Each scope reads the state
 * with glGet when constructed and restores it when destroyed, so scopes must nest and the same
 * context must be current at both ends. ScopedHostGLState holds the wide set, through Save,
 * SetLibraryState and its destructor; the smaller scopes guard one binding around a transfer or
 * draw. One table drives the saving, setting and restoring of the pixel-store parameters.
 */
#include "gpuimg/GLHostState.h"

namespace {

GLenum BindingQueryOf(GLenum target) {
  switch (target) {
    case GL_ARRAY_BUFFER:
      return GL_ARRAY_BUFFER_BINDING;
    case GL_ELEMENT_ARRAY_BUFFER:
      return GL_ELEMENT_ARRAY_BUFFER_BINDING;
    case GL_PIXEL_PACK_BUFFER:
      return GL_PIXEL_PACK_BUFFER_BINDING;
    // Every target not listed above is taken for the unpack buffer, so a further target needs its
    // own case, or the scope would save the wrong binding.
    default:
      return GL_PIXEL_UNPACK_BUFFER_BINDING;
  }
}

}  // namespace

ScopedBufferUnbind::ScopedBufferUnbind(GLenum target) : target_(target) {
  glGetIntegerv(BindingQueryOf(target), &saved_);
  if (saved_ != 0) glBindBuffer(target_, 0);
}

ScopedBufferUnbind::~ScopedBufferUnbind() {
  // With nothing saved there is no call here, so code inside the scope must itself unbind whatever
  // it binds to the target.
  if (saved_ != 0) glBindBuffer(target_, static_cast<GLuint>(saved_));
}

ScopedDefaultVertexArray::ScopedDefaultVertexArray() {
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved_);
  if (saved_ != 0) glBindVertexArray(0);
}

ScopedDefaultVertexArray::~ScopedDefaultVertexArray() {
  if (saved_ != 0) glBindVertexArray(static_cast<GLuint>(saved_));
}

void ReadPixelsToClient(int width, int height, GLenum format, void* out) {
  ScopedBufferUnbind pack(GL_PIXEL_PACK_BUFFER);
  // At GL's default alignment of 4, a GL_RGB row of 3 pixels would take 12 bytes instead of 9 and
  // overrun a tightly sized buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, format, GL_UNSIGNED_BYTE, out);
}

namespace {

// Pack and unpack parameters with the value the library's transfers need.
struct PixelStoreParameter {
  GLenum name;
  GLint libraryValue;
};
// Position ties this table to pixelStore_: the host's value for entry i is kept in pixelStore_[i].
// A new entry needs kPixelStoreParameters raised with it.
constexpr PixelStoreParameter kPixelStore[ScopedHostGLState::kPixelStoreParameters] = {
    {GL_PACK_ALIGNMENT, 1},     {GL_PACK_ROW_LENGTH, 0},     {GL_PACK_SKIP_ROWS, 0},
    {GL_PACK_SKIP_PIXELS, 0},   {GL_PACK_IMAGE_HEIGHT, 0},   {GL_PACK_SKIP_IMAGES, 0},
    {GL_PACK_SWAP_BYTES, 0},    {GL_PACK_LSB_FIRST, 0},      {GL_UNPACK_ALIGNMENT, 1},
    {GL_UNPACK_ROW_LENGTH, 0},  {GL_UNPACK_SKIP_ROWS, 0},    {GL_UNPACK_SKIP_PIXELS, 0},
    {GL_UNPACK_IMAGE_HEIGHT, 0}, {GL_UNPACK_SKIP_IMAGES, 0}, {GL_UNPACK_SWAP_BYTES, 0},
    {GL_UNPACK_LSB_FIRST, 0},
};

void SetEnabled(GLenum capability, GLboolean on) {
  if (on)
    glEnable(capability);
  else
    glDisable(capability);
}

}  // namespace

BlendState BlendState::Current() {
  BlendState state;
  state.enabled = glIsEnabled(GL_BLEND);
  glGetIntegerv(GL_BLEND_SRC_RGB, &state.srcRgb);
  glGetIntegerv(GL_BLEND_DST_RGB, &state.dstRgb);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &state.srcAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &state.dstAlpha);
  glGetIntegerv(GL_BLEND_EQUATION_RGB, &state.equationRgb);
  glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &state.equationAlpha);
  return state;
}

void BlendState::Apply() const {
  SetEnabled(GL_BLEND, enabled);
  // Set even when blending is off, so that the factors and equations are right once it is switched
  // on again.
  glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
  glBlendEquationSeparate(equationRgb, equationAlpha);
}

ScopedHostGLState::ScopedHostGLState() {
  // Must come first, or the library's own values would be saved as the host's.
  Save();
  SetLibraryState();
}

void ScopedHostGLState::Save() {
  // Read before the loop below, which changes the active unit. The loop is needed because GL keeps
  // a separate texture binding for each unit.
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit_);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program_);
  for (int unit = 0; unit < kTextureUnits; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textures_[unit]);
  }
  cullFace_ = glIsEnabled(GL_CULL_FACE);
  depthTest_ = glIsEnabled(GL_DEPTH_TEST);
  scissorTest_ = glIsEnabled(GL_SCISSOR_TEST);
  stencilTest_ = glIsEnabled(GL_STENCIL_TEST);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask_);
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask_);
  glGetIntegerv(GL_CULL_FACE_MODE, &cullFaceMode_);
  glGetIntegerv(GL_FRONT_FACE, &frontFace_);
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc_);
  blend_ = BlendState::Current();
  for (int i = 0; i < kPixelStoreParameters; ++i) glGetIntegerv(kPixelStore[i].name, &pixelStore_[i]);
}

void ScopedHostGLState::SetLibraryState() const {
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  // The defaults of BlendState are the library's state: blending off, source times one,
  // destination times zero, added.
  BlendState().Apply();
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDepthFunc(GL_LESS);
  for (const PixelStoreParameter& parameter : kPixelStore) glPixelStorei(parameter.name, parameter.libraryValue);
  glActiveTexture(GL_TEXTURE0);
}

ScopedHostGLState::~ScopedHostGLState() {
  // A name the frame deleted meanwhile (a render target remade at a new
  // size) is not bound again: binding it would make a new, empty texture.
  for (int unit = 0; unit < kTextureUnits; ++unit) {
    const GLuint texture = static_cast<GLuint>(textures_[unit]);
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture == 0 || glIsTexture(texture) ? texture : 0);
  }
  // Comes after the loop, which leaves the last unit active.
  glActiveTexture(static_cast<GLenum>(activeUnit_));
  const GLuint program = static_cast<GLuint>(program_);
  // glUseProgram with a deleted name would raise an error and leave the library's program current,
  // so 0 is used instead.
  glUseProgram(program == 0 || glIsProgram(program) ? program : 0);
  SetEnabled(GL_CULL_FACE, cullFace_);
  SetEnabled(GL_DEPTH_TEST, depthTest_);
  SetEnabled(GL_SCISSOR_TEST, scissorTest_);
  SetEnabled(GL_STENCIL_TEST, stencilTest_);
  glDepthMask(depthMask_);
  glColorMask(colourMask_[0], colourMask_[1], colourMask_[2], colourMask_[3]);
  glCullFace(static_cast<GLenum>(cullFaceMode_));
  glFrontFace(static_cast<GLenum>(frontFace_));
  glDepthFunc(static_cast<GLenum>(depthFunc_));
  blend_.Apply();
  for (int i = 0; i < kPixelStoreParameters; ++i) glPixelStorei(kPixelStore[i].name, pixelStore_[i]);
}
