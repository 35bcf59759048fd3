// Sticker packages: a folder with a JSON configuration "params.txt" and one
// sub-folder of numbered PNG frames per part. Reading a package fills three
// per-part tables keyed by the part's "name"; the sticker pass reads the
// configuration's values again through ReadStickerParts.
#pragma once
#include <json/json.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using StickerFrameIndexTable = std::map<std::string, int32_t>;
using StickerFramePathTable = std::map<std::string, std::vector<std::string>>;
using StickerKeypointTable = std::map<std::string, std::vector<int32_t>>;

// Frames one package may list in all. Listing a frame tests its file, so a
// part asking for more (a typo, a huge number) gets no frames instead of
// holding up the frame call; real packages stay far below.
constexpr int kMaxStickerPackageFrames = 20000;

// Limits on a package's "params.txt", which comes from outside: a larger
// file is not loaded; parts and list entries beyond these are left out, with
// a message. Real packages hold a few kilobytes, a handful of parts and
// lists of a few landmarks.
constexpr size_t kMaxStickerConfigBytes = 1 << 20;
constexpr unsigned kMaxStickerParts = 256;
constexpr unsigned kMaxStickerListEntries = 256;

// Whether name names one folder inside the sticker folder: not empty, no
// "/", not "." or "..". Prints a message when it does not.
bool IsStickerPackageName(const char* name);

// Empties the three tables.
void ClearStickerData(StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                      StickerKeypointTable& keypointIndices);

// Path of frame k of a part: "<package>/<folderName>/<name>_%.3d.png" when
// such a file opens for reading, else the same with "%d.png", untested.
std::string StickerFramePath(const std::string& packageFolder, const std::string& folderName,
                             const std::string& name, int frame);

// Parses configPath into config (the classic reader, comments allowed) and
// fills the tables for every part, printing each part's "kpIndList" on a
// line of its own. The tables must be empty. False, with the tables emptied,
// when the file is not a regular file that opens, is larger than
// kMaxStickerConfigBytes, is not JSON or holds a value of a type its key
// cannot be read as; nothing is thrown. A part with a frame that resolves
// outside the package folder (through a link) lists no frames.
bool ReadStickerPackage(const std::string& packageFolder, const std::string& configPath, Json::Value& config,
                        StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                        StickerKeypointTable& keypointIndices);

// Loads the current package into config and the tables when its name has
// changed since the last load (and loading is enabled): true when nothing
// needed loading or the load succeeded.
bool LoadStickerConfig(Json::Value& config, StickerFrameIndexTable& frameIndex, StickerFramePathTable& framePaths,
                       StickerKeypointTable& keypointIndices);

// One part's values as the sticker pass uses them.
struct StickerPart {
  std::string name;
  bool background = false;
  bool fixed = false;
  int frameNum = 0;
  int frameDuration = 0;
  int width = 0;
  int height = 0;
  // False when one of the placement values below cannot be read: the part
  // is then not drawn on faces.
  bool placeable = false;
  bool kpUseList = false;
  int kpStInd = 0;
  int kpEndInd = 0;
  float xScaleBBX = 0.0f;
  float yScaleBBX = 0.0f;
  float xOffsetBBX = 0.0f;
  float yOffsetBBX = 0.0f;
  bool fixCenter = false;  // "fixCenter" present, whatever its value
  std::vector<int32_t> fixCenterIndexList;
};

// The first kMaxStickerParts parts of a configuration in the order of
// "parts" (lists cut at kMaxStickerListEntries), leaving out a part
// whose name, flags, frame counts or size cannot be read. False (and no
// parts) when the root keys or "parts" itself cannot be read.
bool ReadStickerParts(const Json::Value& config, std::vector<StickerPart>* parts);
