#include "bokeh/BokehNpuNotice.h"

#include <cstdint>
#include <cstring>

#include "DIZAlgoBase_V2.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"

namespace android {

namespace {

// The set-parameter record of the dual-portrait library: id, then the payload's address.
struct NoticeQuery {
    uint32_t id;
    uint32_t reserved4;
    void* payload;
    uint8_t reserved16[48];
};
static_assert(sizeof(NoticeQuery) == 64, "NoticeQuery");

constexpr size_t kPayloadBytes = 352;
constexpr uint32_t kPayloadNotice = 5;
constexpr size_t kHintOffset = 44;
constexpr uint32_t kHintNpuFree = 1;

}  // namespace

void notifyNpuFree(AlgoProcessData* data) {
    DIZAlgoBase_V2* adapter = nullptr;
    if (data != nullptr && data->pParamsHolder != nullptr) {
        const auto address = data->pParamsHolder->get<long long>("bokeh_global_object", 0LL);
        if (address != 0) std::memcpy(&adapter, reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), sizeof(adapter));
    }
    if (adapter == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "obj->gTavrvAridoObj is null");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "E");
    uint8_t payload[kPayloadBytes] = {};
    std::memcpy(payload, &kPayloadNotice, sizeof(kPayloadNotice));
    std::memcpy(payload + kHintOffset, &kHintNpuFree, sizeof(kHintNpuFree));
    NoticeQuery query{};
    query.payload = payload;
    adapter->setParameters(&query);
    DIZ_LOGI(ALGO_BOKEH, "X");
}

}  // namespace android
