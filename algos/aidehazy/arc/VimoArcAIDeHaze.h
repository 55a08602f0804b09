// AI dehaze on the capture path: one loaded copy of the dehaze library per object, removing haze
// from input slot 0 in place. The glue keeps one object for the capture and one for the
// reference frame.
#pragma once

#include <string>

#include "DIZExport.h"
#include "aidehazy/arc/ArcDehazeLib.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

struct camera_metadata;

namespace android {

class VimoArcAIDeHaze {
public:
    VimoArcAIDeHaze();
    virtual ~VimoArcAIDeHaze();
    VimoArcAIDeHaze(const VimoArcAIDeHaze&) = delete;
    VimoArcAIDeHaze& operator=(const VimoArcAIDeHaze&) = delete;

    int aideHazyLoadLibV1();
    int aiDeHazyRegisterArc(AlgoProcessData* data);
    int aiDeHazyUnregisterArc(AlgoProcessData* data);
    // callerType 0: capture (may keep a copy of the source), 1: reference frame.
    int aiDeHazyProcessArc(AlgoProcessData* data, int callerType);
    int aiDeHazyGetInfoArc(AlgoInfoData* info);

private:
    ArcDehazeLib* gDIZDehazeLib = nullptr;
    arcdehaze::Offscreen srcImg{};
    std::string mDumpPath;
};

uint32_t getDehazeFormat(int format);
// The JPEG orientation of the metadata; 0 when the tag or the metadata is absent.
DIZ_EXPORT int getJpegOrientation(camera_metadata* meta);

namespace dehaze {
// The library's code of a device orientation: 90 gives 3, 180 gives 2, 270 gives 1, others 0.
int deviceOrientationCode(int degrees);
}  // namespace dehaze

}  // namespace android
