/*
 * Checks how a sticker package's params.txt fills the global tables of frame paths, frame indices
 * and landmark lists, and how the parts are read for drawing. Most tests lay out a package in a
 * StickerFolder, select it, which sets g_bStickerPaperChanged, and call LoadCurrent, which reads
 * the file only while that flag is set. A true result alone proves little, since a call with
 * nothing to do also returns true, so the tests look at the tables as well. The load prints to
 * standard output and warns on standard error, which is why many calls sit inside captures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sdk/SdkGlobals.h"
#include "stickers/StickerPackage.h"
#include "tests/stickers/StickerTestSupport.h"
#include "tests/support/GLTestSupport.h"

using namespace stickertest;

namespace {

// The load prints this line after each part's kpIndList, whose entries are each followed by two
// blanks: the lists [1] and [2, 3] give 1, the dashes, 2 and 3, the dashes.
constexpr const char* kDashes = "--------------------\n";

bool LoadCurrent() {
  return LoadStickerConfig(g_stickerConfig, g_stickerFrameIndex, g_stickerFramePaths, g_stickerKeypointIndices);
}

bool TablesEmpty() {
  return g_stickerFrameIndex.empty() && g_stickerFramePaths.empty() && g_stickerKeypointIndices.empty();
}

// One frame path a load must list: part name, frame number, the path below
// the package folder.
struct ListedFrame {
  std::string part;
  size_t frame;
  std::string path;
};

// frameCounts must name every distinct part, since its size is compared with that of the table;
// frames and keypoints may pick out a few. All three are ignored when loads is false, for then the
// tables must be empty.
struct LoadCase {
  const char* what;
  const char* params;  // null: no "params.txt"
  std::vector<std::string> files;
  bool loads;
  std::vector<std::pair<std::string, size_t>> frameCounts;
  std::vector<ListedFrame> frames;
  std::vector<std::pair<std::string, std::vector<int32_t>>> keypoints;
  // Compared in full even for a failed load: parts read before the fault have already printed
  // their lines.
  std::string printed;
  std::string warned = "";  // standard error
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

std::string Deeply(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// A named object, because the table below keeps a pointer into it; it must be defined before the
// table, as such objects of one file are initialized in order.
const std::string kDeepDocument = Deeply(5000);

// A package text of exactly `bytes` bytes, its tail blanks.
std::string PaddedTo(const std::string& text, size_t bytes) { return text + std::string(bytes - text.size(), ' '); }

// One byte over the limit, 1048577. The JSON itself is valid, so only the size can cause the
// refusal. PaddedTo needs a text no longer than bytes, as the subtraction is unsigned.
const std::string kOversized = PaddedTo(R"({"parts": [{"name": "a", "frameNum": 1}]})", kMaxStickerConfigBytes + 1);
const std::string kAtTheLimit = PaddedTo(R"({"parts": [{"name": "a", "frameNum": 1}]})", kMaxStickerConfigBytes);

std::string Numbers(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + std::to_string(i % 68);
  return list;
}

// 300 parts "p0" to "p299", one frame each; only the first 256 are read.
LoadCase TooManyParts() {
  std::string parts;
  LoadCase c{"parts beyond the limit are left out", nullptr, {}, true, {}, {}, {}, ""};
  for (int i = 0; i < 300; ++i) {
    parts += std::string(i ? ", " : "") + R"({"name": "p)" + std::to_string(i) + R"(", "frameNum": 1})";
    // Parts p0 to p255 are expected with one frame each, and each prints a line of dashes for its
    // empty landmark list.
    if (i < static_cast<int>(kMaxStickerParts)) c.frameCounts.push_back({"p" + std::to_string(i), 1});
    if (i < static_cast<int>(kMaxStickerParts)) c.printed += kDashes;
  }
  // Static, so that the pointer in c.params stays valid after the return.
  static const std::string text = R"({"parts": [)" + parts + "]}";
  c.params = text.c_str();
  c.warned = "warning: \"@/params.txt\" lists 300 sticker parts; only the first 256 are used\n";
  return c;
}

// A landmark list of 300 entries keeps its first 256, printed as such.
LoadCase TooLongALandmarkList() {
  static const std::string text = R"({"parts": [{"name": "a", "kpIndList": [)" + Numbers(300) +
                                  R"(], "fixCenterIndexList": [)" + Numbers(257) + "]}]}";
  LoadCase c{"list entries beyond the limit are left out", text.c_str(), {}, true, {{"a", 0}}, {}, {}, ""};
  std::vector<int32_t> kept;
  // The list repeats every 68 entries, so the last one kept, entry 255, is 255 - 3 x 68 = 51.
  for (unsigned i = 0; i < kMaxStickerListEntries; ++i) {
    kept.push_back(static_cast<int32_t>(i % 68));
    c.printed += std::to_string(i % 68) + "  ";
  }
  c.printed += kDashes;
  c.keypoints = {{"a", kept}};
  c.warned = "warning: \"kpIndList\" of sticker part 0 holds 300 entries; only the first 256 are used\n"
             "warning: \"fixCenterIndexList\" of sticker part 0 holds 257 entries; only the first 256 are used\n";
  return c;
}

// For each frame the load looks for the name padded to three digits and otherwise lists the
// unpadded one, whether or not that file exists: with a_000.png and a_002.png there, frame 1 is
// a_1.png. From 1000 on both names are equal. A part with an unusable frame count, 20001 or -4,
// keeps its entry with no frames. In folder and part names only a whole ".." step counts as
// climbing, so "f/.." is refused and "..f" is not. A value of the wrong type fails the whole load
// and drops the parts already read.
const LoadCase kLoadCases[] = {
    {"zero-padded names first, else unpadded",
     R"({"parts": [{"name": "a", "folderName": "f", "frameNum": 3, "kpIndList": [36, 45]}]})",
     {"f/a_000.png", "f/a_1.png", "f/a_002.png"},
     true,
     {{"a", 3}},
     {{"a", 0, "f/a_000.png"}, {"a", 1, "f/a_1.png"}, {"a", 2, "f/a_002.png"}},
     {{"a", {36, 45}}},
     std::string("36  45  ") + kDashes},
    {"frames from 1000 on are named alike under both formats",
     R"({"parts": [{"name": "a", "folderName": "f", "frameNum": 1002}]})",
     {},
     true,
     {{"a", 1002}},
     {{"a", 7, "f/a_7.png"}, {"a", 999, "f/a_999.png"}, {"a", 1000, "f/a_1000.png"}, {"a", 1001, "f/a_1001.png"}},
     {{"a", {}}},
     kDashes},
    {"comments are allowed",
     "// a package\n{ /* no parts yet */ \"parts\": [ {\"name\": \"b\", \"frameNum\": 1} // one\n ] }",
     {},
     true,
     {{"b", 1}},
     {{"b", 0, "/b_0.png"}},
     {{"b", {}}},
     kDashes},
    {"two parts of one name share one entry, the second's lists",
     R"({"parts": [{"name": "a", "folderName": "f", "frameNum": 2, "kpIndList": [1]},
                   {"name": "a", "folderName": "g", "frameNum": 1, "kpIndList": [2, 3]}]})",
     {},
     true,
     {{"a", 1}},
     {{"a", 0, "g/a_0.png"}},
     {{"a", {2, 3}}},
     std::string("1  ") + kDashes + "2  3  " + kDashes},
    {"a part asking for more frames than a package may list gets none",
     R"({"parts": [{"name": "huge", "frameNum": 20001}, {"name": "minus", "frameNum": -4},
                   {"name": "small", "frameNum": 2}]})",
     {},
     true,
     {{"huge", 0}, {"minus", 0}, {"small", 2}},
     {},
     {},
     std::string(kDashes) + kDashes + kDashes},
    {"a part whose folder or name climbs out of the package gets no frames",
     R"({"parts": [{"name": "a", "folderName": "../outside", "frameNum": 1},
                   {"name": "../../b", "folderName": "f", "frameNum": 1},
                   {"name": "c", "folderName": "f/..", "frameNum": 1},
                   {"name": "d..", "folderName": "..f", "frameNum": 1}]})",
     {"../outside/a_000.png"},
     true,
     {{"a", 0}, {"../../b", 0}, {"c", 0}, {"d..", 1}},
     {{"d..", 0, "..f/d.._0.png"}},
     {},
     std::string(kDashes) + kDashes + kDashes + kDashes},
    {"no params.txt", nullptr, {}, false, {}, {}, {}, ""},
    {"not JSON", R"({"parts": [ {"name": "a", )", {}, false, {}, {}, {}, ""},
    {"nesting deeper than the reader takes", kDeepDocument.c_str(), {}, false, {}, {}, {}, ""},
    {"a root that is not an object", "[1, 2, 3]", {}, false, {}, {}, {}, ""},
    {"a frame count that is a string empties what was read",
     R"({"parts": [{"name": "good", "frameNum": 1}, {"name": "bad", "frameNum": "three"}]})",
     {},
     false,
     {},
     {},
     {},
     kDashes},
    {"a landmark list of strings", R"({"parts": [{"name": "a", "kpIndList": ["x"]}]})", {}, false, {}, {}, {}, ""},
    {"a params.txt over the size limit is not loaded", kOversized.c_str(), {}, false, {}, {}, {}, "",
     "error: \"@/params.txt\" is larger than 1048576 bytes; the sticker package is not loaded!\n"},
    {"a params.txt at the size limit loads", kAtTheLimit.c_str(), {}, true, {{"a", 1}}, {}, {}, kDashes},
    TooManyParts(),
    TooLongALandmarkList(),
};

class StickerPackageLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(StickerPackageLoad, ListsFramesAndLandmarksOrFailsWithEmptyTables) {
  const LoadCase& c = GetParam();
  StickerFolder folder;
  if (c.params) folder.WriteText("pkg/params.txt", c.params);
  // Paths start at the package folder, so "../outside/a_000.png" lands beside it: that frame
  // really exists, and its part must still list none.
  for (const std::string& file : c.files) folder.WriteFrame("pkg/" + file, 2, 2, {1, 2, 3, 255});
  folder.Use("pkg");

  bool loaded = false;
  std::string printed;
  const std::string warned = testgl::CaptureStderr([&] { printed = testgl::CaptureStdout([&] { loaded = LoadCurrent(); }); });
  EXPECT_EQ(loaded, c.loads);
  EXPECT_EQ(printed, c.printed);
  // "@" in a message stands for the package folder.
  std::string expectedWarning = c.warned;
  for (size_t at = expectedWarning.find('@'); at != std::string::npos; at = expectedWarning.find('@'))
    expectedWarning.replace(at, 1, folder.Package("pkg"));
  EXPECT_EQ(warned, expectedWarning);
  // A failed load clears the flag too, so a broken package is not read again on every call.
  EXPECT_FALSE(g_bStickerPaperChanged);
  if (!c.loads) {
    EXPECT_TRUE(TablesEmpty());
    return;
  }
  EXPECT_EQ(g_stickerFramePaths.size(), c.frameCounts.size());
  for (const auto& [part, count] : c.frameCounts) {
    // The assertion comes first because operator[] on the next line would add a missing part to
    // the table.
    ASSERT_EQ(g_stickerFramePaths.count(part), 1u) << part;
    EXPECT_EQ(g_stickerFramePaths[part].size(), count) << part;
    EXPECT_EQ(g_stickerFrameIndex.at(part), 0) << part;
  }
  for (const ListedFrame& frame : c.frames) {
    ASSERT_LT(frame.frame, g_stickerFramePaths[frame.part].size());
    EXPECT_EQ(g_stickerFramePaths[frame.part][frame.frame], folder.Package("pkg") + "/" + frame.path);
  }
  for (const auto& [part, indices] : c.keypoints) EXPECT_EQ(g_stickerKeypointIndices.at(part), indices) << part;
}

