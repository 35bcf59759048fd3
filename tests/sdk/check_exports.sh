#!/usr/bin/env bash
# The shared library exports the interface and nothing else.
set -euo pipefail
library=$1
exported=$(nm -DC --defined-only "$library" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')
unexpected=$(grep -vE '^(QMZARSDK[A-Za-z]+\(|RenderImageInGLOffScreenBuf\(|ZemImgUtil::Mat::)' <<<"$exported" || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exports:"; echo "$unexpected"; exit 1
fi
for name in QMZARSDKSetRootDirectory QMZARSDKInitialization QMZARSDKCleanUP QMZARSDKInitOpenglEnvironment \
            QMZARSDKDestroyOpenglEnvironment QMZARSDKReleaseAllOpenglResources QMZARSDKLoadImageToTexture \
            QMZARSDKDrawAFullViewTexture QMZARSDKRenderImage QMZARSDKRenderGLTexture RenderImageInGLOffScreenBuf \
            QMZARSDKSetSkinSmoothParam QMZARSDKSetWhiteSkinParam QMZARSDKSetRedFaceParam QMZARSDKSetBigEyeParam \
            QMZARSDKSetThinChinParam QMZARSDKChangeFilter QMZARSDKChangeStickpaper QMZARSDKSetShowStickerPapers \
            QMZARSDKSetInputTextrueFlips QMZARSDKSetOptimizationMode QMZARSDKSetShowPerformanceStatic \
            QMZARSDKGetFaceLandmarks QMZARSDKGetFaceRectAndLandmarks QMZARSDKGetTargetResultImgAndLandMarks \
            QMZARSDKUnzipFileToTheFolder; do
  grep -q "^$name(" <<<"$exported" || { echo "missing export: $name"; exit 1; }
done
echo "exports: $(wc -l <<<"$exported") symbols, all of the interface"
