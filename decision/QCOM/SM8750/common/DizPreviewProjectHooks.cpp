// The capture hooks of the project preview decisions: capture counters, the turbo-HDR
// scheduling hint, and the add-frame boost of capture start; the number sets they and the
// "other" mode test read.
#include <cutils/properties.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZQmv.h"
#include "DIZTimeCalculater.h"
#include "DIZTunelo.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZRecordRelease.h"

namespace dizproject {

namespace {

using Tree = DizPreviewDecisionTree;

// The macro below appends this after each row's members, so a row has room for at most 31 values
// and -10000 itself can never be a member.
constexpr int kSetEnd = -10000;
// Several rows may carry the same code and set; inSet reads them as one union. The slots after the
// end mark are zero-filled, so without the mark a search would take 0 for a member of every short
// row.
struct SetRow {
    int code;
    ProjectSet set;
    int members[32];
};
const SetRow kSets[] = {
#define DIZ_PREVIEW_SET(code, set, ...) {code, ProjectSet::set, {__VA_ARGS__, kSetEnd}},
#include "DizPreviewCaptureSets.def"
#undef DIZ_PREVIEW_SET
};

// A variable of the tables, which the preview thread writes: read under the process lock.
int tableInt(const char* name) {
    // The mutex is recursive, so a thread that already holds the process lock can call this
    // without blocking itself.
    std::lock_guard<std::recursive_mutex> hold(Tree::processLock());
    int v = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>(name, v);
    return v;
}

}  // namespace

namespace {

// The rows of each project code and set, found once: a frame asks for several sets.
struct SetIndex {
    // Counts the kinds from the last set, so Raw10Modes must stay the highest enumerator: the
    // constructor indexes rows by set without a check.
    static constexpr int kSetKinds = static_cast<int>(ProjectSet::Raw10Modes) + 1;
    struct Code {
        int code;
        // The pointers lead into kSets, which has static storage, so they stay valid as long as
        // the index does.
        std::vector<const SetRow*> rows[kSetKinds];
    };
    std::vector<Code> codes;

