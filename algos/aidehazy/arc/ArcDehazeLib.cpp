/*
 * Loads the dehaze library at run time and manages the record that holds its handle, its engine
 * and its four entry points. Registering allocates a zeroed record, opens the library, binds the
 * entries and initialises the engine; a failure at any of these steps undoes the earlier ones and
 * leaves the caller's pointer null. Releasing runs the same steps backwards. The callers own the
 * record pointer and pass it by reference, so this code can set and clear it. The last two
 * functions turn a host buffer view into the library's image descriptor.
 */
#include "aidehazy/arc/ArcDehazeLib.h"

#include <dlfcn.h>

#include "DIZArcImage.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"

namespace android {
namespace dehaze {

namespace {

void closeLibrary(ArcDehazeLib* lib) {
    if (lib->library != nullptr) dizfs::dlclose(lib->library);
    lib->library = nullptr;
}

// Fn is deduced from the record's field, so the symbol is cast to exactly the type that field is
// later called through.
template <typename Fn>
bool bind(ArcDehazeLib* lib, Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dizfs::dlsym(lib->library, name));
    if (fn != nullptr) return true;
    const char* error = dlerror();
    DIZ_LOGE(ALGO_AI_DE_HAZY, "load %s failed, error:%s", name, error != nullptr ? error : "");
    return false;
}

// Takes the pointer by reference so that the owner's copy becomes null too; a later register then
// starts afresh.
void freeRecord(ArcDehazeLib*& lib) {
    DIZMemTrace::Native::free(lib, dizBaseName(__FILE__), __LINE__);
    lib = nullptr;
}

}  // namespace

int loadLibrary(ArcDehazeLib* lib, const char* nullText) {
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeLoadLib E");
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "%s", nullText);
        return -1;
    }
    lib->library = dizfs::dlopen(kLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (lib->library == nullptr) {
        const char* error = dlerror();
        DIZ_LOGE(ALGO_AI_DE_HAZY, "dlopen failed. error:%s", error != nullptr ? error : "");
        return -1;
    }
    // The || chain stops at the first missing symbol. The library is closed here, so a caller that
    // gets -1 has just the record left to free.
    if (!bind(lib, lib->getVersion, "ARC_DEHAZE_GetVersion") || !bind(lib, lib->init, "ARC_DEHAZE_Init") ||
        !bind(lib, lib->uninit, "ARC_DEHAZE_Uninit") || !bind(lib, lib->process, "ARC_DEHAZE_Process")) {
        closeLibrary(lib);
        return -1;
    }
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeLoadLib X");
    return 0;
}

int registerLibrary(ArcDehazeLib*& lib, const char* allocText) {
    DIZTraceScope trace("aideHazeRegister");
    AutoMemCalculator meter("aiDehaze");
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeRegister E");
    // An existing record skips the whole set-up and gives 0, so a repeated register keeps the same
    // engine.
    if (lib == nullptr) {
        lib = static_cast<ArcDehazeLib*>(
            DIZMemTrace::Native::calloc(1, sizeof(ArcDehazeLib), dizBaseName(__FILE__), __LINE__));
        if (lib == nullptr) {
            DIZ_LOGE(ALGO_AI_DE_HAZY, "%s", allocText);
            return -1;
        }
        if (loadLibrary(lib, allocText) != 0) {
            DIZ_LOGE(ALGO_AI_DE_HAZY, "load deHazy lib failed.");
            freeRecord(lib);
            return -1;
        }
        const arcdehaze::Version* version = lib->getVersion();
        DIZ_LOGI(ALGO_AI_DE_HAZY, "GetVersion Version=%s",
                 version != nullptr && version->Version != nullptr ? version->Version : "");
        // By now the library is open, so this path must close it as well as free the record,
        // unlike the load failure above.
        if (lib->init(&lib->engine, 0) == -1) {
            DIZ_LOGE(ALGO_AI_DE_HAZY, "load deHazy lib failed.");
            closeLibrary(lib);
            freeRecord(lib);
            return -1;
        }
    }
    DIZ_LOGI(ALGO_AI_DE_HAZY, "aideHazeRegister X, gHandle: %p", lib->engine);
    return 0;
}

// The record goes also when it holds no engine (a failed init), so that it never leaks.
void releaseLibrary(ArcDehazeLib*& lib) {
    if (lib == nullptr) return;
    // The engine goes first, because uninit is code inside the library that the next steps close.
    if (lib->engine != nullptr) lib->uninit(&lib->engine);
    lib->engine = nullptr;
    closeLibrary(lib);
    freeRecord(lib);
}

uint32_t libraryFormat(int format) {
    uint32_t out = ASVL_PAF_NV21;
    if (format == 35) {
        out = ASVL_PAF_NV12;
    } else if (format != 17) {
        DIZ_LOGE(ALGO_AI_DE_HAZY, "unknown format:%d, set to default nv21", format);
    }
    DIZ_LOGI(ALGO_AI_DE_HAZY, "inFormat:%d outFormat:%d", format, int(out));
    return out;
}

arcdehaze::Offscreen describe(const DizBufferPlanes& planes) {
    return semiPlanarOffscreen<arcdehaze::Offscreen>(planes, libraryFormat(int(planes.format)));
}

}  // namespace dehaze
}  // namespace android
