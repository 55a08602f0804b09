// The low-light HDR library of each version: loading, release and the time estimate.
#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrSymbols.h"
#include "llhdr/LlhdrRun.h"

namespace android {

namespace {

// Both versions open this same path, but each keeps its own record and handle in its LlhdrState.
constexpr const char* kLibrary = "/odm/lib64/libarcsoft_low_light_hdr.so";
constexpr int32_t kRunTimeMemSize = 260;  // MB

// Closes the handle before freeing the record, because the handle is stored inside it. A record
// whose load failed has a null handle and only loses its memory. Clearing state.lib makes a second
// call do nothing and lets the next register allocate again.
void freeRecord(LlhdrState& state) {
    if (state.lib == nullptr) return;
    if (state.lib->handle != nullptr) dizfs::dlclose(state.lib->handle);
    DIZMemTrace::Native::free(state.lib, dizBaseName(__FILE__), __LINE__);
    state.lib = nullptr;
}

}  // namespace

// Fills the record that llhdrRegisterLibrary has allocated, so it refuses to run without one.
int llhdrLoadLibrary(LlhdrState& state) {
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_loadlib E", state.version);
    if (state.lib == nullptr) {
        DIZ_LOGE(ALGO_HDR, "g_diz_hdr_lib llhdr not register.");
        return -1;
    }
    LlhdrLib& lib = *state.lib;
    const HdrSymbol symbols[] = {
        {"ARC_LLHDR_Init", hdrSlot(lib.ARC_LLHDR_Init), false, "loadlibrary: find llhdrApiInit failed!"},
        {"ARC_LLHDR_GetVersion", hdrSlot(lib.ARC_LLHDR_GetVersion), false, "loadlibrary: find llhdrApiGetHDRVersion failed!"},
        {"ARC_LLHDR_Uninit", hdrSlot(lib.ARC_LLHDR_Uninit), false, "loadlibrary: find hdrApiUninit failed!"},
        {"ARC_LLHDR_Process", hdrSlot(lib.ARC_LLHDR_Process), false, "loadlibrary: find hdrApiProcess failed!"},
        {"ARC_LLHDR_GetDefaultParam", hdrSlot(lib.ARC_LLHDR_GetDefaultParam), false,
         "loadlibrary: find llhdrApiGetParameter failed!"},
        {"ARC_LLHDR_SetDRCGain", hdrSlot(lib.ARC_LLHDR_SetDRCGain), false, "loadlibrary: find set_drc_gain failed!"},
        {"ARC_LLHDR_SetEVStep", hdrSlot(lib.ARC_LLHDR_SetEVStep), true,
         "loadlibrary: find set_ev_step failed! llhdr use old version"},
        {"ARC_LLHDR_SetISPGain", hdrSlot(lib.ARC_LLHDR_SetISPGain), false, "loadlibrary: find set_isp_gain failed!"},
        {"ARC_LLHDR_SetEVValue", hdrSlot(lib.ARC_LLHDR_SetEVValue), false, "loadlibrary: find set_ev_value failed!"},
        {"ARC_LLHDR_SetImgOri", hdrSlot(lib.ARC_LLHDR_SetImgOri), false, "loadlibrary: find set_img_ori failed!"},
        {"ARC_LLHDR_SetCallback", &lib.ARC_LLHDR_SetCallback, false, "loadlibrary: find llhdrApiSetCallback failed!"},
    };
    void* handle = hdrOpenLibrary(kLibrary, "llhdr ", symbols, static_cast<int>(sizeof(symbols) / sizeof(symbols[0])));
    if (handle == nullptr) return -1;
    // The record comes zeroed from calloc, so a null slot here means the symbol was not found.
    // llhdrRun reads the flag before it sets the EV step.
    state.oldEngine = lib.ARC_LLHDR_SetEVStep == nullptr;
    // Stored last, after a successful bind: llhdrRun takes a non-null handle as proof that the
    // required functions can be called.
    lib.handle = handle;
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_loadlib out", state.version);
    return 0;
}

int llhdrRegisterLibrary(LlhdrState& state, AlgoProcessData* data) {
    AutoMemCalculator memory(state.version == 1 ? "llhdrV1" : "llhdrV2");
    DIZTraceScope trace(state.version == 1 ? "llhdrRegisterV1" : "llhdrRegisterV2");
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_register%sin param=%p", state.version, state.version == 1 ? "  " : " ",
             static_cast<void*>(data));
    // A repeated register keeps the existing record and returns 0. Nothing counts the registers,
    // so a single unregister releases the library however often it was registered.
    if (state.lib == nullptr) {
        // The zeroed block stands in for the member initialisers, which do not run here.
        // freeRecord depends on the handle being null when the load fails.
        state.lib = static_cast<LlhdrLib*>(DIZMemTrace::Native::calloc(1, sizeof(LlhdrLib), dizBaseName(__FILE__), __LINE__));
        if (state.lib == nullptr) {
            DIZ_LOGE(ALGO_HDR, "g_diz_llhdr_lib malloc fail!");
            return -1;
        }
        if (llhdrLoadLibrary(state) != 0) {
            freeRecord(state);  // the next register loads again
            return -1;
        }
    }
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_register out", state.version);
    return 0;
}

int llhdrUnregisterLibrary(LlhdrState& state, AlgoProcessData* data, bool quiet) {
    // The quiet path does the same release without trace or log lines.
    if (quiet) {
        freeRecord(state);
        return 0;
    }
    DIZTraceScope trace(state.version == 1 ? "llhdrUnregisterV1" : "llhdrUnregisterV2");
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_unregister in", state.version);
    (void)data;
    freeRecord(state);
    DIZ_LOGI(ALGO_HDR, "llhdr_v%d_unregister out", state.version);
    return 0;
}

int llhdrGetInfo(LlhdrState& state, AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Averages the old estimate with the last run's time, cut to whole milliseconds: an estimate
    // of 18 and a run of 40000 µs give (18 + 40) / 2 = 29. Each query moves the value, even when
    // no run came between.
    state.timeEstimate = static_cast<int32_t>((state.timeEstimate + static_cast<int32_t>(state.lastProcessUs / 1000)) / 2);
    info->processTimeEstimate = state.timeEstimate;
    info->runTimeMemSize = kRunTimeMemSize;
    return 0;
}

int llhdrSupportFormat(const LlhdrState& state, int format) {
    // An unregistered version answers 0 here, as does a null slot.
    if (state.lib == nullptr || state.lib->isSupportFormat == nullptr) return 0;
    return state.lib->isSupportFormat(format);
}

}  // namespace android
