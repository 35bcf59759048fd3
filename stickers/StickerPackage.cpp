#include "stickers/StickerPackage.h"

#include <cstdio>
#include <exception>
#include <fstream>

namespace {

bool FileOpensForReading(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  return true;
}

// The integers of a list-valued key, by element count and index.
std::vector<int32_t> ReadIntegerList(const Json::Value& list) {
  std::vector<int32_t> values;
  const Json::ArrayIndex count = list.size();
  values.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) values.push_back(list[i].asInt());
  return values;
}

// A package names its frames by folder and part name; a ".." among their
// path components would reach files outside the package.
bool ClimbsOutOfPackage(const std::string& pathPart) {
  size_t start = 0;
  while (start <= pathPart.size()) {
    size_t end = pathPart.find('/', start);
    if (end == std::string::npos) end = pathPart.size();
    if (pathPart.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

void PrintKeypointLine(const std::vector<int32_t>& indices) {
  for (int32_t index : indices) std::printf("%d  ", index);
  std::printf("--------------------\n");
  std::fflush(stdout);
}

// Steps of one part: its landmark list (printed) and its frame paths. A part
// whose frames would take the package past its limit, or lie outside the
// package folder, lists none.
void ReadPackagePart(const std::string& packageFolder, const Json::Value& part, int* framesLeft,
                     StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                     StickerKeypointTable& keypointIndices) {
  const std::string name = part["name"].asString();
  const std::string folderName = part["folderName"].asString();
  const int frameNum = part["frameNum"].asInt();
  std::vector<int32_t> keypoints = ReadIntegerList(part["kpIndList"]);
  PrintKeypointLine(keypoints);
  keypointIndices[name] = std::move(keypoints);

  std::vector<std::string> paths;
  const bool staysInPackage = !ClimbsOutOfPackage(folderName) && !ClimbsOutOfPackage(name);
  if (staysInPackage && frameNum > 0 && frameNum <= *framesLeft) {
    *framesLeft -= frameNum;
    paths.reserve(static_cast<size_t>(frameNum));
    for (int k = 0; k < frameNum; ++k) paths.push_back(StickerFramePath(packageFolder, folderName, name, k));
  }
  framePaths[name] = std::move(paths);
  frameIndex[name] = 0;
}

}  // namespace

void ClearStickerData(StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                      StickerKeypointTable& keypointIndices) {
  frameIndex.clear();
  framePaths.clear();
  keypointIndices.clear();
}

std::string StickerFramePath(const std::string& packageFolder, const std::string& folderName,
                             const std::string& name, int frame) {
  const std::string stem = packageFolder + "/" + folderName + "/" + name + "_";
  char number[16];
  std::snprintf(number, sizeof number, "%.3d.png", frame);
  if (FileOpensForReading(stem + number)) return stem + number;
  std::snprintf(number, sizeof number, "%d.png", frame);
  return stem + number;
}

bool ReadStickerPackage(const std::string& packageFolder, const std::string& configPath, Json::Value& config,
                        StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                        StickerKeypointTable& keypointIndices) {
  std::ifstream file(configPath, std::ios::binary);
  if (!file.is_open()) return false;
  // JsonCpp reports type errors (and nesting past its limit) by throwing;
  // none of that may leave a frame call.
  try {
    Json::Reader reader;
    if (!reader.parse(file, config, false)) return false;
    file.close();
    const Json::Value& root = config;  // reads only: no member gets added
    root["kpNum"].asInt();
    root["partNum"].asInt();
    const Json::Value& parts = root["parts"];
    const Json::ArrayIndex count = parts.size();
    int framesLeft = kMaxStickerPackageFrames;
    for (Json::ArrayIndex i = 0; i < count; ++i)
      ReadPackagePart(packageFolder, parts[i], &framesLeft, frameIndex, framePaths, keypointIndices);
    return true;
  } catch (const std::exception&) {
    ClearStickerData(frameIndex, framePaths, keypointIndices);
    return false;
  }
}

namespace {

// The values every use of a part needs; throws when one cannot be read.
void ReadPartBasics(const Json::Value& part, StickerPart* out) {
  out->name = part["name"].asString();
  out->background = part["background"].asBool();
  out->fixed = part["fixed"].asBool();
  out->frameNum = part["frameNum"].asInt();
  out->frameDuration = part["frameDuration"].asInt();
  out->width = part["width"].asInt();
  out->height = part["height"].asInt();
}

void ReadPartPlacement(const Json::Value& part, StickerPart* out) {
  out->kpUseList = part["kpUseList"].asBool();
  out->kpStInd = part["kpStInd"].asInt();
  out->kpEndInd = part["kpEndInd"].asInt();
  out->xScaleBBX = part["xScaleBBX"].asFloat();
  out->yScaleBBX = part["yScaleBBX"].asFloat();
  out->xOffsetBBX = part["xOffsetBBX"].asFloat();
  out->yOffsetBBX = part["yOffsetBBX"].asFloat();
  out->fixCenter = !part["fixCenter"].isNull();
  if (out->fixCenter) out->fixCenterIndexList = ReadIntegerList(part["fixCenterIndexList"]);
}

}  // namespace

bool ReadStickerParts(const Json::Value& config, std::vector<StickerPart>* parts) {
  parts->clear();
  try {
    config["name"].asString();
    config["kpNum"].asInt();
    config["partNum"].asInt();
    config["rotCenterIndex"].asInt();
    const Json::Value& list = config["parts"];
    const Json::ArrayIndex count = list.size();
    for (Json::ArrayIndex i = 0; i < count; ++i) {
      const Json::Value& part = list[i];
      StickerPart read;
      try {
        ReadPartBasics(part, &read);
      } catch (const std::exception&) {
        continue;
      }
      try {
        ReadPartPlacement(part, &read);
        read.placeable = true;
      } catch (const std::exception&) {
        read.placeable = false;
      }
      parts->push_back(std::move(read));
    }
    return true;
  } catch (const std::exception&) {
    parts->clear();
    return false;
  }
}
