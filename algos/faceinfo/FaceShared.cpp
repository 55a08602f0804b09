#include "FaceShared.h"

#include <time.h>

#include <cstring>
#include <map>
#include <mutex>

#include "DIZCommon.h"
#include "DIZJsonParser.h"

namespace faceinfo {

namespace {

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}

const std::map<std::string, int32_t>& intTable() {
    static const std::map<std::string, int32_t> table = {
        {"default_isGallry", 0},           {"default_algo_initType", 0},
        {"default_algo_processType", 0},   {"default_capMode", 1},
        {"default_cameraID", 1},           {"default_logicCameraID", 1},
        {"default_fbStrategy", 0},         {"default_iso", 1000},
        {"default_cct", 4500},             {"default_orientation", 0},
        {"default_faceBeauty_level", 1},   {"default_aiMakeup_state", 0},
        {"default_faceBeauty_type", 0},    {"default_faceLuma", 0},
        {"default_falsh_state", 0},        {"default_funtion_type", 0},
        {"default_parallel_model", 1},     {"default_group_photo", 0},
        {"default_faceinfo_serial_process", 0}, {"default_copied_baseFrameId", 0},
        {"default_deferJob_L1Boost_enable", 0}, {"default_jpegFrom_3rdAPP", 0},
        {"default_picture_mirror", 0},     {"default_10bit_enable", 0},
        {"default_UHDR_enable", 0},        {"default_rear_self_mode", 0},
        {"default_flash_state", 0},        {"default_stride_need_align", 0},
        {"default_FB_index", 0},           {"default_FB_enable", 1},
        {"default_support_maskup", 0},     {"default_makeup_value", 0},
        {"default_makeup_type", 1},
    };
    return table;
}

const std::map<std::string, float>& floatTable() {
    static const std::map<std::string, float> table = {{"default_faceLuma_ratio", 1.0f}, {"default_zoomRation", 1.0f}};
    return table;
}

const std::map<std::string, std::string>& textTable() {
    static const std::map<std::string, std::string> table = {{"default_sensorName", "marshfront"}};
    return table;
}

template <class Map>
typename Map::mapped_type lookup(const Map& table, const std::string& name) {
    std::lock_guard<std::mutex> lock(tableMutex());
    const auto it = table.find(name);
    return it != table.end() ? it->second : typename Map::mapped_type{};
}

}  // namespace

int32_t defaultInt(const std::string& name) { return lookup(intTable(), name); }
float defaultFloat(const std::string& name) { return lookup(floatTable(), name); }
std::string defaultText(const std::string& name) { return lookup(textTable(), name); }

int reportInfo(android::AlgoInfoData* info, int32_t* estimate, uint64_t lastProcessTimeUs) {
    if (info == nullptr || estimate == nullptr) return 0;
    *estimate = (*estimate + static_cast<int32_t>(lastProcessTimeUs / 1000)) / 2;
    info->processTimeEstimate = *estimate;
    // In 64 bits: a 32-bit product can wrap past the limit.
    const int64_t pixels = static_cast<int64_t>(info->width) * info->height;
    if (pixels >= 0 && pixels <= 16777215) info->runTimeMemSize = static_cast<int32_t>((pixels * 10) >> 20);
    return 0;
}

bool jsonFirstInt(const char* key, int32_t* out) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0 || out == nullptr) return false;
    std::memcpy(out, value, sizeof(*out));
    return true;
}

uint64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
}

}  // namespace faceinfo
