#include "turbohdr/TurboHdrShared.h"

#include <cutils/properties.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZParamsAccess.h"
#include "dizcommon/DIZSaturate.h"
#include "turbohdr/VimoTurboHdrInterface.h"

namespace android {

std::atomic<int64_t> gTurboHdrStatus{-1};
static_assert(sizeof(gTurboHdrStatus) == sizeof(int64_t), "the exported status keeps its size");

namespace turbohdr {

namespace {

template <typename T>
size_t jsonValues(const char* key, T* out, size_t max, const char* sensor) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, sensor != nullptr ? sensor : "");
    if (data == nullptr || count == 0) return 0;
    if (out != nullptr) std::memcpy(out, data, (count < max ? count : max) * sizeof(T));
    return count;
}

}  // namespace

size_t jsonInts(const char* key, int32_t* out, size_t max, const char* sensor) {
    return jsonValues(key, out, max, sensor);
}

size_t jsonFloats(const char* key, float* out, size_t max, const char* sensor) {
    return jsonValues(key, out, max, sensor);
}

bool jsonPresent(const char* key, const char* sensor, size_t* count) {
    const void* data = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &n, sensor != nullptr ? sensor : "");
    if (count != nullptr) *count = n;
    return data != nullptr;
}

int32_t debugProperty(const char* name, int32_t def) {
    if (!g_PropEnableFlag) return def;
    char value[PROPERTY_VALUE_MAX] = {};
    if (property_get(name, value, "") <= 0) return def;
    char* end = nullptr;
    const long v = std::strtol(value, &end, 10);
    if (end == value) return def;
    return static_cast<int32_t>(v);
}

bool everyInfoTagOn() {
    return g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] == kDizLogAllBits ||
           g_dizInterfaceLogInfo.mask[1][DIZ_LOG_INFO] == kDizLogAllBits;
}

void defaultSensorNames(SensorNameTable& table) {
    table = SensorNameTable{};
    table.count = 4;
    const char* names[] = {"imx766", "imx709", "imx766_uw", "s5k3m5"};
    for (size_t i = 0; i < 4; ++i) std::strncpy(table.names[i], names[i], SensorNameTable::kNameBytes - 1);
}

void sensorNamesFromBlock(SensorNameTable& table, const void* data, size_t bytes) {
    table = SensorNameTable{};
    if (data == nullptr) return;
    const size_t copy = bytes < sizeof(table) ? bytes : sizeof(table);
    std::memcpy(&table, data, copy);
    for (auto& name : table.names) name[SensorNameTable::kNameBytes - 1] = '\0';
}

void readSensorNames(SensorNameTable& table) {
    const void* data = nullptr;
    size_t count = 0;
    size_t bytes = 0;
    DIZJsonParser::getJsonMetadata("com.tavro.diz.turbohdr.sensorName", &data, &count, &bytes, "");
    if (data == nullptr || count == 0) {
        defaultSensorNames(table);
        return;
    }
    sensorNamesFromBlock(table, data, bytes);
}

const char* sensorNameAt(const SensorNameTable& table, int index) {
    if (index < 0 || static_cast<size_t>(index) >= SensorNameTable::kNames) return "";
    return table.names[index];
}

int32_t nextEstimate(std::atomic<int32_t>& estimate, int64_t lastProcessTime) {
    int32_t seen = estimate.load();
    int32_t next = 0;
    do {
        next = static_cast<int32_t>((static_cast<int64_t>(seen) + lastProcessTime) / 2);
    } while (!estimate.compare_exchange_weak(seen, next));
    return next;
}

namespace {

std::mutex& sceneLock() {
    static std::mutex lock;
    return lock;
}

RequestScene& sceneRecord() {
    static RequestScene scene;
    return scene;
}

}  // namespace

void noteRequestScene(AlgoProcessData* data) {
    RequestScene scene;
    scene.nightScene = param<int>(data, "super_night_scene", 0);
    scene.featureType = param<int>(data, "capture_feature_type", 0);
    std::lock_guard<std::mutex> guard(sceneLock());
    sceneRecord() = scene;
}

RequestScene lastRequestScene() {
    std::lock_guard<std::mutex> guard(sceneLock());
    return sceneRecord();
}

bool isDeferJobBypass(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "pParamsHolder is nullptr!");
        return false;
    }
    const int jobType = data->pParamsHolder->get<int>("capture_job_type", -1);
    const int level = data->pParamsHolder->get<int>("job_level", 5);
    return jobType == 1 && level >= 1 && level <= 4;
}

template <typename T>
T param(AlgoProcessData* data, const char* key, T def) {
    if (data == nullptr || data->pParamsHolder == nullptr) return def;
    return data->pParamsHolder->get<T>(key, def);
}
template int param<int>(AlgoProcessData*, const char*, int);
template bool param<bool>(AlgoProcessData*, const char*, bool);
template float param<float>(AlgoProcessData*, const char*, float);
template long long param<long long>(AlgoProcessData*, const char*, long long);
template double param<double>(AlgoProcessData*, const char*, double);

int32_t saturateToInt(double value) { return dizcommon::saturatedInt32(value); }

}  // namespace turbohdr

int getOutputFormat(bool isRaw2Raw) {
    if (isRaw2Raw) return 32;
    return getPlatform() == 2 ? 54 : 0x7FA30C0A;
}

}  // namespace android
