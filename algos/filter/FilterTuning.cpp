/*
 * Holds the helpers that the filter paths share for tuning, time reports, colour selection and
 * request parameters. A path loads its tuning block, seeds a TimeReport from it, and later answers
 * get-info from that report. The report is the only state carried from one call to the next, and
 * the caller owns it.
 */
#include "filter/FilterTuning.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"

namespace android {
namespace filtertuning {

bool loadTuning(FilterJsonParams& block, Wording wording) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(kTuningKey, &data, &count, "");
    DIZ_LOGD(ALGO_FILTER, "tag: %s, pData = %p, count = %d", kTuningKey, data, int(count));
    // The count must match exactly, because the copy below always reads the whole block of 11 * 4
    // = 44 bytes.
    if (data == nullptr || count != size_t(kTuningValues)) {
        if (wording == Wording::Polarr)
            DIZ_LOGI(ALGO_FILTER, "get filter json param %s failed, use default param", kTuningKey);
        else
            DIZ_LOGI(ALGO_FILTER, "get filter json pProcData %s failed, use default pProcData", kTuningKey);
        return false;
    }
    std::memcpy(&block, data, sizeof(block));
    return true;
}

void seedReport(TimeReport& report, const FilterJsonParams& block) {
    report.estimate.store(block.estimateTime);
    report.lastMs.store(int64_t(block.processTime));
}

int getInfo(TimeReport& report, AlgoInfoData* info) {
    if (info == nullptr) return 0;
    const int32_t last = int32_t(uint32_t(uint64_t(report.lastMs.load())));
    // With an estimate of 20 and a last time of 40 the new estimate is 30. It is stored back, so
    // each query moves it further toward the last time. The sum is 64-bit so that it cannot
    // overflow.
    const int32_t estimate = int32_t((int64_t(report.estimate.load()) + last) / 2);
    report.estimate.store(estimate);
    info->processTimeEstimate = estimate;
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels > 16777215) return 0;
    // For 4000 x 3000 this is 36000000 >> 20 = 34, plus 10, so 44.
    info->runTimeMemSize = int32_t((int64_t(pixels) * 3) >> 20) + 10;  // no overflow for a negative size
    return 0;
}

ColourSelectors colourSelectors(int dataspace) {
    static constexpr int kMatrix[4] = {0, 0, 1, 1};
    static constexpr int kRange[4] = {0, 1, 0, 1};
    const int cs = dataspace2Colorspace(dataspace);
    // The unsigned compare also catches negative values, which would index before the tables.
    if (uint32_t(cs) > 3) return {cs, 0, 1};
    return {cs, kMatrix[cs], kRange[cs]};
}

bool dumpEnabled() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("persist.camera.diz.filter.dumpenable", value, "0");
    return std::atoi(value) != 0;
}

std::string paramText(AlgoProcessData* data, const char* key) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->getValue(key) : std::string();
}

bool lookNameSafe(const char* name) {
    return name != nullptr && std::strchr(name, '/') == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace filtertuning
}  // namespace android
