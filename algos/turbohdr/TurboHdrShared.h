// What both turbo HDR generations share: the run status read by the parallel bokeh, JSON and
// property readers, the sensor-name table, the time estimate and the deferred-job test.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "DIZExport.h"

namespace android {

// SDK progress status: -1 at load, 0 from the start of a run, 90 once the SDK reported 90.
extern DIZ_EXPORT std::atomic<int64_t> gTurboHdrStatus;

namespace turbohdr {

constexpr int kCameraSlots = 5;  // engine-initialised flags, camera indexes 0 to 4
constexpr int kStatusEasy = 90;
constexpr long kAnswerGoOn = 0;
constexpr long kAnswerStop = 6;

// Copies at most max int32 values of a JSON key (sensor "" for the common section) into out; the
// key's element count, 0 when absent (a null pointer or no element). A value of no element counts
// as absent also for the keys of the pointer rule: the store hands no pointer for a list without a
// first item, so an empty list is never told from an absent key.
size_t jsonInts(const char* key, int32_t* out, size_t max, const char* sensor = "");
size_t jsonFloats(const char* key, float* out, size_t max, const char* sensor = "");
// The key's element count and whether its value pointer is set (the pointer rule).
bool jsonPresent(const char* key, const char* sensor, size_t* count = nullptr);

// A debug property as a decimal integer, read only while g_PropEnableFlag is set; def otherwise
// and when absent or unreadable.
int32_t debugProperty(const char* name, int32_t def = 0);

// The info mask of either log-tag group has every tag on.
bool everyInfoTagOn();

// Sensor-name table: a count and 32 names of 128 bytes.
struct SensorNameTable {
    static constexpr size_t kNames = 32;
    static constexpr size_t kNameBytes = 128;
    int32_t count = 0;
    char names[kNames][kNameBytes] = {};
};
static_assert(sizeof(SensorNameTable) == 4100, "the JSON block's layout");

// The default table: count 4, "imx766", "imx709", "imx766_uw", "s5k3m5".
void defaultSensorNames(SensorNameTable& table);
// Fills the table from a JSON value block of bytes bytes: copies at most that, the rest zero, and
// ends every name within its 128 bytes.
void sensorNamesFromBlock(SensorNameTable& table, const void* data, size_t bytes);
// "com.tavro.diz.turbohdr.sensorName" into table; the default table when absent.
void readSensorNames(SensorNameTable& table);
// The name of a camera index; "" outside the table.
const char* sensorNameAt(const SensorNameTable& table, int index);

// Get-info's running mean: estimate = (estimate + last) / 2 in int32, also when get-info calls
// overlap.
int32_t nextEstimate(std::atomic<int32_t>& estimate, int64_t lastProcessTime);

// A setting get-info reads while another capture's register writes it: atomic, yet copied with
// its record.
template <typename T>
class SharedValue {
public:
    SharedValue(T v = T{}) : mValue(v) {}
    SharedValue(const SharedValue& o) : mValue(o.mValue.load()) {}
    SharedValue& operator=(const SharedValue& o) {
        mValue.store(o.mValue.load());
        return *this;
    }
    SharedValue& operator=(T v) {
        mValue.store(v);
        return *this;
    }
    operator T() const { return mValue.load(); }

private:
    std::atomic<T> mValue;
};

// The scene of the most recently registered request: get-info sizes the run's memory by it (the
// host's info record names no request). Both 0 before any register.
struct RequestScene {
    int32_t nightScene = 0;   // "super_night_scene"
    int32_t featureType = 0;  // "capture_feature_type"
};
// Records the request's scene (a null request or holder records zeros); thread-safe.
void noteRequestScene(AlgoProcessData* data);
RequestScene lastRequestScene();

// A deferred job of level 1 to 4 ("capture_job_type" 1, "job_level" 1..4). A null request or
// holder logs "pParamsHolder is nullptr!" and gives false.
bool isDeferJobBypass(AlgoProcessData* data);

// A parameter of the request, or the default without request or holder.
template <typename T>
T param(AlgoProcessData* data, const char* key, T def);

// Float to int32, saturating (NaN gives 0).
int32_t saturateToInt(double value);

}  // namespace turbohdr
}  // namespace android
