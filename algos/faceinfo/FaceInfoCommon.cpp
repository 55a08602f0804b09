#include "FaceInfoCommon.h"

#include <time.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "DIZCmdThread.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"

namespace faceinfo {

namespace {

ModuleStatics& slot(int generation) {
    static ModuleStatics gens[2];
    return gens[generation == 1 ? 1 : 0];
}

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, int32_t>& intTable() {
    static std::map<std::string, int32_t> table = {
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

std::map<std::string, float>& floatTable() {
    static std::map<std::string, float> table = {{"default_faceLuma_ratio", 1.0f}, {"default_zoomRation", 1.0f}};
    return table;
}

bool jsonInt(const char* key, int32_t* out) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, "");
    if (value == nullptr || count == 0) return false;
    std::memcpy(out, value, sizeof(*out));
    return true;
}

}  // namespace

ModuleStatics& statics(int generation) { return slot(generation); }

void resetStatics(int generation) {
    ModuleStatics& s = slot(generation);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    s.lastCpuMask = s.bindCpuMask = 0xFF;
    s.groupFaceNum = kGroupMaxFaces;
    s.processTimeEstimate = 480;
    s.lastProcessTimeUs = 480;
    s.lastCameraId = s.lastGroupPhoto = -1;
    s.preGenderAvailable = 0;
}

int32_t defaultInt(const std::string& name) {
    std::lock_guard<std::mutex> lock(tableMutex());
    return intTable()[name];
}

float defaultFloat(const std::string& name) {
    std::lock_guard<std::mutex> lock(tableMutex());
    return floatTable()[name];
}

int readSwitchValues(FILE* file, int32_t values[kSwitchValues]) {
    for (int i = 0; i < kSwitchValues; ++i) values[i] = 0;
    values[kSwitchValues - 1] = -1;
    if (file == nullptr) return 0;
    char line[301];
    bool inSection = false;
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        if (std::strncmp(line, "FaceInfoParams:", 15) == 0) {
            DIZ_LOGD(ALGO_FACEINFO, "param type:%s \n", line);
            inSection = true;
            break;
        }
    }
    if (!inSection) return 0;
    int read = 0;
    for (int i = 0; i < kSwitchValues; ++i) {
        char name[301];
        if (std::fgets(name, sizeof(name), file) == nullptr) break;
        name[std::strcspn(name, "\r\n")] = '\0';
        if (std::strncmp(name, "FbParams:", 9) == 0) {
            DIZ_LOGD(ALGO_FACEINFO, "param type:%s \n", name);
            break;
        }
        char value[301];
        if (std::fgets(value, sizeof(value), file) == nullptr) break;
        values[i] = static_cast<int32_t>(std::strtoul(value, nullptr, 10));
        DIZ_LOGD(ALGO_FACEINFO, "%s = %d", name, values[i]);
        ++read;
    }
    return read;
}

int loadDebugSwitches(FaceInfoDebug_t* debug) {
    debug->fbdumpMode = debug->dumpFlag = debug->drawRectFlag = debug->drawAttrFlag = debug->snapOutFlag = 0;
    debug->detectExMode = -1;
    FILE* file = dizfs::fopen(kSwitchFile, "r");
    if (file == nullptr) {
        DIZ_LOGD(ALGO_FACEINFO, "fb simulation file is not exited!!!");
        return -1;
    }
    int32_t v[kSwitchValues];
    readSwitchValues(file, v);
    std::fclose(file);
    debug->fbdumpMode = v[0];
    debug->dumpFlag = v[1];
    debug->drawRectFlag = v[2];
    debug->drawAttrFlag = v[3];
    debug->snapOutFlag = v[4];
    debug->deviceOrientation = v[5];
    if (v[8] >= -1 && v[8] <= 2) debug->detectExMode = v[8];
    debug->dumpTime = monotonicUs();
    android::getFormatTime(debug->currentTime, sizeof(debug->currentTime));
    return 0;
}

void readRegisterSettings(ModuleStatics& s, const char* groupFailText) {
    s.lastCpuMask = android::DIZCmdThread::getCpuCores();
    int32_t mask = 0;
    if (jsonInt("com.tavro.diz.params.faceInfo.bindCpuMask", &mask)) {
        s.bindCpuMask = mask;
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo lastCpuMask: 0x%x bindCpuMask : 0x%x", s.lastCpuMask, s.bindCpuMask);
    } else {
        s.bindCpuMask = s.lastCpuMask;
        DIZ_LOGI(ALGO_FACEINFO, "get faceinfo bindCpuMask param failed, use default param");
    }
    int32_t faces = 0;
    if (jsonInt("com.tavro.diz.params.faceInfo.groupfacenum", &faces)) {
        // The group records hold 30 faces.
        if (faces < 0 || faces > kGroupMaxFaces) {
            DIZ_LOGE(ALGO_FACEINFO, "faceinfo group face num %d outside 0..%d, held", faces, kGroupMaxFaces);
            faces = faces < 0 ? 0 : kGroupMaxFaces;
        }
        s.groupFaceNum = faces;
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo group face num: %d", s.groupFaceNum);
    } else {
        s.groupFaceNum = kGroupMaxFaces;
        DIZ_LOGI(ALGO_FACEINFO, "%s", groupFailText);
    }
}

int32_t faceInfoModeV0(int32_t faceInfoVersion, int32_t sdParallel, int32_t featureEnable, int32_t featureValue) {
    int32_t mode = faceInfoVersion == 1 || faceInfoVersion == 2 ? 18 : 3;
    if (featureEnable != 0 && ((static_cast<uint32_t>(featureValue) >> 30) & 1u) != 0) mode |= sdParallel != 0 ? 10 : 4;
    return mode;
}

int32_t faceInfoModeV1(int32_t sdParallel, int32_t featureEnable, int32_t featureValue) {
    const bool skin = featureEnable != 0 && ((static_cast<uint32_t>(featureValue) >> 30) & 1u) != 0;
    if (!skin) return 3;
    return sdParallel != 0 ? 11 : 7;
}

int fillInfoReport(android::AlgoInfoData* info, ModuleStatics& s) {
    if (info == nullptr) return 0;
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    s.processTimeEstimate = (s.processTimeEstimate + static_cast<int32_t>(s.lastProcessTimeUs / 1000)) / 2;
    info->processTimeEstimate = s.processTimeEstimate;
    // In 64 bits: a 32-bit product can wrap past the limit.
    const int64_t pixels = static_cast<int64_t>(info->width) * info->height;
    if (pixels >= 0 && pixels <= 16777215) info->runTimeMemSize = static_cast<int32_t>((pixels * 10) >> 20);
    return 0;
}

uint64_t monotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
}

}  // namespace faceinfo