INSTANTIATE_TEST_SUITE_P(Cases, StickerPackageLoad, ::testing::ValuesIn(kLoadCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores in a test name,
                           // and each name once, so descriptions must differ in more than
                           // punctuation. "not JSON" becomes "not_JSON".
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace

TEST(StickerPackage, FirstLoadTakesTheDefaultPackageAndLaterOnesWaitForAChange) {
  StickerFolder folder;
  folder.WriteText("stpaper900224/params.txt", R"({"parts": [{"name": "a", "frameNum": 1}]})");
  folder.WriteText("other/params.txt", R"({"parts": [{"name": "b", "frameNum": 2}]})");
  g_stickerPapersDirectory = folder.Root();  // no change of name: the flag starts set

  testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); });
  EXPECT_EQ(g_stickerFramePaths.count("a"), 1u);
  // Without a change nothing is read again, whatever the file now says.
  folder.WriteText("stpaper900224/params.txt", R"({"parts": []})");
  EXPECT_EQ(testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); }), "");
  // A second read would have dropped "a", as the rewritten file has no parts.
  EXPECT_EQ(g_stickerFramePaths.count("a"), 1u);

  QMZARSDKChangeStickpaper("other");
  testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); });
  EXPECT_EQ(g_stickerFramePaths.count("a"), 0u);
  EXPECT_EQ(g_stickerFramePaths.at("b").size(), 2u);
}

