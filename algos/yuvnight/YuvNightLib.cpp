/*
 * Binds a night library at run time and manages the record of its function pointers, for whichever
 * camera side is passed in. registerSide allocates and clears the record, then has loadlib fill
 * it; unloadlib closes the library and frees the record. The record pointer belongs to the side,
 * and null means not registered. getInfo stands apart and works on the side's time estimate alone.
 */
#include "yuvnight/YuvNightLib.h"

#include <dlfcn.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"

namespace android {
namespace yuvnight {

namespace {

const char* loaderError() {
    // dlerror returns null when no error is pending, which must not reach a %s.
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace

int loadlib(const Side& side) {
    YuvNightLib* lib = side.record;
    if (lib == nullptr) {
        DIZ_LOGE_TAG(side.tag, "%s", side.notRegistered);
        return -1;
    }
    // RTLD_NODELETE keeps the library mapped after dlclose, so its static data survives unloading
    // and is found again by a later load.
    void* handle = dizfs::dlopen(side.library, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE_TAG(side.tag, "loadlibrary: %s load failed reason = %s", side.library, loaderError());
        return -1;
    }
    void** slots[5] = {reinterpret_cast<void**>(&lib->init), reinterpret_cast<void**>(&lib->uninit),
                       reinterpret_cast<void**>(&lib->setCallback), reinterpret_cast<void**>(&lib->process),
                       reinterpret_cast<void**>(&lib->getVersion)};
    for (int i = 0; i < 5; ++i) {
        // A null name marks a function this side does without; its slot keeps the zero from
        // registerSide.
        if (side.symbols[i] == nullptr) continue;
        *slots[i] = dizfs::dlsym(handle, side.symbols[i]);
        if (*slots[i] == nullptr) {
            DIZ_LOGE_TAG(side.tag, "%s reason = %s", side.missing[i], loaderError());
            // Slots filled so far keep their addresses; registerSide then frees the whole record.
            dizfs::dlclose(handle);
            return -1;
        }
    }
    // Stored last, after every named symbol was found.
    lib->libHandle = handle;
    return 0;
}

int registerSide(const Side& side) {
    DIZ_LOGI_TAG(side.tag, "%s in", side.registerName);
    AutoMemCalculator meter(side.memScope);
    // A repeated registration returns 0 without loading. Registrations are not counted, so the
    // first unregister releases the library for all.
    if (side.record == nullptr) {
        side.record = static_cast<YuvNightLib*>(
            DIZMemTrace::Native::malloc(sizeof(YuvNightLib), dizBaseName(__FILE__), __LINE__));
        if (side.record == nullptr) {
            DIZ_LOGE_TAG(side.tag, "%s", side.mallocFail);
            return -1;
        }
        // loadlib and unloadlib rely on the zeros for skipped slots and a null library handle.
        std::memset(side.record, 0, sizeof(YuvNightLib));
        if (loadlib(side) != 0) {
            DIZ_LOGE_TAG(side.tag, "%s", side.loadFail);
            DIZMemTrace::Native::free(side.record, dizBaseName(__FILE__), __LINE__);
            side.record = nullptr;
            return -1;
        }
    }
    DIZ_LOGI_TAG(side.tag, "%s out", side.registerName);
    return 0;
}

int unloadlib(const Side& side) {
    if (side.record != nullptr) {
        if (side.record->libHandle != nullptr) dizfs::dlclose(side.record->libHandle);
        DIZMemTrace::Native::free(side.record, dizBaseName(__FILE__), __LINE__);
        side.record = nullptr;
    }
    return 0;
}

int unregisterSide(const Side& side) {
    DIZ_LOGI_TAG(side.tag, "%s in", side.unregisterName);
    unloadlib(side);
    DIZ_LOGI_TAG(side.tag, "%s out", side.unregisterName);
    return 0;
}

int getInfo(const Side& side, AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Averages the old estimate with the last run: 2500 and 1500 give 2000, the next call 1750.
    // The sum is formed in 64 bits so it cannot overflow.
    side.estimate = int32_t((int64_t(side.estimate) + side.lastTime) / 2);
    info->processTimeEstimate = side.estimate;
    info->runTimeMemSize = 600;
    return 0;
}

}  // namespace yuvnight
}  // namespace android
