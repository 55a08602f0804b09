// Single blur (algorithm type 18): blurs the background around the detected faces of input
// frame 0 in place through the capture-blur library.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "singleblur/CaptureBlurCommon.h"

namespace android {

int singleBlurRegister(AlgoProcessData* data);
int singleBlurUnregister(AlgoProcessData* data);
int singleBlurProcess(AlgoProcessData* data);
int singleBlurGetInfoFunc(AlgoInfoData* info);
int singleBlurCancel(AlgoProcessData* data);

class SingleBlurAlgo {
public:
    struct Ops {
        int (*captureBlurInit)(void** handle, const char* model);
        const char* (*captureBlurGetVersion)();
        void* captureBlur;
        int (*captureFaceBlur)(void* handle, uint8_t* image, int format, int width, int height, int stride,
                               int scanline, int angle, float strength, float ratio, int count, int* lefts,
                               int* tops, int* widths, int* heights, int* fifth);
        void* captureFaceBlurGradual;
        void* captureFaceBlurSplit;
        void* captureFaceBlurGradualSplit;
        void* captureBlurSetParam;
        int (*captureBlurRelease)(void* handle);
        void* captureBlurSetDebug;
    };

    static SingleBlurAlgo& getInstance();
    virtual ~SingleBlurAlgo() = default;

    // 0; -1 when the library is not loaded; -3 when the model init failed.
    int init(AlgoProcessData* data);
    // 0 after a run; -1 when skipped (frame untouched).
    int process(AlgoProcessData* data);
    int unInit(AlgoProcessData* data);
    // 0; -1 when the library does not open; -2 when an entry is missing.
    int singleBlurLoadlib();

    Ops m_ops{};

private:
    SingleBlurAlgo() = default;
    captureblur::Library mLib;
};

namespace singleblur {
// The step's figures (tests set the last measured time).
captureblur::Estimate& estimate();
}  // namespace singleblur

}  // namespace android
