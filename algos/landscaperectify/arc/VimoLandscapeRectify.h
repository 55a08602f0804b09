// Landscape rectify: straightens the horizon of input slot 0 in place through one loaded copy of
// the horizon-line correction library per object, from the request's gravity reading.
#pragma once

#include <cstdint>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "landscaperectify/arc/LandscapeRectifyInputs.h"

namespace android {

struct ArcHlcLib;

class VimoLandscapeRectify {
public:
    VimoLandscapeRectify();
    virtual ~VimoLandscapeRectify();
    VimoLandscapeRectify(const VimoLandscapeRectify&) = delete;
    VimoLandscapeRectify& operator=(const VimoLandscapeRectify&) = delete;

    int arcRectifyLoadLib();
    int arcRectifyRegister(AlgoProcessData* data);
    int arcRectifyUnregister(AlgoProcessData* data);
    // callerType only names the caller (0 capture, 1 reference); the work is the same.
    int arcRectifyProcess(AlgoProcessData* data, int callerType);
    int arcRectifyGetInfo(AlgoInfoData* info);

private:
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    ArcHlcLib* arcRectifyLib = nullptr;
    void* hEnhancer = nullptr;
};

}  // namespace android
