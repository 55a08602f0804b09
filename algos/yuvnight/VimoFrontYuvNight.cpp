// Front (portrait) YUV super night: library binding and lifecycle; no time-out and no callback.
#include "DIZInterfaceLog.h"
#include "yuvnight/YuvNightRun.h"

namespace android {

// Null means not registered. The binding record refers to this variable, so registerSide and
// unloadlib set and clear it from the shared code.
YuvNightLib* g_portrait_diz_yuv_night_lib = nullptr;
// Starts equal to the last time, so getInfo reports (2500 + 2500) / 2 = 2500 until the last time
// changes.
int32_t g_frontYNTimeEstimate = 2500;
int32_t g_frontYNLastTime = 2500;
// Parameters and input images are shared through references by the prepare steps, the run and its
// dumps, so successive front runs work on the same records.
YuvNightGlobalParams g_frontYNGlobalParams{};
YuvNightInputImages g_frontYNInputImages{};
void* g_frontYNHandle = nullptr;
__tag_ASVL_OFFSCREEN g_frontYNOutputImages{};

namespace {

const yuvnight::ParamSide& frontParams() {
    // Built on the first call and kept. The last two entries refer to the globals, so later
    // changes to them are seen without rebuilding it.
    static const yuvnight::ParamSide side{
        diztag::ALGO_PORTRAIYUVNIGHT,
        1,
        "sensor %s : YUVNIGHT_SCENE_CAMERA_MODE not config !!!,camera_mode use value ASN_SN_FRONT_CAMERA1",
        "getYuvNightAlgoMetaData SensorName is null,get YUVNIGHT_SCENE_CAMERA_MODE error, camera_mode use value "
        "ASN_SN_FRONT_CAMERA1",
        "get frontYuvNight json param %s failed,use default param",
        "prepareInputInfo ISP digital gain is null, use default value",
        false,
        g_frontYNGlobalParams,
        g_frontYNInputImages};
    return side;
}

const yuvnight::Side& frontSide() {
    // Symbol names and failure messages are parallel lists in the order init, uninit, callback,
    // process, version; loadlib indexes both with the same number, so they must be changed
    // together. The null callback name makes loadlib skip that slot, which stays null.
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

// Fills a record that must already exist: before frontYuvNightRegister it logs and returns -1.
int frontYuvNightLoadlib() { return yuvnight::loadlib(frontSide()); }

int frontYuvNightUnregister(AlgoProcessData*) {
    DIZTraceScope trace("frontYuvNightUnregister");
    return yuvnight::unregisterSide(frontSide());
}

// Does the same release as frontYuvNightUnregister without its trace and log lines; with no record
// left it does nothing and returns 0.
int frontYuvNightUnloadlib() { return yuvnight::unloadlib(frontSide()); }

// Each call with a non-null info moves the stored estimate, even when no run took place in
// between.
int frontYuvNightGetInfo(AlgoInfoData* info) { return yuvnight::getInfo(frontSide(), info); }

int frontYuvNightParseJsonParamsYN(const char* key, const char* sensorName, JsonParamsYUVNIGHTSetting* out) {
    return yuvnight::parseTuning(frontParams(), key, sensorName, out);
}

// Together with the next function this goes into the run record as a function pointer, so its
// signature has to fit what the shared run expects.
int frontYuvNightPrepareYNParaInfo(AlgoProcessData* data) { return yuvnight::prepareParams(frontParams(), data); }

int frontYuvNightPrepareYNInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    return yuvnight::prepareInput(frontParams(), data, planes);
}

int frontYuvNightProcess(AlgoProcessData* data) {
    // Entries are matched by position. The five nulls stand where the rear run passes its start
    // time, cancel flag, threshold, timer function and cancel callback, so this run has nothing to
    // time out with.
    static const yuvnight::RunSide side{frontParams(), frontSide(), frontYuvNightPrepareYNParaInfo,
                                        frontYuvNightPrepareYNInputInfo, "frontYuvNightProcess",
                                        "vendor.tavro.portraityuvnight.dump",
                                        "/sdcard/Android/data/com.tavro.camera/files/spdebug/yuvnight/portrait/",
                                        "%s%s_%02d_%ux%u_ev_%f.%s", "%s%s_%02d_%ux%u_output_totalgain_%.2f.%s",
                                        "inputNum: %d, format: %d input params error! just Ignore it.",
                                        "frontYuvNightPrepareYNParaInfo failed",
                                        "g_portrait_diz_yuv_night_lib->process end", true, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, g_frontYNHandle, g_frontYNOutputImages, g_frontYNLastTime};
    return yuvnight::process(side, data);
}

}  // namespace android
