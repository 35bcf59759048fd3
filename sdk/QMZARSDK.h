// Public interface of libQMZARSDK: real-time face beautification of frames
// given as packed 8-bit RGB bytes or as OpenGL textures.
//
// Every export that makes GL calls runs on the thread that called
// QMZARSDKInitOpenglEnvironment. Texture names cross the interface as int;
// 0 means none. int exports return a texture name or a face count, 0 on
// failure; bool exports return true.
#pragma once

#include "gpuimg/ZemImgMat.h"

// Lifecycle.
QMZ_EXPORT bool QMZARSDKSetRootDirectory(const char* path);
QMZ_EXPORT bool QMZARSDKInitialization(const char* reserved1, const char* reserved2, const char* reserved3);
QMZ_EXPORT bool QMZARSDKCleanUP();

// GL environment.
QMZ_EXPORT bool QMZARSDKInitOpenglEnvironment(int width, int height);
QMZ_EXPORT bool QMZARSDKDestroyOpenglEnvironment();
QMZ_EXPORT bool QMZARSDKReleaseAllOpenglResources();
QMZ_EXPORT int QMZARSDKLoadImageToTexture(unsigned char* rgb, int width, int height, int* outTexture);
QMZ_EXPORT void QMZARSDKDrawAFullViewTexture(int texture, int x, int y, int width, int height);

// Frames. rgb and outRgb hold height rows of 3 x width bytes, no padding.
QMZ_EXPORT int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height);
QMZ_EXPORT int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, unsigned char* outRgb);
QMZ_EXPORT int QMZARSDKRenderImage(const unsigned char* rgb, int width, int height, int* outTexture);
QMZ_EXPORT int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image);
QMZ_EXPORT int RenderImageInGLOffScreenBuf(ZemImgUtil::Mat& image, ZemImgUtil::Mat& result);
QMZ_EXPORT int QMZARSDKRenderGLTexture(int texture, int width, int height, int* outTexture);
QMZ_EXPORT int QMZARSDKRenderGLTexture(int texture, int width, int height);
QMZ_EXPORT int QMZARSDKGetTargetResultImgAndLandMarks(unsigned char* outRgb, int* outTexture, float* outPoints,
                                                      int width, int height, int mode, float* outScaleX,
                                                      float* outScaleY);

// Results of the last frame, y counted from the frame's bottom.
QMZ_EXPORT int QMZARSDKGetFaceLandmarks(int pointCount, float* out);
QMZ_EXPORT int QMZARSDKGetFaceLandmarks(float* out);
QMZ_EXPORT int QMZARSDKGetFaceRectAndLandmarks(float* const rects, float* const points);

// Settings: stored as given, clamped and scaled where they are used.
QMZ_EXPORT bool QMZARSDKSetSkinSmoothParam(int value);
QMZ_EXPORT bool QMZARSDKSetWhiteSkinParam(int value);
QMZ_EXPORT bool QMZARSDKSetRedFaceParam(int value);
QMZ_EXPORT bool QMZARSDKSetBigEyeParam(int value);
QMZ_EXPORT bool QMZARSDKSetThinChinParam(int value);
QMZ_EXPORT bool QMZARSDKChangeFilter(const char* name);
QMZ_EXPORT bool QMZARSDKChangeStickpaper(const char* name);
QMZ_EXPORT bool QMZARSDKSetShowStickerPapers(bool on);
QMZ_EXPORT void QMZARSDKSetInputTextrueFlips(int vertical, int horizontal);
QMZ_EXPORT bool QMZARSDKSetOptimizationMode(int mode);
QMZ_EXPORT bool QMZARSDKSetShowPerformanceStatic(bool on);

// Extracts every entry of a ZIP archive below folder.
QMZ_EXPORT void QMZARSDKUnzipFileToTheFolder(const char* archivePath, const char* folder);
