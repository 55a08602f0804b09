#include "AIRetouch.h"

#include <dlfcn.h>

#include <cstdio>
#include <new>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "v1/DIZAlgoBase.h"

namespace android {

namespace {
constexpr int kBindFailed = 65535;
constexpr int kNoAdapter = 8192;
}  // namespace

AIRetouch::AIRetouch() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
}

int AIRetouch::loadAlgoAPI(const char* path, const char* name) {
    if (path == nullptr || name == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "lib_path %p pAlgoName %p", static_cast<const void*>(path),
                 static_cast<const void*>(name));
        return 1;
    }
    std::snprintf(algoName, sizeof(algoName), "%s", name);
    if (DIZAlgoBase::isSupportAlgoAPI(kDirectLibrary, "getAlgoAPI")) {
        binding = 1;
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ FaceRetouch V1");
        path = kDirectLibrary;
    } else {
        DIZ_LOGI(ALGO_FACEBEAUTY, "DIZ FaceRetouch V0");
    }
    if (binding == 1) {
        library = dizfs::dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
        if (library == nullptr) {
            const char* reason = dlerror();
            DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: %s load failed reason = %s", path, reason != nullptr ? reason : "");
            return kBindFailed;
        }
        auto getApi = reinterpret_cast<GetAlgoApiV2Func>(dizfs::dlsym(library, "getAlgoAPI"));
        if (getApi == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "dlsym(..., %s) failed", "getAlgoAPI");
            dizfs::dlclose(library);
            library = nullptr;
            return kBindFailed;
        }
        const int status = getApi(&table);
        if (status != 0) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "%s() failed!", "getAlgoAPI");
            dizfs::dlclose(library);
            library = nullptr;
            return status;
        }
    } else {
        adapter = new (std::nothrow) DIZAlgoBase();
        if (adapter == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "construct DIZAlgoBase failed!");
            return kBindFailed;
        }
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(adapter, sizeof(DIZAlgoBase), __FILE__, __LINE__));
        const int status = adapter->loadAlgoAPI(path, name);
        if (status != 0) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "loadAlgoAPI failed! ret = %d", status);
            return status;
        }
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

int AIRetouch::initAlgo(void* record, int32_t logLevel) {
    DIZTraceScope trace("AIRetouch::initAlgo");
    if (binding == 1) {
        if (table.algoInitHandle == nullptr || table.setLogStatus == nullptr || table.get_version == nullptr ||
            libHandle != nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "algo: %s handle %p algoInitHandle %p setLogLevel %p getVersion %p", algoName,
                     libHandle, reinterpret_cast<void*>(table.algoInitHandle),
                     reinterpret_cast<void*>(table.setLogStatus), reinterpret_cast<void*>(table.get_version));
            return 1;
        }
        table.setLogStatus(logLevel);
        const char* version = table.get_version();
        DIZ_LOGI(ALGO_FACEBEAUTY, "algo: %s version:%s", algoName, version != nullptr ? version : "");
        const int status = table.algoInitHandle(&libHandle, record);
        if (libHandle == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
            return 1;
        }
        return status;
    }
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
        return kNoAdapter;
    }
    const int status = adapter->initAlgo(record, logLevel);
    if (status != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "initAlgo failed! ret = %d", status);
    return status;
}

int AIRetouch::processImage(InputImage* input, Image* output, void* p3, void* p4, void* p5) {
    DIZTraceScope trace("AIRetouch::processImage");
    int status = 0;
    if (binding == 1) {
        if (table.processImage == nullptr || libHandle == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "algo: %s handle %p processImage %p", algoName, libHandle,
                     reinterpret_cast<void*>(table.processImage));
            return kBindFailed;
        }
        status = table.processImage(libHandle, input, output, p3, p4);
    } else {
        if (adapter == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
            return kNoAdapter;
        }
        // The first generation's image record is the first 160 bytes of this one.
        auto* in = input != nullptr ? reinterpret_cast<DIZAlgoBase::Image*>(input->image) : nullptr;
        status = adapter->processImage(in, reinterpret_cast<DIZAlgoBase::Image*>(output), p3, p5, TIME_PROCESS_NONE);
    }
    if (status != 0) DIZ_LOGD(ALGO_FACEBEAUTY, "processImage failed! ret = %d", status);
    return status;
}

int AIRetouch::uninitAlgo(void* p) {
    DIZTraceScope trace("AIRetouch::uninitAlgo");
    if (binding == 1) {
        if (table.releaseHandle == nullptr || libHandle == nullptr) {
            DIZ_LOGE(ALGO_FACEBEAUTY, "algo: %s handle %p releaseHandle %p", algoName, libHandle,
                     reinterpret_cast<void*>(table.releaseHandle));
            return kNoAdapter;
        }
        const int status = table.releaseHandle(libHandle, p);
        libHandle = nullptr;
        return status;
    }
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
        return kNoAdapter;
    }
    return adapter->uninitAlog(p);
}

int AIRetouch::unLoadAlgoAPI() {
    if (binding == 1) {
        if (library != nullptr) dizfs::dlclose(library);
        library = nullptr;
        return 0;
    }
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "handle is null!");
        return kNoAdapter;
    }
    const int status = adapter->unLoadAlgoApi();
    if (status != 0) DIZ_LOGE(ALGO_FACEBEAUTY, "unLoadAlgoAPI failed! ret = %d", status);
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(adapter, __FILE__, __LINE__));
    delete adapter;
    adapter = nullptr;
    return status;
}

}  // namespace android
