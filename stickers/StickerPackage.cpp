#include "stickers/StickerPackage.h"

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/FileSystem.h"

namespace {

// A FIFO among the frames would hold up the frame call: only regular files
// count as opening.
bool FileOpensForReading(const std::string& path) {
  const qmzplat::FileHandle file = qmzplat::OpenRegularFileForReading(path.c_str());
  qmzplat::CloseFile(file);
  return file != qmzplat::kNoFile;
}

// The whole file when it is a regular file of at most kMaxStickerConfigBytes.
bool ReadConfigText(const std::string& path, std::string* text) {
  const qmzplat::FileHandle file = qmzplat::OpenRegularFileForReading(path.c_str());
  if (file == qmzplat::kNoFile) return false;
  // One byte more than the limit tells a file that is too large.
  text->resize(kMaxStickerConfigBytes + 1);
  const size_t got = qmzplat::ReadFile(file, &(*text)[0], text->size());
  qmzplat::CloseFile(file);
  if (got > kMaxStickerConfigBytes) {
    std::fprintf(stderr, "error: \"%s\" is larger than %zu bytes; the sticker package is not loaded!\n",
                 path.c_str(), kMaxStickerConfigBytes);
    return false;
  }
  text->resize(got);
  return true;
}

Json::ArrayIndex CutCount(Json::ArrayIndex count, unsigned limit) { return std::min<Json::ArrayIndex>(count, limit); }

// The integers of a list-valued key, by element count and index, up to the
// list limit.
std::vector<int32_t> ReadIntegerList(const Json::Value& list) {
  std::vector<int32_t> values;
  const Json::ArrayIndex count = CutCount(list.size(), kMaxStickerListEntries);
  values.reserve(count);
  for (Json::ArrayIndex i = 0; i < count; ++i) values.push_back(list[i].asInt());
  return values;
}

void ReportCutList(const Json::Value& part, const char* key, Json::ArrayIndex partIndex) {
  const Json::ArrayIndex count = part[key].size();
  if (count > kMaxStickerListEntries)
    std::fprintf(stderr, "warning: \"%s\" of sticker part %u holds %u entries; only the first %u are used\n", key,
                 partIndex, count, kMaxStickerListEntries);
}

// The canonical path, or empty when it does not resolve (a missing file).
std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// Whether a frame path that resolves lands inside the package folder, whose
// resolved form is packageRoot. A missing frame is not drawn anyway.
bool ResolvesInsidePackage(const std::string& path, const std::string& packageRoot) {
  const std::string resolved = ResolvedPath(path);
  if (resolved.empty()) return true;
  return !packageRoot.empty() && resolved.size() > packageRoot.size() &&
         resolved.compare(0, packageRoot.size(), packageRoot) == 0 && resolved[packageRoot.size()] == '/';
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

// The frame paths of a part; none when one of them resolves outside the
// package (a link out of it).
std::vector<std::string> ListFrames(const std::string& packageFolder, const std::string& packageRoot,
                                    const std::string& folderName, const std::string& name, int frameNum) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(frameNum));
  for (int k = 0; k < frameNum; ++k) {
    paths.push_back(StickerFramePath(packageFolder, folderName, name, k));
    if (!ResolvesInsidePackage(paths.back(), packageRoot)) {
      std::fprintf(stderr, "error: \"%s\" lies outside its sticker package!\n", paths.back().c_str());
      return {};
    }
  }
  return paths;
}

// Steps of one part: its landmark list (printed) and its frame paths. A part
// whose frames would take the package past its limit, or lie outside the
// package folder, lists none.
void ReadPackagePart(const std::string& packageFolder, const std::string& packageRoot, const Json::Value& part,
                     Json::ArrayIndex partIndex, int* framesLeft, StickerFrameIndexTable& frameIndex,
                     StickerFramePathTable& framePaths, StickerKeypointTable& keypointIndices) {
  const std::string name = part["name"].asString();
  const std::string folderName = part["folderName"].asString();
  const int frameNum = part["frameNum"].asInt();
  ReportCutList(part, "kpIndList", partIndex);
  ReportCutList(part, "fixCenterIndexList", partIndex);
  std::vector<int32_t> keypoints = ReadIntegerList(part["kpIndList"]);
  PrintKeypointLine(keypoints);
  keypointIndices[name] = std::move(keypoints);

  std::vector<std::string> paths;
  const bool staysInPackage = !ClimbsOutOfPackage(folderName) && !ClimbsOutOfPackage(name);
  if (staysInPackage && frameNum > 0 && frameNum <= *framesLeft) {
    *framesLeft -= frameNum;
    paths = ListFrames(packageFolder, packageRoot, folderName, name, frameNum);
  }
  framePaths[name] = std::move(paths);
  frameIndex[name] = 0;
}

}  // namespace

bool IsStickerPackageName(const char* name) {
  if (name && *name && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
      std::strcmp(name, "..") != 0)
    return true;
  std::fprintf(stderr, "error: \"%s\" is not the name of a sticker package!\n", name ? name : "(null)");
  return false;
}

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
  std::string text;
  if (!ReadConfigText(configPath, &text)) return false;
  // JsonCpp reports type errors (and nesting past its limit) by throwing;
  // none of that may leave a frame call.
  try {
    Json::Reader reader;
    if (!reader.parse(text.data(), text.data() + text.size(), config, false)) return false;
    const Json::Value& root = config;  // reads only: no member gets added
    root["kpNum"].asInt();
    root["partNum"].asInt();
    const Json::Value& parts = root["parts"];
    if (parts.size() > kMaxStickerParts)
      std::fprintf(stderr, "warning: \"%s\" lists %u sticker parts; only the first %u are used\n",
                   configPath.c_str(), parts.size(), kMaxStickerParts);
    const Json::ArrayIndex count = CutCount(parts.size(), kMaxStickerParts);
    const std::string packageRoot = ResolvedPath(packageFolder);
    int framesLeft = kMaxStickerPackageFrames;
    for (Json::ArrayIndex i = 0; i < count; ++i)
      ReadPackagePart(packageFolder, packageRoot, parts[i], i, &framesLeft, frameIndex, framePaths,
                      keypointIndices);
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
    const Json::ArrayIndex count = CutCount(list.size(), kMaxStickerParts);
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
