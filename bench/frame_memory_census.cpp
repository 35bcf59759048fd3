// Where the full default frame's resident memory goes: the process's VmRSS
// after each step of a host's set-up and after the first frames, then every
// texture and renderbuffer level the library has defined and not deleted,
// with its size, bytes and the object that holds it, and the road's
// frame-sized host buffers.
//
//   frame_memory_census [width height]
//
// The GL calls that define and delete storage are wrapped here: this program
// defines the core entry points itself (the dynamic linker binds the
// library's calls to them) and swaps GLEW's pointers for the later ones.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "gpuimg/PngLoader.h"
#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

namespace {

// The last known definition of one live GL name: its size, the internal format it was asked for,
// and an estimate of its bytes.
struct Storage {
  int width = 0, height = 0;
  GLenum format = 0;
  long bytes = 0;
};

// Keyed by GL name. Defining a name again overwrites its entry, so a target that is resized counts
// once, at its latest size.
std::map<GLuint, Storage> g_textures;
std::map<GLuint, Storage> g_renderbuffers;

// Returning long keeps the callers' products in long, since they multiply from the left: GL_RGBA
// at 1280 x 720 gives 4 * 1280 * 720 = 3,686,400 bytes, about 3.52 MB. A format not listed counts
// as one byte per texel.
long BytesPerTexel(GLenum format) {
  switch (format) {
    case GL_RGB:
    case GL_RGBA:
    case GL_RGBA8:
    case GL_DEPTH24_STENCIL8:
    case GL_DEPTH_COMPONENT24:
    case GL_DEPTH_COMPONENT32:
      return 4;  // llvmpipe keeps RGB as 4-byte texels
    case GL_DEPTH_COMPONENT16:
      return 2;
    default:
      return 1;
  }
}

// glTexImage2D takes no texture name and acts on the binding of the active unit, so the name has
// to be asked of GL.
GLuint BoundTexture() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return static_cast<GLuint>(name);
}

template <typename Function>
Function Next(const char* symbol) {
  // RTLD_NEXT searches the libraries after this program. Calling the function by its plain name
  // would reach the wrapper defined here again and recurse without end.
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

// Null until WrapGlewEntryPoints fills them, which it does before it puts the wrappers in place.
PFNGLRENDERBUFFERSTORAGEPROC g_realRenderbufferStorage = nullptr;
PFNGLDELETERENDERBUFFERSPROC g_realDeleteRenderbuffers = nullptr;

// The storage belongs to whichever renderbuffer is bound. The real call leaves that binding as it
// is, so the name can be read afterwards.
void GLAPIENTRY CountedRenderbufferStorage(GLenum target, GLenum format, GLsizei width, GLsizei height) {
  g_realRenderbufferStorage(target, format, width, height);
  GLint name = 0;
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
  g_renderbuffers[static_cast<GLuint>(name)] = {width, height, format, BytesPerTexel(format) * width * height};
}

void GLAPIENTRY CountedDeleteRenderbuffers(GLsizei count, const GLuint* names) {
  // Erasing a name that has no entry does nothing, so zeros and renderbuffers that were not
  // recorded are harmless here.
  for (GLsizei i = 0; i < count; ++i) g_renderbuffers.erase(names[i]);
  g_realDeleteRenderbuffers(count, names);
}

// GLEW must have loaded its pointers before this runs, so main calls it once the context is up.
// Renderbuffer storage defined earlier is not recorded.
void WrapGlewEntryPoints() {
  // A second run would save the wrappers as the real functions, and each would then call itself.
  if (glRenderbufferStorage == CountedRenderbufferStorage) return;
  g_realRenderbufferStorage = glRenderbufferStorage;
  g_realDeleteRenderbuffers = glDeleteRenderbuffers;
  glRenderbufferStorage = CountedRenderbufferStorage;
  glDeleteRenderbuffers = CountedDeleteRenderbuffers;
}

}  // namespace

extern "C" {

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  // Looked up once, on the first call, and kept for later ones.
  static const auto real = Next<decltype(&glTexImage2D)>("glTexImage2D");
  real(target, level, internalFormat, width, height, border, format, type, pixels);
  // Smaller mipmap levels and other targets such as cube faces are passed on but not recorded. A
  // null pixels pointer still counts, because storage is defined either way.
  if (target == GL_TEXTURE_2D && level == 0)
    g_textures[BoundTexture()] = {width, height, static_cast<GLenum>(internalFormat),
                                  BytesPerTexel(static_cast<GLenum>(internalFormat)) * width * height};
}

void glDeleteTextures(GLsizei count, const GLuint* names) {
  static const auto real = Next<decltype(&glDeleteTextures)>("glDeleteTextures");
  // GL may hand a deleted name out again, so the old entry must not outlive it.
  for (GLsizei i = 0; i < count; ++i) g_textures.erase(names[i]);
  real(count, names);
}

}  // extern "C"

