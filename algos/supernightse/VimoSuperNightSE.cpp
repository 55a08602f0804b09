// Raw super night SE: the entry points over the shared super night RAW run.
#include "supernightse/VimoSuperNightSE.h"

#include <algorithm>
#include <utility>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "hdr/VimoHdrMeta.h"

namespace android {

namespace {
// Wraps the shared super night RAW run for the SE generation: each entry point passes the one
// state from snse::state() to the snraw functions. Register installs the progress callback in that
// state, and the callback later compares the time since processStart with processTimeout to decide
// whether the run goes on. Before a run, the frames of an EV0 ZSL burst may be reordered in place.
constexpr int32_t kEv0ZslFeature = 40;
constexpr int kMaxEvs = 20;
constexpr int kStop = 6;

// Adapts the exported callback, which returns int, to the long-returning form stored in the state.
long progressThunk(long progress, long status, void* user) { return processTimeoutCallback(progress, status, user); }
}  // namespace

namespace snse {
snraw::State& state() {
    // Bound to the SE generation once, at the first call, and kept for the life of the process.
    static snraw::State s(snraw::kSeGeneration);
    return s;
}
}  // namespace snse

int processTimeoutCallback(long, long, void*) {
    const snraw::State& s = snse::state();
    const int64_t elapsed = getPresentTime() - s.processStart;
    // The limit itself is still allowed: with a limit of 3000, an elapsed 3000 returns 0 and 3001
    // returns 6.
    if (elapsed > s.processTimeout) {
        DIZ_LOGI(ALGO_SUPERNIGHT_SE, "process timeout %lld > %lld, ret = %ld", static_cast<long long>(elapsed),
                 static_cast<long long>(s.processTimeout), static_cast<long>(kStop));
        return kStop;
    }
    return 0;
}

void swapBuffersForEV0ZSL(AlgoProcessData* data) {
    // The count is capped at the size of the per-frame arrays; a burst of fewer than two frames
    // has no order to change.
    const int n = std::min(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (n < 2) return;
    // The last frame's metadata decides for the whole burst.
    camera_metadata* meta = data->logicMeta[n - 1];
    if (meta == nullptr) {
        DIZ_LOGI(ALGO_SUPER_NIGHT, "meta is NULL, return");
        return;
    }
    HdrMetaSource src(nullptr);
    src.meta = meta;
    src.tags = data->vendorTagMap;
    int32_t feature = 0;
    if (!hdrReadFirst(src, "com.tavro.diz.feature.type", feature) || feature != kEv0ZslFeature) return;
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "swap buffers for ev0 zsl");
    // Zeroed first, so without a params holder every EV reads 0, the equal run reaches frame 0 and
    // nothing moves.
    int32_t evs[kMaxEvs] = {};
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", evs, kMaxEvs);
    // EVs past the list's 20 entries count as 0.
    auto ev = [&](int i) { return i < kMaxEvs ? evs[i] : 0; };
    const int32_t e = ev(n - 1);
    if (e < 0) return;
    // Walks back to the first frame of the trailing run of equal EVs: for -24, -12, 0, 0 it stops
    // at 2. A start of 0 means all the frames share one EV.
    int start = n - 1;
    while (start > 0 && ev(start - 1) == e) --start;
    if (start == 0) return;
    const int r = n - start;
    // Rotate left by r: slot, metadata and per-frame block move together.
    std::rotate(data->dizInputBuff, data->dizInputBuff + r, data->dizInputBuff + n);
    std::rotate(data->logicMeta, data->logicMeta + r, data->logicMeta + n);
    std::rotate(data->physicMeta, data->physicMeta + r, data->physicMeta + n);
}

int SNSERegister(AlgoProcessData*) {
    DIZTraceScope trace("superNightRegisterV3");
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightRegisterV3  in");
    snraw::State& s = snse::state();
    // Set before the shared register runs, and set again at each register.
    s.progress = progressThunk;
    if (snraw::registerGeneration(s, "superNightSe") != 0) return -1;
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightRegisterV3 out");
    return 0;
}

int SNSEUnregister(AlgoProcessData*) {
    DIZTraceScope trace("superNightUnregisterV3");
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightUnregisterV3 in");
    snraw::unregisterGeneration(snse::state());
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightUnregisterV3 out");
    return 0;
}

int SNSEProcess(AlgoProcessData* data) {
    DIZTraceScope trace("superNightProcessV3");
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "SN_process in");
    // Done before the run so that it sees the new order; a null data skips only this step, as the
    // swap dereferences it, and still goes to snraw::process.
    if (data != nullptr) swapBuffersForEV0ZSL(data);
    return snraw::process(snse::state(), data);
}

// Does nothing; a run is stopped by the time limit in processTimeoutCallback.
int SNSECancel(AlgoProcessData*) { return 0; }

int SNSEGetInfo(AlgoInfoData* info) {
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightGetInfoV3 in");
    snraw::getInfo(snse::state(), info);
    DIZ_LOGI(ALGO_SUPERNIGHT_SE, "superNightGetInfoV3 out");
    return 0;
}

}  // namespace android
