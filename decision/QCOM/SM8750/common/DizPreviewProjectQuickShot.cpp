// init's quick-shot threshold sets of the project preview decisions.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DizPreviewAccess.h"
#include "DizPreviewProject.h"
#include "dizcommon/AlgoProcessData.h"

namespace dizproject {

namespace {

// One row maps a project code, a capture mode and optionally a raw value to a key suffix. A row
// with an empty rawValue matches whatever the raw value is.
struct QuickShotKeyRow {
    int code;
    int captureMode;
    const char* rawValue;
    const char* suffix;
};
// The .def file is expanded in place through the macro, one initialiser per entry, so its order is
// the search order of quickShotKey.
const QuickShotKeyRow kQuickShotKeys[] = {
#define DIZ_QUICKSHOT_KEY(code, mode, raw, suffix) {code, mode, raw, suffix},
#include "DizPreviewQuickShotKeys.def"
#undef DIZ_QUICKSHOT_KEY
};

constexpr const char* kQuickShotKey = "com.tavro.diz.params.quickshot.threshold";

// Reads the five thresholds of key over values (present values only); whether found.
bool readThresholds(const std::string& key, int (&values)[5]) {
    return DizPreviewDecisionTree::getDizConfigData(key.c_str(), 5, values);
}

}  // namespace

// The first match wins, so a row for one raw value must stand before the row with an empty
// rawValue for the same code and mode. Without a match the plain key is used.
std::string quickShotKey(int code, int captureMode, std::string_view rawValue) {
    for (const QuickShotKeyRow& r : kQuickShotKeys)
        if (r.code == code && r.captureMode == captureMode && (*r.rawValue == '\0' || rawValue == r.rawValue))
            return std::string(kQuickShotKey) + r.suffix;
    return kQuickShotKey;
}

void initQuickShotSets(int code, const android::AlgoProcessData* data, int captureMode,
                       QuickShotThresholdInfo& active, QuickShotThresholdInfo* normal,
                       QuickShotThresholdInfo* rearNight) {
    // These defaults stand for whatever the configuration does not supply.
    int values[5] = {5, 10, 2400, 3800, 3500};
    const std::string raw =
        data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("raw_value") : std::string();
    active.switchNewQuickShot = 0;
    const bool found = readThresholds(quickShotKey(code, captureMode, raw), values);
    active.switchNewQuickShot = found ? 1 : 0;
    std::memcpy(active.quickShotThreshold, values, sizeof values);
    // This copies the whole structure, thresholdTempHigh included, so it has to come after the
    // writes to active.
    if (normal != nullptr) *normal = active;
    if (rearNight != nullptr) {
        // The same array: without the rear-night key it keeps the mode key's values.
        rearNight->switchNewQuickShot = readThresholds(std::string(kQuickShotKey) + ".rearnight", values) ? 1 : 0;
        // Unlike normal, rearNight receives only the switch and the thresholds; its other fields
        // stay as they were.
        std::memcpy(rearNight->quickShotThreshold, values, sizeof values);
    }
    const int* q = active.quickShotThreshold;
    DIZ_LOGI(ALGO_PREVIEWDECISION,
             "update quickShotThreshold: [%d, %d, %d, %d, %d], switchNewQuickShot: %d, thresholdTempHigh: %d", q[0], q[1],
             q[2], q[3], q[4], active.switchNewQuickShot, active.thresholdTempHigh);
}

}  // namespace dizproject
