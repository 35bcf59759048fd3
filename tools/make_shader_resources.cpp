// Makes the shader resources: "fairy_tale.png" and "healthy_mask_1.png" into
// the folder given first, and the identity lookup table, under the same
// name "fairy_tale.png", into the folder given second (for the tests).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/ShaderResourceImages.h"

namespace {

constexpr int kHealthyMaskSize = 256;

bool WriteInto(const std::string& folder, const char* name, const qmzres::RgbImage& image) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return qmzres::WritePngRgb(folder + "/" + name, image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <ResForShader folder> <identity table folder>\n", argv[0]);
    return 2;
  }
  const std::string resources = argv[1];
  const std::string identity = argv[2];
  const bool written = WriteInto(resources, "fairy_tale.png", qmzres::MakeFairyTaleLookupTable()) &&
                       WriteInto(resources, "healthy_mask_1.png", qmzres::MakeHealthyMask(kHealthyMaskSize)) &&
                       WriteInto(identity, "fairy_tale.png", qmzres::MakeIdentityLookupTable());
  return written ? 0 : 1;
}