TEST(StickerPackage, AFailedLoadIsNotRetriedUntilTheNextChange) {
  StickerFolder folder;
  folder.Use("late");
  // Fails for want of a params.txt and uses up the pending change, so the next call returns true
  // without reading the file written meanwhile.
  EXPECT_FALSE(LoadCurrent());
  folder.WriteText("late/params.txt", R"({"parts": [{"name": "a", "frameNum": 1}]})");
  EXPECT_TRUE(LoadCurrent());
  EXPECT_TRUE(TablesEmpty());
  QMZARSDKChangeStickpaper("late");  // the same name again
  testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); });
  EXPECT_EQ(g_stickerFramePaths.count("a"), 1u);
}

TEST(StickerPackage, AChangeWhileLoadingIsDisabledStaysPending) {
  StickerFolder folder;
  folder.WriteText("pkg/params.txt", R"({"parts": [{"name": "a", "frameNum": 1}]})");
  g_bStickerLoadingEnabled = false;
  folder.Use("pkg");
  // Unlike a failed read, a call made while loading is disabled leaves the flag set, so once
  // loading is enabled the next call reads the package without a new selection.
  EXPECT_FALSE(LoadCurrent());
  EXPECT_TRUE(g_bStickerPaperChanged);
  EXPECT_TRUE(TablesEmpty());
  g_bStickerLoadingEnabled = true;
  testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); });
  EXPECT_EQ(g_stickerFramePaths.count("a"), 1u);
}

