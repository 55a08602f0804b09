#include "blurless/common/BlurlessOrder.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

namespace blurless {

void exchangeFrames(AlgoProcessData* r, int a, int b) {
    if (a == b) return;
    std::swap(r->dizInputBuff[a], r->dizInputBuff[b]);
    std::swap(r->logicMeta[a], r->logicMeta[b]);
    std::swap(r->physicMeta[a], r->physicMeta[b]);
}

void releaseFrame(AlgoProcessData* r, int k) {
    DIZBufferInfo& slot = r->dizInputBuff[k];
    for (void** buffer : {&slot.imageBuffer, &slot.tdataBuffer}) {
        if (*buffer == nullptr) continue;
        DIZMemTrace::HardwareBuff::release(*buffer, dizBaseName(__FILE__), __LINE__);
        *buffer = nullptr;
    }
    for (camera_metadata** block : {&r->logicMeta[k], &r->physicMeta[k]}) {
        if (*block == nullptr) continue;
        DIZMemTrace::Native::free(*block, dizBaseName(__FILE__), __LINE__);
        *block = nullptr;
    }
}

}  // namespace blurless

namespace {

constexpr int kListSize = AlgoProcessData::kMaxBuffers;
constexpr const char* kEvKey = "input_ev_list:";

struct Rules {
    std::initializer_list<int> sortTypes;
    std::initializer_list<int> remapTypes;
    std::initializer_list<int> evOnlyTypes;   // the sort moves the EV list alone
    std::initializer_list<int> fixedRefTypes; // the sort leaves "ref_frame_index" as it is
    bool liveLast;                            // version 1's comparison value
    bool adjustRef;                           // the sort rewrites "ref_frame_index"
    const uint8_t* inverse;                   // the remap's 1-2 exchange flag, or null
    const DIZLogModule* firstLineTag;
};

bool in(std::initializer_list<int> set, int v) { return std::find(set.begin(), set.end(), v) != set.end(); }

// The request's EV list, zero-filled to 24 entries; its length.
int readList(AlgoProcessData* r, int32_t (&list)[kListSize]) {
    std::fill(std::begin(list), std::end(list), 0);
    return r->pParamsHolder != nullptr ? r->pParamsHolder->getArray<int>(kEvKey, list, kListSize) : 0;
}

void writeList(AlgoProcessData* r, int32_t* list, int count) {
    if (r->pParamsHolder != nullptr) r->pParamsHolder->setArray<int>(kEvKey, list, count);
}

std::string listText(AlgoProcessData* r) { return r->pParamsHolder != nullptr ? r->pParamsHolder->getValue(kEvKey) : ""; }

// Held to the request's 24 slots: a count past them would move or release slots it has not.
int frameCount(AlgoProcessData* r) { return std::clamp(r->frameNum, 0, kListSize); }

void sort(AlgoProcessData* r, int type, const Rules& rules) {
    if (r == nullptr || !in(rules.sortTypes, type)) return;
    BLURLESS_LOG(*rules.firstLineTag, DIZ_LOG_INFO, "INFO", "featureType: %d, original: %s", type, listText(r).c_str());
    int32_t list[kListSize];
    const int length = readList(r, list);
    const int32_t t = list[length > 0 ? length - 1 : 0];
    const bool evOnly = in(rules.evOnlyTypes, type);
    int ref = 0, moved = 0;
    if (rules.adjustRef) {
        // Here and in the remap version 6's reference frame is baseFrameIndex too, as for versions 4 and 5.
        ref = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("ref_frame_index", r->baseFrameIndex) : r->baseFrameIndex;
        if (!in(rules.fixedRefTypes, type)) {
            for (int i = 0; i < ref && i < kListSize; ++i) moved += list[i] != t;
        }
    }
    const int n = frameCount(r);
    for (int pass = 0; pass + 1 < n; ++pass) {
        for (int j = 0; j <= n - 2 - pass; ++j) {
            const int32_t cmp = rules.liveLast ? list[length > 0 ? length - 1 : 0] : t;
            if (list[j + 1] != cmp || list[j] == list[j + 1]) continue;
            std::swap(list[j], list[j + 1]);
            if (!evOnly) blurless::exchangeFrames(r, j, j + 1);
        }
    }
    if (rules.adjustRef && r->pParamsHolder != nullptr) r->pParamsHolder->set<int>("ref_frame_index", ref - moved);
    writeList(r, list, length);
    DIZ_LOGI(ALGO_BLURLESS, "sorted: %s", listText(r).c_str());
}

void remap(AlgoProcessData* r, int type, const Rules& rules) {
    if (r == nullptr || !in(rules.remapTypes, type)) return;
    DIZ_LOGI(ALGO_BLURLESS, "featureType: %d, original: %s", type, listText(r).c_str());
    const int m = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("capture_mfnr_num", 0) : 0;
    if (m == 0) DIZ_LOGE(ALGO_BLURLESS, "mfnrNum is null, remap may fail");
    const int n = frameCount(r);
    // Outside these counts the moves would reach past the frames or release the fused one.
    if (m < 1 || m > n) {
        DIZ_LOGE(ALGO_BLURLESS, "mfnrNum %d outside 1..%d, frames kept as they are", m, n);
        return;
    }
    int32_t list[kListSize];
    const int length = readList(r, list);
    const int32_t t = list[length > 0 ? length - 1 : 0];
    for (int i = 0; i < n - m; ++i) {
        std::swap(list[i + 1], list[m + i]);
        blurless::exchangeFrames(r, i + 1, m + i);
    }
    const int kept = n - m + 1;
    int base = r->baseFrameIndex;
    if (base < 0 || base >= kept) {
        const int clamped = std::clamp(base, 0, kept - 1);
        DIZ_LOGE(ALGO_BLURLESS, "base frame %d beyond the %d frames kept, %d used", base, kept, clamped);
        base = clamped;
    }
    for (int i = 0; i < base; ++i) {
        std::swap(list[i], list[i + 1]);
        blurless::exchangeFrames(r, i, i + 1);
    }
    if (rules.inverse != nullptr && *rules.inverse != 0 && kept >= 3 && list[0] == t && list[1] == t && list[2] < t) {
        std::swap(list[1], list[2]);
        blurless::exchangeFrames(r, 1, 2);
        DIZ_LOGI(ALGO_BLURLESS, "change EV To [0 - 0]");
    }
    for (int k = kept; k < frameCount(r); ++k) blurless::releaseFrame(r, k);
    r->frameNum = kept;
    writeList(r, list, kept);
    DIZ_LOGI(ALGO_BLURLESS, "remapped: %s", listText(r).c_str());
}

const Rules& rulesV1() {
    static const Rules r{{24, 28, 30}, {24, 28, 30}, {30}, {}, true, false, nullptr, &diztag::ALGO_LAO};
    return r;
}
const Rules& rulesV4() {
    static const Rules r{{24, 28, 30, 32, 34, 44, 45, 47},
                         {24, 28, 30, 32, 34, 44, 45, 47},
                         {30, 34, 44, 47},
                         {30, 34, 44, 47},
                         false,
                         true,
                         &blurless::state_v4().aheadHdrNeedInverse,
                         &diztag::ALGO_BLURLESS};
    return r;
}
const Rules& rulesV5() {
    static const Rules r{{24, 28, 30, 45, 47}, {24, 28, 30, 45, 47}, {30, 47}, {30, 47}, false, true, nullptr,
                         &diztag::ALGO_BLURLESS};
    return r;
}
const Rules& rulesV6() {
    static const Rules r{{24, 28, 30, 34}, {24, 28, 30, 32, 34}, {30, 34}, {30}, false, true,
                         &blurless::state_v6().aheadHdrNeedInverse, &diztag::ALGO_BLURLESS};
    return r;
}

}  // namespace

void sortInputBuffers_v3(AlgoProcessData* r, int type) { sort(r, type, rulesV1()); }
void remapInputBuffers_v3(AlgoProcessData* r, int type) { remap(r, type, rulesV1()); }
void sortInputBuffers(AlgoProcessData* r, int type) { sort(r, type, rulesV4()); }
void remapInputBuffers(AlgoProcessData* r, int type) { remap(r, type, rulesV4()); }
void sortInputBuffers_v5(AlgoProcessData* r, int type) { sort(r, type, rulesV5()); }
void remapInputBuffers_v5(AlgoProcessData* r, int type) { remap(r, type, rulesV5()); }
void sortInputBuffers_v6(AlgoProcessData* r, int type) { sort(r, type, rulesV6()); }
void remapInputBuffers_v6(AlgoProcessData* r, int type) { remap(r, type, rulesV6()); }

}  // namespace android
