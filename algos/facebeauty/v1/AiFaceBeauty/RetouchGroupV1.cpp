/*
 * Builds and frees the group-photo summary that a deblemish input record can point to, and sets
 * how that record starts and ends. A summary is four top blocks with eight arrays below them, and
 * it is returned complete or not at all. One teardown helper serves both a failed build and the
 * normal release, so a block added to the build must be added there too.
 */
#include "RetouchGroupV1.h"

#include <cstring>

#include "BeautyStageCallV1.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/stages/ProcessDecrator.h"

namespace fbv1 {

namespace {

// Every block of a summary, released whatever was made.
void dropAll(RetouchInfoSummary_t*& s, RetouchRatioSet_t*& ratio, RetouchDualModeRatioSet_t*& dual,
             RetouchFaceInfoSet_t*& boxes) {
    // A failed build can arrive with this block missing; its arrays go first because their
    // pointers live inside it.
    if (ratio != nullptr) {
        for (float** a : {&ratio->deblemish, &ratio->faceWarp, &ratio->faceShadow, &ratio->protectTilak}) release(*a);
    }
    if (dual != nullptr) {
        for (float** a : {&dual->deblemish, &dual->shadow, &dual->facialShine}) release(*a);
    }
    if (boxes != nullptr) release(boxes->boxes);
    release(s);
    release(ratio);
    release(dual);
    release(boxes);
}

}  // namespace

namespace chineseRetouch {

// The destructor reads both level pointers, so they have to be null until a caller sets them.
TZ_ProcessInputParamNew::TZ_ProcessInputParamNew() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

// Deletes only the two level blocks; the face record, the summary and the buffers stay with
// whoever set them.
TZ_ProcessInputParamNew::~TZ_ProcessInputParamNew() {
    facebeauty::trackedDelete(levelSet, __LINE__);
    facebeauty::trackedDelete(dualModeLevelSet, __LINE__);
}

}  // namespace chineseRetouch

RetouchInfoSummary_t* newRetouchSummary(int n, const char* tag) {
    auto* s = zeroed<RetouchInfoSummary_t>(1);
    auto* ratio = zeroed<RetouchRatioSet_t>(1);
    auto* dual = zeroed<RetouchDualModeRatioSet_t>(1);
    auto* boxes = zeroed<RetouchFaceInfoSet_t>(1);
    if (s == nullptr || ratio == nullptr || dual == nullptr || boxes == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  fail to DIZ_MEM_MALLOC mInfoSummary || ratioSet || dualModeRatioSet || faceInfo",
                 tag, "AiDeblemishProcessV1.cpp", __LINE__, "getParameters");
        dropAll(s, ratio, dual, boxes);
        return nullptr;
    }
    // With n = 3 each array gets 4 floats: deblemish keeps the overall level at 0 and the faces at
    // 1 to 3, the others keep the faces at 0 to 2 and one closing value at 3.
    const size_t values = static_cast<size_t>(n) + 1;
    bool ok = true;
    for (float** a : {&ratio->deblemish, &ratio->faceWarp, &ratio->faceShadow, &ratio->protectTilak, &dual->deblemish,
                      &dual->shadow, &dual->facialShine})
        ok = (*a = zeroed<float>(values)) != nullptr && ok;
    ok = (boxes->boxes = zeroed<RetouchBox_t>(static_cast<size_t>(n))) != nullptr && ok;
    if (!ok) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "[ERROR][ %s ] %s: %d  %s()  fail to DIZ_MEM_MALLOC ratioSet or dualModeRatioSet level",
                 tag, "AiDeblemishProcessV1.cpp", __LINE__, "getParameters");
        dropAll(s, ratio, dual, boxes);
        return nullptr;
    }
    s->one = 1;
    s->faceNum = n < 30 ? n : 30;
    s->ratioSet = ratio;
    s->faceInfoSet = boxes;
    s->dualModeRatioSet = dual;
    return s;
}

void releaseRetouchSummary(RetouchInfoSummary_t*& summary) {
    if (summary == nullptr) return;
    // The record pointers leave the summary before it is freed.
    RetouchRatioSet_t* ratio = summary->ratioSet;
    RetouchDualModeRatioSet_t* dual = summary->dualModeRatioSet;
    RetouchFaceInfoSet_t* boxes = summary->faceInfoSet;
    dropAll(summary, ratio, dual, boxes);
}

}  // namespace fbv1
