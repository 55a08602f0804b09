// What the colour-filter paths share: the eleven-value tuning block and its load, the time
// report of the get-info entries, the check of a look name taken from the request.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "glue/DIZGlueEntries.h"

namespace android {
namespace filtertuning {

constexpr const char* kTuningKey = "com.tavro.diz.params.filter";
constexpr int kTuningValues = 11;

struct FilterJsonParams {
    int32_t paramCfgNum = 1;
    int32_t estimateTime = 20;
    int32_t processTime = 20;
    int32_t inputStrideMax = 4096;
    int32_t inputScanlineMax = 4096;
    int32_t mFilterparams[6] = {-70, 44, 83, 25, -74, 98};
};
static_assert(sizeof(FilterJsonParams) == kTuningValues * 4, "tuning block");

// Time estimate and last process time; get-info runs beside process, so both are atomics.
struct TimeReport {
    std::atomic<int32_t> estimate{20};
    std::atomic<int64_t> lastMs{20};
};

// Which path's failure line the tuning load logs.
enum class Wording { Polarr, Meishe };

// Copies the key's eleven integers over block when exactly eleven are there; otherwise logs the
// path's failure line and keeps the block. Returns whether it copied.
bool loadTuning(FilterJsonParams& block, Wording wording);
// Seeds the report from the block.
void seedReport(TimeReport& report, const FilterJsonParams& block);
// Get-info on a report: the estimate halfway toward the last time, the memory figure.
int getInfo(TimeReport& report, AlgoInfoData* info);
// The YUV conversion selectors of the Meishe renders from the request's data space.
struct ColourSelectors {
    int colourSpace;
    int matrix;
    int range;
};
ColourSelectors colourSelectors(int dataspace);
// The image dump switch of the capture paths (debug properties on and the dump property set).
bool dumpEnabled();
// A request parameter; the default without a parameter holder.
std::string paramText(AlgoProcessData* data, const char* key);
template <typename T>
T paramValue(AlgoProcessData* data, const char* key, T def) {
    return data->pParamsHolder != nullptr ? data->pParamsHolder->get<T>(key, def) : def;
}
// A look name is a file name in the look folder: no "/" and no "..".
bool lookNameSafe(const char* name);

}  // namespace filtertuning
}  // namespace android