// What the sticker pass reads of each part: a part whose basic values cannot
// be read is left out, one whose placement cannot be read stays for the
// background but is not placeable.
TEST(StickerPackage, PartsThePassCannotReadAreLeftOutOrNotPlaced) {
  struct Case {
    const char* config;
    bool readable;
    std::vector<std::pair<std::string, bool>> parts;  // name, placeable
  };
  // A basic value of the wrong type, such as a width of "wide", or an entry that is no object,
  // such as 7, drops the part. A bad landmark key, or a bad fixCenterIndexList, keeps the part but
  // makes it not placeable. 1e300 is accepted for xScaleBBX but not for kpEndInd, which has to fit
  // an integer; 5.9 is cut to 5. The configuration as a whole is unreadable when its name is an
  // object, parts is no array or the root is an array, while a null root reads as no parts.
  const Case cases[] = {
      {R"({"parts": [{"name": "a"}, {"name": "b", "width": "wide"}, {"name": "c", "kpStInd": [1]}]})",
       true,
       {{"a", true}, {"c", false}}},
      {R"({"parts": [{"name": "a", "fixCenter": false, "fixCenterIndexList": {"k": 1}}, 7]})", true, {{"a", false}}},
      {R"({"parts": [{"name": "a", "xScaleBBX": 1e300, "kpEndInd": 5.9}]})", true, {{"a", true}}},
      {R"({"parts": [{"name": "a", "kpEndInd": 1e300}]})", true, {{"a", false}}},
      {R"({"name": {"x": 1}, "parts": [{"name": "a"}]})", false, {}},
      {R"({"parts": {"first": {"name": "a"}}})", false, {}},
      {R"([{"name": "a"}])", false, {}},
      {R"(null)", true, {}},
  };
  for (const Case& c : cases) {
    Json::Value config;
    ASSERT_TRUE(Json::Reader().parse(c.config, config)) << c.config;
    std::vector<StickerPart> parts;
    EXPECT_EQ(ReadStickerParts(config, &parts), c.readable) << c.config;
    ASSERT_EQ(parts.size(), c.parts.size()) << c.config;
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].name, c.parts[i].first) << c.config;
      EXPECT_EQ(parts[i].placeable, c.parts[i].second) << c.config;
    }
  }
  Json::Value config;
  ASSERT_TRUE(Json::Reader().parse(R"({"parts": [{"name": "a", "fixCenter": false, "fixCenterIndexList": [27, 30],
                                                  "kpEndInd": 5.9}]})",
                                   config));
  std::vector<StickerPart> parts;
  ASSERT_TRUE(ReadStickerParts(config, &parts));
  EXPECT_TRUE(parts[0].fixCenter);  // present, even as false
  EXPECT_EQ(parts[0].fixCenterIndexList, (std::vector<int32_t>{27, 30}));
  EXPECT_EQ(parts[0].kpEndInd, 5);
}

namespace {

// Makes the file at path (inside a package) something other than a
// regular file.
struct SpecialFileCase {
  const char* what;
  void (*make)(const std::string& path);
};

void MakeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
void LinkToDevZero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }
void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

const SpecialFileCase kSpecialFiles[] = {
    {"a FIFO", MakeFifo}, {"a link to /dev/zero", LinkToDevZero}, {"a folder", MakeFolder}};

}  // namespace

// Opening a FIFO waits for a writer and /dev/zero never ends: package files
// are read only when they are regular files.
TEST(StickerPackage, AParamsFileThatIsNoRegularFileIsNotLoaded) {
  for (const SpecialFileCase& c : kSpecialFiles) {
    StickerFolder folder;
    std::filesystem::create_directories(folder.Package("pkg"));
    c.make(folder.Package("pkg") + "/params.txt");
    folder.Use("pkg");
    // Nothing writes to the FIFO, so a load that opened it would hang here instead of returning
    // false.
    EXPECT_FALSE(LoadCurrent()) << c.what;
    EXPECT_TRUE(TablesEmpty()) << c.what;
  }
}

// A frame file that cannot be opened without waiting does not count as
// there: the part lists the other name, which then fails to load.
TEST(StickerPackage, AFrameThatIsNoRegularFileIsListedUnderItsOtherName) {
  for (const SpecialFileCase& c : kSpecialFiles) {
    StickerFolder folder;
    folder.WriteText("pkg/params.txt", R"({"parts": [{"name": "a", "folderName": "f", "frameNum": 1}]})");
    // No frame is written in f, so the folder has to be made before the special file takes the
    // padded name, the one looked for first.
    std::filesystem::create_directories(folder.Package("pkg") + "/f");
    c.make(folder.Package("pkg") + "/f/a_000.png");
    folder.Use("pkg");
    testgl::CaptureStdout([] { EXPECT_TRUE(LoadCurrent()); });
    // a_0.png does not exist: the unpadded name is listed without a check.
    EXPECT_EQ(g_stickerFramePaths.at("a"), std::vector<std::string>{folder.Package("pkg") + "/f/a_0.png"}) << c.what;
  }
}

