#include "singleportrait/SinglePortraitAdapter.h"

#include <new>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {
namespace portrait {

int loadAdapter(VimoSinglePortraitBokeh*& slot) {
    DIZ_LOGI(ALGO_SINGLEPORTRAIT, "load library: %s", kSinglePortraitLibPath);
    if (slot != nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "%s not dlsym failed", "getAlgoAPI");
        return -1;
    }
    auto* adapter = new (std::nothrow) VimoSinglePortraitBokeh();
    if (adapter == nullptr) return -1;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(adapter, sizeof(*adapter), dizBaseName(__FILE__), __LINE__));
    slot = adapter;
    const int result = adapter->loadAlgoAPI(kSinglePortraitLibPath, kSinglePortraitAlgoName);
    if (result != 0) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "load api failed");
        deleteAdapter(slot);
    }
    return result;
}

void deleteAdapter(VimoSinglePortraitBokeh*& slot) {
    if (slot == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(slot));
    delete slot;
    slot = nullptr;
}

}  // namespace portrait
}  // namespace android
