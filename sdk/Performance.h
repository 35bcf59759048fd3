// The stage timer and the performance printouts.
#pragma once

// Seconds from the high-resolution counter; -1 when the counter fails.
float GetSecondsNow();

// Stage labels of the printouts, in the order they appear for one frame.
namespace perf {
constexpr const char* kDetection = "0人脸检测对齐时间";
constexpr const char* kUpload = "1图像载入图形卡时间";
constexpr const char* kTexturePreprocess = "纹理预处理屏幕渲染时间";
constexpr const char* kBeauty = "2美颜算法时间";
constexpr const char* kColorFilter = "3滤镜算法时间";
constexpr const char* kFaceShape = "4大眼瘦脸算法时间";
constexpr const char* kStickerUpload = "5贴纸载入GPU时间";
constexpr const char* kSticker = "5贴纸算法时间";
constexpr const char* kDisplay = "6屏幕渲染时间";
constexpr const char* kReadBack = "7从图形卡复制图像到内存时间";
}  // namespace perf

// Prints one printout line for an interval already in milliseconds.
void PrintPerformanceLine(const char* label, double milliseconds);

// Prints the line for the interval since `start` (seconds of GetSecondsNow)
// when the printouts are switched on.
void PrintStageTimeSince(const char* label, float start);