// Frames must resolve inside their package folder: a link that leads out of
// it makes its part list no frames.
TEST(StickerPackage, FramesLinkedOutOfThePackageAreRefused) {
  struct Case {
    const char* what;
    const char* linkPath;  // below the package
    const char* target;    // relative to the link's folder
    bool listed;
  };
  const Case cases[] = {
      {"a frame linked to a file outside", "f/a_000.png", "../../outside/x.png", false},
      {"a frame linked by an absolute path outside", "f/a_000.png", "@/outside/x.png", false},
      {"a frame folder linked outside", "f", "../outside", false},
      {"a frame linked to another file of the package", "f/a_000.png", "../g/x.png", true},
      {"a frame folder linked inside the package", "f", "g", true},
  };
  for (const Case& c : cases) {
    StickerFolder folder;
    folder.WriteText("pkg/params.txt", R"({"parts": [{"name": "a", "folderName": "f", "frameNum": 1}]})");
    // Both x.png and a_000.png exist outside and in g, so each link leads to a real frame and only
    // its place decides. From pkg/f, "../../outside/x.png" goes up to the root folder and down
    // into outside.
    folder.WriteFrame("outside/x.png", 2, 2, {1, 2, 3, 255});
    folder.WriteFrame("outside/a_000.png", 2, 2, {1, 2, 3, 255});
    folder.WriteFrame("pkg/g/x.png", 2, 2, {1, 2, 3, 255});
    folder.WriteFrame("pkg/g/a_000.png", 2, 2, {1, 2, 3, 255});
    const std::filesystem::path link = folder.Package("pkg") + "/" + c.linkPath;
    // For the link "f" this makes only the package folder: f itself must not exist yet, or the
    // symlink could not take its name.
    std::filesystem::create_directories(link.parent_path());
    std::string target = c.target;
    if (target[0] == '@') target = folder.Root() + target.substr(1);
    std::filesystem::create_symlink(target, link);
    folder.Use("pkg");
    std::string warned;
    testgl::CaptureStdout([&] { warned = testgl::CaptureStderr([] { EXPECT_TRUE(LoadCurrent()); }); });
    // A refused part keeps its entry with no frames and the load still succeeds; a warning appears
    // just in that case.
    EXPECT_EQ(g_stickerFramePaths.at("a").size(), c.listed ? 1u : 0u) << c.what;
    EXPECT_EQ(warned.empty(), c.listed) << c.what << ": " << warned;
  }
}

// A package name is one folder name: nothing else may lead the loader out of
// the sticker folder.
TEST(StickerPackage, ChangingThePackageTakesOneFolderNameOnly) {
  struct Case {
    const char* name;
    bool taken;
  };
  const Case cases[] = {{"", false},       {".", false},      {"..", false},         {"../pkg", false},
                        {"a/b", false},    {"/tmp", false},   {"pkg/", false},       {"..pkg", true},
                        {"my..pkg", true}, {"pkg", true}};
  // This test makes no StickerFolder and changes the globals directly, so it puts them back at the
  // end. Its checks are EXPECT, not ASSERT, so that a failed one cannot skip that.
  const std::string nameBefore = g_stickerPaperName;
  const bool changedBefore = g_bStickerPaperChanged;
  for (const Case& c : cases) {
    // Reset for each row, so that a refused name can be seen to leave both the name and the flag
    // alone.
    g_stickerPaperName = "kept";
    g_bStickerPaperChanged = false;
    bool taken = false;
    testgl::CaptureStderr([&] { taken = QMZARSDKChangeStickpaper(c.name); });
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(g_stickerPaperName, c.taken ? c.name : "kept") << c.name;
    EXPECT_EQ(g_bStickerPaperChanged, c.taken) << c.name;
  }
  g_stickerPaperName = nameBefore;
  g_bStickerPaperChanged = changedBefore;
}

// What the sticker pass reads each frame stays within the part limit,
// however many parts the configuration holds.
TEST(StickerPackage, ThePassReadsNoMorePartsThanTheLimit) {
  Json::Value config;
  for (int i = 0; i < 1000; ++i) config["parts"][i]["name"] = "p" + std::to_string(i);
  std::vector<StickerPart> parts;
  ASSERT_TRUE(ReadStickerParts(config, &parts));
  ASSERT_EQ(parts.size(), kMaxStickerParts);
  // The first 256 are kept in order, so the last is p255.
  EXPECT_EQ(parts.back().name, "p" + std::to_string(kMaxStickerParts - 1));
}
