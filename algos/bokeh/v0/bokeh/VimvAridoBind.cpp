/*
 * Turns a vendor bokeh library into a filled record of function pointers. bokehBaseEntries builds
 * a table whose slots point into a BokehFuncs, and bokehBindEntries looks each name up and writes
 * the address through its slot. The need stored with an entry decides whether a missing symbol
 * fails the bind or only leaves a null pointer to test before calling. bokehOpenLibrary opens the
 * file, lets a caller-supplied callback do the binding, and hands over the handle only once that
 * succeeds. Nothing is kept here between calls: results live in the caller's record.
 */
#include "bokeh/v0/bokeh/VimvAridoBind.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace android {

namespace {

// dlerror returns null when no error is pending and clears the error once read, so a second call
// for the same failure gives "". The empty string keeps null away from the %s in the log lines.
const char* lastError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace

// The slots are addresses inside f, so the table is usable only while f stays alive and in place.
// A new row needs kBokehBaseEntries raised with it: too many rows do not compile, too few leave
// one with a null slot that the binder would write through. The AIColor row must stay ahead of the
// AIColorTable row, whose lookup depends on its outcome.
void bokehBaseEntries(BokehFuncs& f, BokehBindEntry (&out)[kBokehBaseEntries]) {
    const BokehBindEntry entries[kBokehBaseEntries] = {
        {"bokehInitialize", bokehSlot(f.bokehInitialize), BokehNeed::Required},
        {"bokehInitializeEx", bokehSlot(f.bokehInitializeEx), BokehNeed::Optional},
        {"bokehdeInitialize", bokehSlot(f.bokehdeInitialize), BokehNeed::Required},
        {"bokehdvAridoEffect", bokehSlot(f.bokehdvAridoEffect), BokehNeed::Required},
        {"bokehSetBackgroundSaturation", bokehSlot(f.bokehSetBackgroundSaturation), BokehNeed::Saturation},
        {"bokehGetVersion", bokehSlot(f.bokehGetVersion), BokehNeed::Required},
        {"bokehSetLogLevel", bokehSlot(f.bokehSetLogLevel), BokehNeed::Required},
        {"bokehSetCalibData", bokehSlot(f.bokehSetCalibData), BokehNeed::Required},
        {"bokehSetCalibDataType", bokehSlot(f.bokehSetCalibDataType), BokehNeed::Optional},
        {"bokehSetCameraImageInfo", bokehSlot(f.bokehSetCameraImageInfo), BokehNeed::Required},
        {"bokehSetInputRotation", bokehSlot(f.bokehSetInputRotation), BokehNeed::Required},
        {"bokehSetDepthMapSize", bokehSlot(f.bokehSetDepthMapSize), BokehNeed::Required},
        {"bokehSetGSensorInfo", bokehSlot(f.bokehSetGSensorInfo), BokehNeed::Optional},
        {"bokehCalcDepthMap", bokehSlot(f.bokehCalcDepthMap), BokehNeed::Required},
        {"bokehCalcDepthMapEx", bokehSlot(f.bokehCalcDepthMapEx), BokehNeed::Optional},
        {"bokehGetDepthMapBufLen", bokehSlot(f.bokehGetDepthMapBufLen), BokehNeed::Required},
        {"bokehGetDepthData", bokehSlot(f.bokehGetDepthData), BokehNeed::Required},
        {"bokehsetBackGroundBright", bokehSlot(f.bokehsetBackGroundBright), BokehNeed::Required},
        {"bokehsetForeGroundBright", bokehSlot(f.bokehsetForeGroundBright), BokehNeed::Required},
        {"bokehdoblurBesidesFace", bokehSlot(f.bokehdoblurBesidesFace), BokehNeed::Required},
        {"bokehSetAIColorEffect", bokehSlot(f.bokehSetAIColorEffect), BokehNeed::AIColor},
        {"bokehSetAIColorLUPTable", bokehSlot(f.bokehSetAIColorLUPTable), BokehNeed::AIColorTable},
        {"bokehSetExtraEffects", bokehSlot(f.bokehSetExtraEffects), BokehNeed::Optional},
        {"bokehSetCameraExtension", bokehSlot(f.bokehSetCameraExtension), BokehNeed::Optional},
        {"bokehSetSpotLightImgs", bokehSlot(f.bokehSetSpotLightImgs), BokehNeed::Optional},
    };
    for (size_t i = 0; i < kBokehBaseEntries; ++i) out[i] = entries[i];
}

bool bokehBindEntries(void* lib, const BokehBindEntry* entries, size_t count, int* aiColor) {
    // Stays true unless an AIColor entry is missing, so a table without such an entry also reports
    // 1.
    bool colour = true;
    for (size_t i = 0; i < count; ++i) {
        const BokehBindEntry& e = entries[i];
        // A skipped entry's slot is not written and keeps its earlier value, unlike a failed
        // lookup, which stores null.
        if (e.need == BokehNeed::AIColorTable && !colour) continue;
        *e.slot = dizfs::dlsym(lib, e.name);
        if (*e.slot != nullptr) {
            if (e.need == BokehNeed::Abort) DIZ_LOGD(ALGO_BOKEH, "%s Load success", e.name);
            continue;
        }
        // Written whatever the module's mask says.
        DIZInterfaceLog::logPrint(DIZ_LOG_ERROR, "[ERROR] [ %s ] %s: %d  %s()  can not find function %s",
                                  diztag::ALGO_BOKEH.text(), dizBaseName(__FILE__), __LINE__, __func__, e.name);
        // With bokehSetAIColorEffect missing, the bind still succeeds and *aiColor ends as 0. With
        // it present but bokehSetAIColorLUPTable missing, the whole bind fails.
        switch (e.need) {
            case BokehNeed::Required:
            case BokehNeed::AIColorTable:
                DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", e.name, lastError());
                // Leaves *aiColor unwritten and the later slots untouched, so neither may be
                // relied on after false.
                return false;
            case BokehNeed::Saturation:
                DIZ_LOGE(ALGO_BOKEH, "bokehSetBackgroundSaturation failed!! but not end dlerror:%s", lastError());
                break;
            case BokehNeed::Abort:
                DIZ_LOGE(ALGO_BOKEH, "bokehSetAbortCallback faile!! dlerror:%s", lastError());
                break;
            case BokehNeed::AIColor:
                colour = false;
                DIZ_LOGE(ALGO_BOKEH, "AIColor not support");
                break;
            case BokehNeed::Optional:
                DIZ_LOGE(ALGO_BOKEH, "%s failed!! dlerror:%s", e.name, lastError());
                break;
        }
    }
    if (aiColor != nullptr) *aiColor = colour ? 1 : 0;
    return true;
}

int bokehOpenLibrary(void* ctx, const char* libPath, void** handle, bool (*bind)(void* ctx, void* lib)) {
    if (ctx == nullptr || libPath == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid arguments, pBokeh:0x%p, pLibPath:0x%p", ctx, static_cast<const void*>(libPath));
        return -1;
    }
    DIZTraceScope trace("dlopen pLibPath");
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives a close
    // and reopen. RTLD_LAZY puts off resolving the library's own function references until they
    // are first called.
    void* lib = dizfs::dlopen(libPath, RTLD_LAZY | RTLD_NODELETE);
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s dlopen failed!! dlerror:%s", libPath, lastError());
        return -1;
    }
    // On failure *handle keeps its old value, so the caller has nothing new to close.
    if (!bind(ctx, lib)) {
        dizfs::dlclose(lib);
        DIZ_LOGE(ALGO_BOKEH, "parse lib:%s failed!!", libPath);
        return -1;
    }
    DIZ_LOGI(ALGO_BOKEH, "parse lib:%s OK!", libPath);
    *handle = lib;
    return 0;
}

}  // namespace android