    SetIndex() {
        for (const SetRow& r : kSets) {
            auto it = std::find_if(codes.begin(), codes.end(), [&](const Code& c) { return c.code == r.code; });
            // insert may move the whole vector, so the iterator it returns replaces the old one
            // before the row is added.
            if (it == codes.end()) it = codes.insert(codes.end(), Code{r.code, {}});
            it->rows[static_cast<int>(r.set)].push_back(&r);
        }
    }
    // Null means an unknown code or a set out of range, while a known code without rows of that
    // set gives an empty vector. inSet answers false to both.
    const std::vector<const SetRow*>* rowsOf(int code, ProjectSet set) const {
        const int kind = static_cast<int>(set);
        if (kind < 0 || kind >= kSetKinds) return nullptr;
        for (const Code& c : codes)
            if (c.code == code) return &c.rows[kind];
        return nullptr;
    }
};

}  // namespace

bool inSet(int code, ProjectSet set, int value) {
    // Built on the first call, which the language guards against concurrent callers. After that
    // the index is only read, so frames and captures can share it without a lock.
    static const SetIndex index;
    const std::vector<const SetRow*>* rows = index.rowsOf(code, set);
    if (rows == nullptr) return false;
    for (const SetRow* r : *rows) {
        for (int m : r->members) {
            // Ends this row only; later rows of the same code and set are still searched.
            if (m == kSetEnd) break;
            if (m == value) return true;
        }
    }
    return false;
}

// The set lists the modes that are not "other", so a mode nobody listed, or a project code without
// rows, gives true.
bool isOtherMode(const ProjectRules& rules, const android::decisionInput_info_t& input, const void* metadata) {
    int mode = 0;
    Tree::findValueByKeyInKeyValuePairTable<int32_t>("captureMode", mode, input, metadata);
    return !inSet(rules.code, ProjectSet::NotOther, mode);
}

android::DIZTunelo* tuneloOf(android::DIZParamsHolder* params) {
    return android::DIZTunelo::fromAddress(
        static_cast<int64_t>(reinterpret_cast<intptr_t>(android::dizrec::readAddress(params, "vrms_ptr"))));
}

// Runs the counters first, then the turbo-HDR hint, then the 25M window, and returns -1 on every
// path. The counters are atomics because the preview side reads them while captures step them.
int beforeCapture(const ProjectRules& rules, android::DIZParamsHolder* params, const CaptureState& state) {
    DIZ_LOGI(ALGO_PREVIEWDECISION, "E");
    const int featureType = dizpd::param<int>(params, "capture_feature_type", 0);
    android::DIZQmv* qmv = android::DIZQmv::getInstance();
    int expected = 0;
    // Moves the mode only from 0 to 2. A mode already set, such as the 1 that turns on extra MFNR
    // log lines, is left alone.
    g_debugPreviewDecisionJsonTreeMode.compare_exchange_strong(expected, 2);
    const int captureMode = tableInt("captureMode");
    const bool deferred = params != nullptr && params->getValue("capture_job_type") == "1";
    // A capture without params counts as not deferred. A deferred one counts only where the
    // project row allows it and the vtest parameter is set.
    const bool counted =
        !deferred || (rules.vtestCountsDeferred && dizpd::param<bool>(params, "vtest_force_defer_job", false));
    if (counted && inSet(rules.code, ProjectSet::Burst, captureMode)) Tree::mBurstCaptureNums.fetch_add(1);
    if (rules.rawMaxCounts && counted && (featureType == 60 || (featureType == 56 && captureMode == 33)))
        Tree::mRawMaxMultiFrameCacheCaptureNums.fetch_add(1);
    // A counted turbo RAW capture also ends the MFNR run. The type 3 branch does not look at
    // counted, so a deferred MFNR capture still steps its counter, and it leaves the turbo RAW
    // count as it is.
    if (counted && inSet(rules.code, ProjectSet::TurboRaw, featureType)) {
        // fetch_add returns the value before the step, so adding 1 gives this capture's own number
        // even if another thread steps the counter before the log line.
        const int n = Tree::mTurboRawBurstCaptureNums.fetch_add(1) + 1;
        Tree::mMFNRBurstCaptureNums.store(0);
        if (rules.rawMaxCounts)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sTurboRawBurstCaptureNums++: %d, mRawMaxMultiFrameCacheCaptureNums: %d", n,
                     Tree::mRawMaxMultiFrameCacheCaptureNums.load());
        else
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sTurboRawBurstCaptureNums++: %d", n);
    } else if (featureType == 3) {
        const int n = Tree::mMFNRBurstCaptureNums.fetch_add(1) + 1;
        if (rules.rawMaxCounts)
            DIZ_LOGI(ALGO_PREVIEWDECISION, "mMFNRBurstCaptureNums++: %d", n);
        else
            DIZ_LOGI(ALGO_PREVIEWDECISION, "sMFNRBurstCaptureNums++: %d", n);
    }
    const int inFlight = Tree::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].load();
    if (inFlight >= 1) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "start increase frequency, turbohdrFlagCnt:%d", inFlight);
        qmv->acquireQMVEvent(55, 2000);
    }
    // Counts consecutive quick shots of the FullQbc types: a capture that is not quick, or is of
    // another type, sets the run back to 0.
    if (rules.rawMaxCounts) {
        const bool quick = dizpd::param<bool>(params, "is_capture_quick_shot", false);
        if (inSet(rules.code, ProjectSet::FullQbc, featureType) && quick)
            Tree::mQuickShotNumWithFullQBC.fetch_add(1);
        else
            Tree::mQuickShotNumWithFullQBC.store(0);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "featureType[%d], isQuickShot[%d], mQuickShotNumWithFullQBC: %d", featureType,
                 quick ? 1 : 0, Tree::mQuickShotNumWithFullQBC.load());
    }
    // Both pointers are optional, and a project without either one skips the window.
    if (state.captureNumsOf25M != nullptr && state.lastCaptureTimeMs != nullptr) {
        int now = 0;
        android::getClockTimeMs(now);
        // One capture thread at a time moves the window: the exchange hands the last time over.
        const int32_t last = state.lastCaptureTimeMs->exchange(now);
        // Unsigned subtraction keeps the interval right when the 32-bit clock wraps: last
        // 2147483000 and now -2147483296 give 1000 ms.
        const int32_t since = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(last));
        // The capture that ends a long pause only clears the count and is not counted itself.
        // After a 4000 ms pause a Mega25 capture leaves 0, and the next one 1000 ms later gives 1.
        // Captures of other types move the last time too, so they keep the window open.
        if (since >= 3001) {
            state.captureNumsOf25M->store(0);
            DIZ_LOGI(ALGO_PREVIEWDECISION, "featureType[%d], reset captureNumsOf25M to zero", featureType);
        } else if (inSet(rules.code, ProjectSet::Mega25, featureType)) {
            const int n = state.captureNumsOf25M->fetch_add(1) + 1;
            DIZ_LOGI(ALGO_PREVIEWDECISION, "featureType[%d], captureNumsOf25M: %d", featureType, n);
        }
    }
    DIZ_LOGI(ALGO_PREVIEWDECISION, "X");
    return -1;
}

