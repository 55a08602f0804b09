#include "FaceInfoCommon.h"

#include <cstdlib>
#include <cstring>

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
    if (jsonFirstInt("com.tavro.diz.params.faceInfo.bindCpuMask", &mask)) {
        s.bindCpuMask = mask;
        DIZ_LOGI(ALGO_FACEINFO, "faceinfo lastCpuMask: 0x%x bindCpuMask : 0x%x", s.lastCpuMask, s.bindCpuMask);
    } else {
        s.bindCpuMask = s.lastCpuMask;
        DIZ_LOGI(ALGO_FACEINFO, "get faceinfo bindCpuMask param failed, use default param");
    }
    int32_t faces = 0;
    if (jsonFirstInt("com.tavro.diz.params.faceInfo.groupfacenum", &faces)) {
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
    return reportInfo(info, &s.processTimeEstimate, s.lastProcessTimeUs);
}

}  // namespace faceinfo
