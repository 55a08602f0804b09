// Rear YUV super night: library binding, lifecycle and the time-out pieces of its run.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "yuvnight/YuvNightRun.h"

namespace android {

// Null until registration succeeds, and null again after unloading. The shared code changes it
// through the reference held by rearSide.
YuvNightLib* g_rear_diz_yuv_night_lib = nullptr;
int32_t g_rearYNTimeEstimate = 2500;
int32_t g_rearYNLastTime = 2500;
// Used as it stands until registration finds a configured value; a later registration that finds
// none keeps the value read earlier.
int64_t g_rearYNTimeoutThreshold = 15000;
// Raised by the timer function and read by the library's callback. It is atomic because the two
// can run on different threads.
std::atomic<bool> g_rearYNCancelFlag{false};
int64_t g_rearYNStartTime = 0;
// Separate from the front camera's records, so preparing a front run does not overwrite what a
// rear run has set up.
YuvNightGlobalParams g_rearYNGlobalParams{};
YuvNightInputImages g_rearYNInputImages{};
void* g_rearYNHandle = nullptr;
__tag_ASVL_OFFSCREEN g_rearYNOutputImages{};

namespace {

const yuvnight::ParamSide& rearParams() {
    // Same entry order as the front camera's record; its last two entries refer to the rear
    // globals and are not copies.
    static const yuvnight::ParamSide side{
        diztag::ALGO_REARYUVNIGHT,
        0,
        "sensor %s : YUVNIGHT_SCENE_CAMERA_MODE not config !!!,camera_mode use value ARC_YUVSN_BACK_WIDE_CAMERA",
        "getYuvNightAlgoMetaData SensorName is null,get YUVNIGHT_SCENE_CAMERA_MODE error, camera_mode use value "
        "ARC_YUVSN_BACK_WIDE_CAMERA",
        "get yuvnight json param %s failed,use default param",
        "prepareInputInfo ISP digital gain is null,use default value",
        true,
        g_rearYNGlobalParams,
        g_rearYNInputImages};
    return side;
}

const yuvnight::Side& rearSide() {
    // All five names are given here, so a library without the callback function fails to load
    // instead of running without a way to cancel. Names and messages must stay in the same order.
    static const yuvnight::Side side{
        diztag::ALGO_REARYUVNIGHT,
        "/odm/lib64/libarcsoft_supernight.so",
        {"ARC_YUVSN_Init", "ARC_YUVSN_Uninit", "ARC_YUVSN_SetCallback", "ARC_YUVSN_Process", "ARC_YUVSN_GetVersion"},
        {"loadlibrary: find ARC_YN_Init failed!", "loadlibrary: find ARC_YN_Uninit failed!",
         "loadlibrary: find ARC_YUVSN_SetCallback failed!",
         "loadlibrary: find ARC_YN_Process failed!",
         "loadlibrary: find ARC_YN_GetVersion failed!"},
        "rearYuvNight",
        "rearYuvNightRegister",
        "rearYuvNightUnregister",
        "g_rear_diz_yuv_night_lib DIZ_MEM_MALLOC fail!",
        "g_rear_diz_yuv_night_lib yuvnight not register.",
        "RearYuvNightLoadlib fail",
        g_rear_diz_yuv_night_lib,
        g_rearYNTimeEstimate,
        g_rearYNLastTime};
    return side;
}

void readTimeout() {
    const void* v = nullptr;
    size_t n = 0;
    // A failed lookup, a null address or an empty entry is not an error: the threshold keeps its
    // current value and registration goes on.
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.yuvnight.process.canceltime", &v, &n, "") != 0 || v == nullptr ||
        n == 0)
        return;
    int32_t ms = 0;
    // Copied bytewise because the metadata address need not be aligned for an int32_t; the
    // assignment then widens the value to 64 bits.
    std::memcpy(&ms, v, sizeof(ms));
    g_rearYNTimeoutThreshold = ms;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "set process timeout threshold to %lld", static_cast<long long>(g_rearYNTimeoutThreshold));
}

}  // namespace

int rearYuvNightRegister(AlgoProcessData*) {
    DIZTraceScope trace("rearYuvNightRegister");
    // Read before registerSide and outside its check for an existing record, so a changed time-out
    // takes effect even when the library is already loaded.
    readTimeout();
    return yuvnight::registerSide(rearSide());
}

// Needs the record that rearYuvNightRegister allocates; without it the result is -1.
int rearYuvNightLoadlib() { return yuvnight::loadlib(rearSide()); }

int rearYuvNightUnregister(AlgoProcessData*) {
    DIZTraceScope trace("rearYuvNightUnregister");
    return yuvnight::unregisterSide(rearSide());
}

// Closes the library and frees the record; a repeated call finds null and returns 0.
int rearYuvNightUnloadlib() { return yuvnight::unloadlib(rearSide()); }

int rearYuvNightGetInfo(AlgoInfoData* info) { return yuvnight::getInfo(rearSide(), info); }

int RearParseJsonParamsYN(const char* key, const char* sensorName, JsonParamsYUVNIGHTSetting* out) {
    return yuvnight::parseTuning(rearParams(), key, sensorName, out);
}

// Reached through the pointer in the run record below, as is RearPrepareYNInputInfo, so both must
// keep their signatures.
int RearPrepareYNParaInfo(AlgoProcessData* data) { return yuvnight::prepareParams(rearParams(), data); }

int RearPrepareYNInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes) {
    return yuvnight::prepareInput(rearParams(), data, planes);
}

int rearYuvNightProcess(AlgoProcessData* data) {
    // Start time, flag and threshold are passed as addresses, so the run works on the live globals
    // and a threshold read by a later registration applies even though this record is built once.
    static const yuvnight::RunSide side{rearParams(), rearSide(), RearPrepareYNParaInfo, RearPrepareYNInputInfo,
                                        "rearYuvNightProcess", "vendor.tavro.rearyuvnight.dump",
                                        "/sdcard/Android/data/com.tavro.camera/files/spdebug/yuvnight/rear/",
                                        "%s%s_%02d_%dx%d_ev_%f.%s", "%s%s_%02d_%dx%d_output_totalgain_%.2f.%s",
                                        "inputNum: %d, format: %d input params error!just Ignore it.",
                                        "RearPrepareYNParaInfo failed", "g_rear_diz_yuv_night_lib->process end", false,
                                        &g_rearYNStartTime, &g_rearYNCancelFlag, &g_rearYNTimeoutThreshold,
                                        rearYuvNightTimerFunc, processCancelCallback, g_rearYNHandle,
                                        g_rearYNOutputImages, g_rearYNLastTime};
    return yuvnight::process(side, data);
}

// Raising the flag does not itself interrupt the library. The change is noticed when the library
// next calls processCancelCallback, so a run can last beyond the threshold.
void rearYuvNightTimerFunc(sigval value) {
    g_rearYNCancelFlag = true;
    DIZ_LOGE(ALGO_INTERFACE, "timeout, sigval: %d, superNight algo flag: %d error!!!", value.sival_int, 1);
}

// Returns 0 while the flag is down and 6 once it is up. Progress and status serve the log alone
// and do not affect the answer.
int processCancelCallback(long lProgress, long lStatus, void*) {
    if (!g_rearYNCancelFlag) return 0;
    DIZ_LOGI(ALGO_SUPER_NIGHT, "rearYuvNight process Callback, lProgress %ld lStatus %ld flag:%d timeout:%lld ", lProgress,
             lStatus, int(g_rearYNCancelFlag.load()), static_cast<long long>(g_rearYNTimeoutThreshold));
    return 6;
}

}  // namespace android
