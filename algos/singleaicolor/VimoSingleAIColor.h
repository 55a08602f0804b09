// AI colour (algorithm type 35): the capture-blur library renders the portrait and background
// looks into input frame 0 in place, around the detected faces or (none found) over the frame.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZLayout.h"
#include "StBlurRecords.h"
#include "singleblur/CaptureBlurCommon.h"

namespace android {

int singleAIColorRegister(AlgoProcessData* data);
int singleAIColorUnregister(AlgoProcessData* data);
int singleAIColorProcess(AlgoProcessData* data);
int singleAIColorGetInfoFunc(AlgoInfoData* info);
int singleAIColorCancel(AlgoProcessData* data);

class AiColorAlgo {
public:
    struct Ops {
        int (*captureBlurInit)(void** handle, const char* model);
        const char* (*captureBlurGetVersion)();
        void* captureBlur;
        void* captureFaceBlur;
        int (*captureFaceEffect)(void* handle, uint8_t* image, int format, int width, int height, int stride,
                                 int scanline, int angle, int count, int* lefts, int* tops, int* widths,
                                 int* heights, int* fifth, void* settings);  // FaceEffectSettings
        void* captureFaceBlurGradual;
        void* captureFaceBlurSplit;
        void* captureFaceBlurGradualSplit;
        void* captureBlurSetParam;
        int (*captureBlurRelease)(void* handle);
        void* captureBlurSetDebug;
    };

    static AiColorAlgo& getInstance();
    virtual ~AiColorAlgo() = default;

    int init(AlgoProcessData* data);
    // 0 after a run; -1 without metadata or without a bound library and handle.
    int process(AlgoProcessData* data);
    int unInit(AlgoProcessData* data);
    int AiColorLoadlib();

    Ops m_ops{};

private:
    AiColorAlgo() = default;
    captureblur::Library mLib;
};

namespace singleaicolor {
captureblur::Estimate& estimate();
}  // namespace singleaicolor

}  // namespace android
