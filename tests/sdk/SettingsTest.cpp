/*
 * Calls the SDK's setters and reads the globals they write, without setting up an OpenGL
 * environment. The globals are shared by the whole process and no test here puts them back, so
 * LoadTimeValues needs to run before anything changes them. The other tests set whatever starting
 * state they depend on themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "sdk/QMZARSDK.h"
#include "sdk/SdkGlobals.h"

TEST(Settings, LoadTimeValues) {
  EXPECT_EQ(g_skinSmoothParam, 100);
  EXPECT_EQ(g_whiteSkinParam, 40);
  EXPECT_EQ(g_redFaceParam, 80);
  EXPECT_EQ(g_bigEyeParam, 50);
  EXPECT_EQ(g_thinChinParam, 40);
  EXPECT_EQ(g_colorFilterType, 0);
  EXPECT_EQ(g_optimizationMode, 0);
  EXPECT_FALSE(g_bShowPerformanceStatic);
  EXPECT_TRUE(g_bShowStickerPapers);
  EXPECT_EQ(g_stickerPaperName, "stpaper900224");
  EXPECT_EQ(g_rootDirectory, "./");
  EXPECT_EQ(g_resForShaderDirectory, "./ResForShader");
  EXPECT_EQ(g_stickerPapersDirectory, "./StickerPapers");
}

TEST(Settings, SettersStoreValuesUnchanged) {
  // The setters check no range and still return true. Limits apply later, when stage A turns the
  // parameters into filter levels: a stored 250 for smoothing becomes 100 there, and -20 for
  // whitening becomes 0.
  EXPECT_TRUE(QMZARSDKSetSkinSmoothParam(250));
  EXPECT_TRUE(QMZARSDKSetWhiteSkinParam(-20));
  EXPECT_TRUE(QMZARSDKSetRedFaceParam(-5));
  EXPECT_TRUE(QMZARSDKSetBigEyeParam(6000));
  EXPECT_TRUE(QMZARSDKSetThinChinParam(10000));
  EXPECT_TRUE(QMZARSDKSetOptimizationMode(7));
  EXPECT_TRUE(QMZARSDKSetShowPerformanceStatic(true));
  EXPECT_TRUE(QMZARSDKSetShowStickerPapers(false));
  // Kept as plain integers, not reduced to 0 or 1.
  QMZARSDKSetInputTextrueFlips(3, -1);
  EXPECT_EQ(g_skinSmoothParam, 250);
  EXPECT_EQ(g_whiteSkinParam, -20);
  EXPECT_EQ(g_redFaceParam, -5);
  EXPECT_EQ(g_bigEyeParam, 6000);
  EXPECT_EQ(g_thinChinParam, 10000);
  EXPECT_EQ(g_optimizationMode, 7);
  EXPECT_TRUE(g_bShowPerformanceStatic);
  EXPECT_FALSE(g_bShowStickerPapers);
  EXPECT_EQ(g_inputTextureFlipVertical, 3);
  EXPECT_EQ(g_inputTextureFlipHorizontal, -1);
}

TEST(Settings, ChangeFilterMatchesNamesAndIdsExactly) {
  struct Case {
    const char* name;
    int typeAfter;  // starting from type 4 every time
  };
  const Case cases[] = {
      {"\xB1\xF9\xC0\xE4", 1},          // cool, GBK
      {"\xE5\x86\xB0\xE5\x86\xB7", 1},  // cool, UTF-8
      {"filter_cool", 1},
      {"Filter_Cool", 4},
      {"filter_healthy", 4},  // the id has a capital H
      {"filter_Healthy", 2},
      {"\xD7\xE6\xC4\xB8\xC2\xCC", 3},
      {"filter_evergreen", 6},
      {"filter_warm", 7},
      {"\xCE\xC2\xC5\xAF", 7},
      {"filter_antique", 4},  // rows 8 and 9 are never searched
      {"\xCB\xD8\xC3\xE8", 4},
      {"\xCE\xDE", 0},
      {"filter_none", 0},
      {" filter_none", 4},
      {"filter_none ", 4},
      {"\xCE", 4},  // a prefix of a name
      {"", 4},
  };
  for (const Case& c : cases) {
    // No row's name selects type 4, so a 4 afterwards means that nothing matched and the old type
    // stayed.
    g_colorFilterType = 4;
    // True even for an unknown name: the return value does not tell a caller whether the filter
    // changed.
    EXPECT_TRUE(QMZARSDKChangeFilter(c.name));
    EXPECT_EQ(g_colorFilterType, c.typeAfter) << '"' << c.name << '"';
  }
}

TEST(Settings, RootDirectoryGetsOneTrailingSlashAndTheTwoFolders) {
  struct Case {
    const char* path;
    const char* root;
  };
  // Only a forward slash counts as the trailing one, so a path ending in a backslash still gets a
  // slash added. An empty path becomes "/", not the current directory.
  const Case cases[] = {{"D:/sdk", "D:/sdk/"}, {"D:/sdk/", "D:/sdk/"}, {"", "/"}, {"C:\\sdk\\", "C:\\sdk\\/"},
                        {"relative/dir", "relative/dir/"}};
  for (const Case& c : cases) {
    EXPECT_TRUE(QMZARSDKSetRootDirectory(c.path));
    EXPECT_EQ(g_rootDirectory, c.root);
    EXPECT_EQ(g_resForShaderDirectory, std::string(c.root) + "ResForShader");
    EXPECT_EQ(g_stickerPapersDirectory, std::string(c.root) + "StickerPapers");
  }
}

TEST(Settings, ChangeStickpaperStoresTheNameAndRaisesTheFlag) {
  // Cleared first, since a flag left up by an earlier call would pass the check below by itself.
  g_bStickerPaperChanged = false;
  EXPECT_TRUE(QMZARSDKChangeStickpaper("another_package"));
  EXPECT_EQ(g_stickerPaperName, "another_package");
  EXPECT_TRUE(g_bStickerPaperChanged);
}
