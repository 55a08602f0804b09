// Per-stage single portrait: the context, the per-request block, the library's depth records,
// and the operations behind the steps the host's pipeline units run one by one (17 to 27; the
// entries themselves are declared with the glue).
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZPortraitDepth.h"
#include "singleportrait/SinglePortraitRecords.h"
#include "singleportrait/VimoSinglePortraitInterface.h"
#include "singleportrait/v2/hdr/VimoSinglePortraitHdr.h"

namespace android {

struct SinglePortraitParamV3 {
    uint8_t chdrEnable = 0;      // feature type 4, 26 or 33
    uint8_t neonEnable[2] = {};  // feature type 8
    uint8_t mdEnable = 0;        // feature type 2
    uint8_t mdCHdrEnable = 0;    // feature type 24 or 30: the EV- frame may take part
    uint8_t ultraHdrEnable = 0;  // "ultra_hdr_enable" with a P010 base frame
    int32_t iso = 0;
    float aecLux = 0.0f;
    DizBufferPlanes basePlanes;  // planes re-pointed at baseCopy
    DizBufferPlanes evPlanes;    // planes re-pointed at evCopy
    SinglePortraitEffect effect;
    PlatformFaceROIInfo faceRoiInfo;
    InputImage imageList;
    Image dofImage;
    Image refineImage;
    BokehProcessParam bokehProcessParam;
    uint8_t* baseCopy = nullptr;
    uint8_t* evCopy = nullptr;
};

struct SinglePortraitV3 {
    VimoSinglePortraitBokeh* mBokehAlgoHandle = nullptr;
    SinglePortraitParamV3 param;
    CHdrEngine* mCHdrHandle = nullptr;
    int32_t mCHdrCropRect[4] = {};
};

// The library's record of the portrait's depth results (168 bytes).
struct BokehParams {
    void* inputImage = nullptr;
    void* inputImageFB = nullptr;
    int32_t format = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthPadding = 0;
    int32_t heightPadding = 0;
    int32_t rotation = 0;
    int32_t faceCount = 0;
    int32_t reserved44 = 0;
    int32_t* faceLeft = nullptr;
    int32_t* faceTop = nullptr;
    int32_t* faceWidth = nullptr;
    int32_t* faceHeight = nullptr;
    int64_t reserved80 = 0;
    float blurStrength = 0.0f;
    float lightStrength = 0.0f;
    int32_t iso = 0;
    int32_t lux = 0;
    int32_t refocusModeDiz = 0;
    int32_t reserved108 = 0;
    void* outDofImg = nullptr;
    void* outRefineImg = nullptr;
    uint8_t isNegEVImgEnable = 0;
    void* mInputNegEVImg = nullptr;
    int32_t mInputNegWidth = 0;
    int32_t mInputNegHeight = 0;
    int32_t mRenderMode = 0;
    int32_t reserved156 = 0;
    void* depthOutput = nullptr;  // the 96-byte depth-output block
};

// The library's depth-output block (96 bytes): five images.
struct DepthOutput {
    struct Map {
        int32_t width;
        int32_t height;
        uint8_t* data;
    };
    Map depth;
    Map segment;
    Map hairMask;
    int32_t startXSrc, startYSrc, widthSrc, heightSrc, matteWidth, matteHeight;
    uint8_t* matteImg;
    Map negEv;
};

DIZ_CHECK_OFFSET(BokehParams, format, 16);
DIZ_CHECK_OFFSET(BokehParams, rotation, 36);
DIZ_CHECK_OFFSET(BokehParams, faceCount, 40);
DIZ_CHECK_OFFSET(BokehParams, faceLeft, 48);
DIZ_CHECK_OFFSET(BokehParams, faceHeight, 72);
DIZ_CHECK_OFFSET(BokehParams, blurStrength, 88);
DIZ_CHECK_OFFSET(BokehParams, refocusModeDiz, 104);
DIZ_CHECK_OFFSET(BokehParams, outDofImg, 112);
DIZ_CHECK_OFFSET(BokehParams, isNegEVImgEnable, 128);
DIZ_CHECK_OFFSET(BokehParams, mInputNegEVImg, 136);
DIZ_CHECK_OFFSET(BokehParams, mRenderMode, 152);
DIZ_CHECK_OFFSET(BokehParams, depthOutput, 160);
DIZ_CHECK_SIZE(BokehParams, 168);
DIZ_CHECK_OFFSET(DepthOutput, segment, 16);
DIZ_CHECK_OFFSET(DepthOutput, hairMask, 32);
DIZ_CHECK_OFFSET(DepthOutput, startXSrc, 48);
DIZ_CHECK_OFFSET(DepthOutput, matteImg, 72);
DIZ_CHECK_OFFSET(DepthOutput, negEv, 80);
DIZ_CHECK_SIZE(DepthOutput, 96);

int singlePortraitTotalInit_V3(AlgoProcessData* data);
int singlePortraitLoadAndInitLib_V3(AlgoProcessData* data);
int singlePortraitLoadlib_V3();
int singlePortraitUnloadLibrary_V3(SinglePortraitV3* context);
bool isSinglePortraitLibraryLoaded_V3(SinglePortraitV3* context);

int singlePortraitPreProcess_V3(AlgoProcessData* data);
int singlePortraitSetupParameters_V3(AlgoProcessData* data, SinglePortraitV3* context);
float getBlurStrength(int value, AlgoProcessData* data);
int singlePortraitCopyBaseFrame_V3(SinglePortraitParamV3* param, AlgoProcessData* data, int baseIndex);
bool isSinglePortraitNagEvEnable_V3(AlgoProcessData* data);
int doCropSpolightImg(AlgoProcessData* data);
int singlePortraitDumpImage_V3(SinglePortraitV3* context, DizBufferPlanes& planes, const char* tag);

int processCallback(void* arg);
void setFrontDepthInfo(FrontDepthInfo* info, BokehParams* params);

// The process's context (null while not registered), and the stage flags' state (tests).
SinglePortraitV3* singlePortraitContextV3();
bool singlePortraitStageInitedV3(int initType);
bool singlePortraitCancelStatusV3();
bool singlePortraitBypassV3();

}  // namespace android