namespace {

// Every filter object's colour texture and depth buffer, by the name of the
// object that holds it.
struct Holder {
  std::string name;
  // Not owned: it points into one of the library's global objects.
  const GPUImgFrameBuffer* target;
};

// The list holds pointers to the targets, not their GL names, so a lookup sees the names in use at
// that moment. A target missing from this list is reported as "?".
std::vector<Holder> Holders() {
  ZemGPUImgSkinBeautifyFilter& chain = g_skinBeautifyFilter;
  return {{"g_detectionFrameBuffer", &g_detectionFrameBuffer},
          {"g_targetFrameBuffer", &g_targetFrameBuffer},
          {"g_displayFilter", &g_displayFilter.frameBuffer},
          {"g_inputFlipFilter", &g_inputFlipFilter.frameBuffer},
          {"g_resultFilter", &g_resultFilter.frameBuffer},
          {"g_verticalFlipFilter", &g_verticalFlipFilter.frameBuffer},
          {"skin chain: blend", &chain.frameBuffer},
          {"skin chain: lightingFilter", &chain.lightingFilter.frameBuffer},
          {"skin chain: skinDetectFilter", &chain.skinDetectFilter.frameBuffer},
          {"skin chain: maskGaussFilterX", &chain.maskGaussFilterX.frameBuffer},
          {"skin chain: maskGaussFilterY", &chain.maskGaussFilterY.frameBuffer},
          {"skin chain: fairytaleFilter", &chain.fairytaleFilter.frameBuffer},
          {"skin chain: bilateralFilterX", &chain.bilateralFilterX.frameBuffer},
          {"skin chain: bilateralFilterY", &chain.bilateralFilterY.frameBuffer},
          {"g_coolFilter", &g_coolFilter.frameBuffer},
          {"g_faceSurgeryFilters[0]", &g_faceSurgeryFilters[0].frameBuffer},
          {"g_faceSurgeryFilters[1]", &g_faceSurgeryFilters[1].frameBuffer},
          {"g_stickerPaperFilter", &g_stickerPaperFilter.frameBuffer}};
}

std::string TextureHolder(GLuint name) {
  // The upload texture is held as a bare name and not in a frame buffer, so the list below cannot
  // find it.
  if (name == g_inputImageTexture) return "g_inputImageTexture (upload)";
  for (const Holder& holder : Holders())
    if (holder.target->colorTexture == name) return holder.name;
  return "?";
}

std::string RenderbufferHolder(GLuint name) {
  for (const Holder& holder : Holders())
    if (holder.target->depthRenderbuffer == name) return holder.name + " depth";
  return "?";
}

void PrintStorage(const char* kind, const std::map<GLuint, Storage>& live, std::string (*holder)(GLuint),
                  long minimumBytes, long& total) {
  long small = 0, smallCount = 0;
  for (const auto& [name, storage] : live) {
    // Small entries count too, and total is not reset here, so one variable can gather textures
    // and renderbuffers over two calls.
    total += storage.bytes;
    // At 1280 x 720 main passes 368,640 bytes: a 426 x 240 RGBA level (408,960) gets its own line,
    // a 256 x 256 one (262,144) joins the sum.
    if (storage.bytes < minimumBytes) {
      small += storage.bytes;
      ++smallCount;
      continue;
    }
    std::fprintf(stderr, "  %-13s %4u %5d x %-5d 0x%04x %8.2f MB  %s\n", kind, name, storage.width, storage.height,
                 storage.format, storage.bytes / 1048576.0, holder(name).c_str());
  }
  std::fprintf(stderr, "  %-13s %ld smaller ones, %.2f MB\n", kind, smallCount, small / 1048576.0);
}

// Resident kB by mapping: each file's mappings together, anonymous memory
// (the heap's mmapped blocks, thread stacks, JIT code) as one.
std::map<std::string, long> ResidentByMapping() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, long> residentKb;
  std::string line, mapping;
  while (std::getline(smaps, line)) {
    if (line.rfind("Rss:", 0) == 0) {
      // An Rss line belongs to the mapping head read last. Adding gathers the several mappings of
      // one file, and atol skips the padding and stops before "kB".
      residentKb[mapping] += std::atol(line.c_str() + 4);
      continue;
    }
    const size_t space = line.find(' ');
    // A head starts with an address range, as in "7f00-7f10 r-xp", so its dash comes before the
    // first space. In "Size: 4 kB" no dash does, and npos compares greater than any position.
    if (space == std::string::npos || line.find('-') > space) continue;  // a field line, not a mapping's head
    const size_t path = line.find_first_of("/[", space);
    mapping = path == std::string::npos ? "anonymous" : line.substr(path);
  }
  return residentKb;
}

