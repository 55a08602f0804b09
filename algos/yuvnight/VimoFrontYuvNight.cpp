// Front (portrait) YUV super night: library binding and lifecycle; no time-out and no callback.
#include "DIZInterfaceLog.h"
#include "yuvnight/YuvNightLib.h"

namespace android {

YuvNightLib* g_portrait_diz_yuv_night_lib = nullptr;
int32_t g_frontYNTimeEstimate = 2500;
int32_t g_frontYNLastTime = 2500;

namespace {

const yuvnight::Side& frontSide() {
    static const yuvnight::Side side{
        diztag::ALGO_PORTRAIYUVNIGHT,
        "/odm/lib64/libarcsoft_portraitsupernight.so",
        {"ARC_SN_Init", "ARC_SN_Uninit", nullptr, "ARC_SN_Process", "ARC_SN_GetVersion"},
        {"loadlibrary: find ARC_SN_Init failed!", "loadlibrary: find ARC_SN_Uninit failed!",
         nullptr, "loadlibrary: find ARC_SN_Process failed!",
         "loadlibrary: find ARC_SN_GetVersion failed!"},
        "frontYuvNight",
        "frontYuvNightRegister",
        "frontYuvNightUnregister",
        "g_portrait_diz_yuv_night_lib DIZ_MEM_MALLOC fail!",
        "g_portrait_diz_yuv_night_lib frontYuvNight not register.",
        "frontYuvNightLoadlib fail",
        g_portrait_diz_yuv_night_lib,
        g_frontYNTimeEstimate,
        g_frontYNLastTime};
    return side;
}

}  // namespace

int frontYuvNightRegister(AlgoProcessData*) {
    DIZTraceScope trace("frontYuvNightRegister");
    return yuvnight::registerSide(frontSide());
}

int frontYuvNightLoadlib() { return yuvnight::loadlib(frontSide()); }

int frontYuvNightUnregister(AlgoProcessData*) {
    DIZTraceScope trace("frontYuvNightUnregister");
    return yuvnight::unregisterSide(frontSide());
}

int frontYuvNightUnloadlib() { return yuvnight::unloadlib(frontSide()); }

int frontYuvNightGetInfo(AlgoInfoData* info) { return yuvnight::getInfo(frontSide(), info); }

}  // namespace android
