/*
 * Holds the set-up, tear-down and helpers that the second platform's tests share. SetUp resets the
 * MTK statics and picks platform 2; TearDown resets them again and goes back to platform 1.
 * makeMtk builds the decision that mtk(), d() and edited() then work on.
 */
#include "mtk_fixture.h"

#include "DIZHostUtils.h"

void MtkTest::SetUp() {
    PreviewTest::SetUp();
    resetDizMtkStatics();
    android::setPlatform(2);
    platformDecision = true;
}

void MtkTest::TearDown() {
    PreviewTest::TearDown();
    resetDizMtkStatics();
    android::setPlatform(1);
}

void MtkTest::makeMtk(int mode, const std::vector<int>& algos, const std::map<std::string, std::string>& params) {
    makeDecision(mode, algos, params);
    d().inputParam.paramsHolder = &frameParams;
    d().inputParam.zoomRatio = 1.0f;
    d().inputParam.cameraId = request->cameraId;
}

void MtkTest::clearParams() {
    for (const char* key : {"face_restore_enable", "camera_id", "rearSelfMode", "thermal_level", "asd_motion_state",
                            "ais_dct_support", "ais_dct_ainr_support", "ais_bracket"}) {
        frameParams.removeValue(key);
    }
}

std::vector<int> MtkTest::edited(const std::vector<int>& list) {
    // Zero-filled, so slots past the input read 0; a list may hold at most 32 entries, the size of
    // this buffer.
    int ids[32] = {};
    int count = static_cast<int>(list.size());
    for (int i = 0; i < count; ++i) ids[i] = list[static_cast<size_t>(i)];
    mtk().dizAlgoflagDecisionExt(ids, count, d());
    return std::vector<int>(ids, ids + count);
}

int MtkTest::linesWith(const std::string& text) {
    int n = 0;
    for (const LogLine& l : log->take()) n += l.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

std::vector<int> flagList(std::vector<int> used) {
    used.resize(DizPreviewDecisionMTK::kFlagSlots, 0);
    return used;
}