// Records the request's new boost and hands the previous one back, so that the caller can release
// it outside mLock. A handle of -1 removes the entry, so the map never holds a -1. With nothing
// held before, the outputs are null and -1.
void AddFrameBoosts::hold(const void* request, android::DIZTunelo* client, int64_t handle,
                          android::DIZTunelo*& oldClient, int64_t& old) {
    std::lock_guard<std::mutex> guard(mLock);
    auto it = mHeld.find(request);
    // The old pair must be copied out before the erase or the overwrite below destroys it.
    oldClient = it != mHeld.end() ? it->second.first : nullptr;
    old = it != mHeld.end() ? it->second.second : -1;
    if (handle == -1) {
        if (it != mHeld.end()) mHeld.erase(it);
    } else {
        mHeld[request] = {client, handle};
    }
}

// Removes the entry as it reads it, so two calls for one request cannot both release the same
// boost. On false the outputs are untouched.
bool AddFrameBoosts::take(const void* request, android::DIZTunelo*& client, int64_t& handle) {
    std::lock_guard<std::mutex> guard(mLock);
    auto it = mHeld.find(request);
    if (it == mHeld.end()) return false;
    client = it->second.first;
    handle = it->second.second;
    mHeld.erase(it);
    return true;
}

// Takes at most one boost for the request and returns its handle, or -1 for none. The request
// pointer is the key under which afterCapture finds the boost again, so both must be given the
// same one.
int64_t onStartCapture(const ProjectRules& rules, android::AlgoProcessData* request, const CaptureState& state) {
    if (rules.startResetsMainImage) Tree::mCurAddMainImageIdx.store(-1);
    android::DIZParamsHolder* h = request != nullptr ? request->pParamsHolder : nullptr;
    android::DIZTunelo* client = tuneloOf(h);
    const long long avail = dizpd::param<long long>(h, "avai_memory", 0);
    const int total = tableInt("totalMemory");
    const int triggerMB = total < 14000 ? tableInt("LAvailMemSizeTrigger") : tableInt("HAvailMemSizeTrigger");
    // Widened before the multiplication: a trigger of 3000 MB is 3145728000 bytes, more than a
    // 32-bit int holds.
    const int64_t trigger = static_cast<int64_t>(triggerMB) * (int64_t{1} << 20);
    // Equality counts as low, and so does a missing "avai_memory", which reads as 0, for any
    // trigger of 0 or more.
    const bool low = !(avail > trigger);
    DIZ_LOGI(ALGO_PREVIEWDECISION, "isLowMemory:%d, availMem %lld, totalMem:%lld, availMemSizeTrigger:%lld", low ? 1 : 0,
             avail, static_cast<long long>(total) * 1000000, static_cast<long long>(trigger));
    const int mode = request != nullptr ? static_cast<int>(request->capMode) : 0;
    char action[PROPERTY_VALUE_MAX] = {};
    int64_t handle = -1;
    const bool named = property_get("persist.camera.diz.vrms.action.onStartCapture", action, nullptr) > 0;
    const bool bokehBoost = rules.rearBokehAddFrame >= 0 && mode == 2;
    // A named action or low memory asks for a boost in every mode. Otherwise modes 1 and 3 get
    // none, and mode 2 follows the general rule unless the project has its own bokeh action.
    if (!named && !low && mode != 1 && mode != 3 && !bokehBoost) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "DO not need raise frequency for addframe");
    } else if (client == nullptr) {
        // No live client for the request: no boost is taken.
    } else if (named) {
        handle = client->applyTunelo(std::string(action), 2000);
    } else {
        // Low memory wins over bokeh: mode 2 with low memory takes action 0, with enough memory
        // the project's bokeh action, and the remaining cases take 12.
        const int chosen = low ? 0 : (bokehBoost ? rules.rearBokehAddFrame : 12);
        handle = client->applyTunelo(static_cast<android::TuneloAction>(chosen), 2000);
    }
    // A boost the same request still held is ended, not lost.
    android::DIZTunelo* oldClient = nullptr;
    int64_t old = -1;
    state.boosts->hold(request, client, handle, oldClient, old);
    // Released only after the new boost was applied, so the request is not left without one in
    // between.
    if (old != -1 && oldClient != nullptr) oldClient->releaseTunelo(old);
    state.addFrameHandle->store(handle);
    return handle;
}

int afterCapture(DizPreviewDecisionTree& decision, android::AlgoProcessData* request, const CaptureState& state) {
    android::DIZTunelo* client = nullptr;
    int64_t handle = -1;
    if (state.boosts->take(request, client, handle)) {
        if (client != nullptr) client->releaseTunelo(handle);
        int64_t expected = handle;
        // Clears the shared handle only while it is still this request's. If A took 7 and B then
        // took 9, the end of A leaves 9 in place.
        state.addFrameHandle->compare_exchange_strong(expected, -1);
        DIZ_LOGI(ALGO_PREVIEWDECISION, "release addframe qmv action");
    }
    // The qualified name runs the base body without virtual dispatch, so an override that calls
    // this function is not entered again.
    return decision.DizPreviewDecisionTree::afterCapture(request);
}

}  // namespace dizproject