void PrintResidentByMapping() {
  // Sorted from largest to smallest. A multimap keeps mappings of equal size, where a map would
  // drop all but one.
  std::multimap<long, std::string, std::greater<long>> largest;
  for (const auto& [name, kb] : ResidentByMapping()) largest.emplace(kb, name);
  std::fprintf(stderr, "resident memory by mapping (over 1 MB):\n");
  for (const auto& [kb, name] : largest)
    if (kb > 1024) std::fprintf(stderr, "  %7.1f MB  %s\n", kb / 1024.0, name.c_str());
}

// The process's resident memory after a step, and its largest parts.
void PrintStep(const char* step, long& previous) {
  const long now = bench::StatusKb("VmRSS:");
  // Not const, because operator[] below adds a zero for a missing key: a library that is not
  // mapped under exactly that path prints as 0.0.
  std::map<std::string, long> parts = ResidentByMapping();
  std::fprintf(stderr,
               "  %-31s VmRSS %6.1f MB (%+5.1f), VmHWM %6.1f; heap %5.1f, anonymous %5.1f, libLLVM %4.1f, "
               "swrast %4.1f\n",
               step, now / 1024.0, (now - previous) / 1024.0, bench::StatusKb("VmHWM:") / 1024.0,
               parts["[heap]"] / 1024.0, parts["anonymous"] / 1024.0,
               parts["/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1"] / 1024.0,
               parts["/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"] / 1024.0);
  // The next step's difference is measured from here. The first step starts from 0 and so shows
  // its whole size as growth.
  previous = now;
}

}  // namespace

int main(int argc, char** argv) {
  // Width and height are taken together; a single argument is ignored and both defaults stay.
  const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
  const int height = argc > 2 ? std::atoi(argv[2]) : 720;
  ZemImgUtil::Mat photo;
  LoadPngToMat(&photo, QMZ_DEMO_PHOTO);
  const std::vector<uint8_t> rgb = bench::TiledPhoto(photo.data, photo.cols, photo.rows, width, height);
  std::vector<uint8_t> out(rgb.size());

  long previous = 0;
  std::fprintf(stderr, "full default frame at %dx%d\n", width, height);
  // The photo, the tiled frame and the output buffer are already allocated, so they fall into this
  // baseline and not into a later step.
  PrintStep("start", previous);
  QMZARSDKSetRootDirectory(QMZ_DEMO_ROOT);
  QMZARSDKInitOpenglEnvironment(width, height);
  WrapGlewEntryPoints();
  PrintStep("context (no set-up warm-up yet)", previous);
  QMZARSDKInitialization("", "", "");
  PrintStep("models loaded, passes warmed", previous);
  QMZARSDKSetOptimizationMode(0);
  QMZARSDKSetBigEyeParam(50);
  QMZARSDKSetThinChinParam(40);
  QMZARSDKSetShowStickerPapers(true);
  QMZARSDKChangeFilter("filter_cool");
  QMZARSDKRenderImage(rgb.data(), width, height, out.data());
  PrintStep("first frame", previous);
  // Nine more frames after the first make ten, which separates what the first frame allocates from
  // what later ones still add.
  for (int i = 0; i < 9; ++i) QMZARSDKRenderImage(rgb.data(), width, height, out.data());
  PrintStep("ten frames", previous);

  // 4L makes the whole product long.
  const long frameBytes = 4L * width * height;
  long total = 0;
  std::fprintf(stderr, "GL storage alive (frame-sized and larger than a tenth of a frame listed):\n");
  PrintStorage("texture", g_textures, TextureHolder, frameBytes / 10, total);
  PrintStorage("renderbuffer", g_renderbuffers, RenderbufferHolder, frameBytes / 10, total);
  std::fprintf(stderr, "  GL storage total %.2f MB (a frame's RGBA is %.2f MB); the window's pbuffer comes beside\n",
               total / 1048576.0, frameBytes / 1048576.0);
  // Capacity and not size, since a vector holds on to its reserved memory even when fewer bytes
  // are in use.
  std::fprintf(stderr, "host buffers: g_hostFrameCopy %.2f MB, g_frameRowsRgba %.2f MB (capacity)\n",
               g_hostFrameCopy.dataSize / 1048576.0, g_frameRowsRgba.capacity() / 1048576.0);
  std::fprintf(stderr, "last result texture %d\n", g_lastResultTexture);
  PrintResidentByMapping();
  // Clean-up comes last because the report above reads the library's globals and the records of
  // storage still alive.
  QMZARSDKCleanUP();
  return 0;
}
