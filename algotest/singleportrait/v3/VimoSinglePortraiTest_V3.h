// One prepared single-portrait regression unit: its raw NV21 frames and parameter file run through
// the library's five stages on the capture path's adapter; the refined frame is written to the
// result folder and judged against the refine input.
#pragma once

#include <cstdint>
#include <string>

#include "CamTestUnit.h"
#include "DIZAlgoImageV2.h"

namespace android {

class DIZAlgoBase_V2;
struct BokehProcessParam;

class SinglePortraitBokehTest : public CamTestUnit {
public:
    static constexpr int kMaxFaces = 20;

    SinglePortraitBokehTest() = default;
    ~SinglePortraitBokehTest() override;
    SinglePortraitBokehTest(const SinglePortraitBokehTest&) = delete;
    SinglePortraitBokehTest& operator=(const SinglePortraitBokehTest&) = delete;

    int processCamAlgoTest(const char* dataPath, const char* configFile, const char* resultPath) override;
    const char* getDataSubDirTest() override { return "sp"; }

    // 0, -1 (file unreadable) or 258 (a path key missing).
    int getUnitConfigInfo(const char* dataPath, const char* configFile);
    int getInputImgInfo();
    int checkWidthHeight();
    static void getWidthHeightByPath(const std::string& path, int* width, int* height);
    int getInputImgData();
    static int readImgData(const char* path, uint8_t* destination, int size);
    static int copyImgInfo(Image* image, int width, int height, int stride, int scanline, uint8_t* data);
    static int copyImgInfoGray(Image* image, int width, int height, int stride, int scanline, uint8_t* data);
    // 0, 257 (file unreadable or no "faceRect") or 776 (an entry that is not an array).
    int getInputImgParam(BokehProcessParam* param);
    int processSegAndRender(BokehProcessParam* param);
    static int saveImgData(const char* resultPath, const char* configFile, Image* image);
    static bool compareImage(Image* reference, Image* candidate);

    DIZAlgoBase_V2* mAlgoBaseHandle = nullptr;  // not owned
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mStride = 0;
    int32_t mScanline = 0;
    std::string imgDataPath;
    std::string paramDataPath;
    int32_t mProcessType = 6;
    int32_t mEnable = 0;
    uint8_t* mImageBuffer = nullptr;
    Image mSegImage, mEvNegImage, mRenderImage, mFbImage, mDofMaskImage, mOutImage;
    std::string mRenderPath, mSegPath, mFbPath, mEvNegPath;
    int32_t faceLeft[kMaxFaces] = {};
    int32_t faceTop[kMaxFaces] = {};
    int32_t faceWidth[kMaxFaces] = {};
    int32_t faceHeight[kMaxFaces] = {};
    int32_t faceYaw[kMaxFaces] = {};
    int32_t mEqualResult = 0;

private:
    void releaseImageBuffer();
    const char* statusText(int status);
};

}  // namespace android
