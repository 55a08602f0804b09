// Updatable local-HDR settings: lines of version, camera, capture mode and mask size for which
// local HDR is switched off.
#pragma once

#include <cstdint>
#include <mutex>

#include "DIZCommon.h"

namespace android {

// One setting line: 150 four-byte words.
struct LocalHdrUlxSetting {
    float versions[10];  // [0] lower bound (or the exact version), [1] upper bound
    int32_t cameraIds[10];
    int32_t capModes[10];
    int32_t widths[10];
    int32_t heights[10];
    int32_t unused[100];
};
static_assert(sizeof(LocalHdrUlxSetting) == 600, "a setting line is 600 bytes");

class LocalHdrUlx {
public:
    LocalHdrUlx() = default;
    ~LocalHdrUlx();
    LocalHdrUlx(const LocalHdrUlx&) = delete;
    LocalHdrUlx& operator=(const LocalHdrUlx&) = delete;

    void createUlxConfiguration(char* text);
    void destroyUlxConfiguration();
    bool parseUlxData(char* text);  // with the lock held
    bool matchMetaData(LocalHDRData* data);
    int32_t matchUlxStructInfo(void* data);
    int32_t matchUlxInfo(void* meta, int bytes);
    bool convertMetaToStruct(char* src, int bytes, void* dst);
    float readFloat(char** cursor, int bytes);
    int32_t readInt32(char** cursor, int bytes);
    void releaseMutex();

    int32_t version() const { return mVersion; }
    int32_t settingCnt() const { return mSettingCnt; }
    const LocalHdrUlxSetting* settings() const { return mLocalHDRUlxSetting; }

private:
    void freeTable();

    std::mutex mLock;
    int32_t mVersion = 0;
    int32_t mSettingCnt = 0;
    LocalHdrUlxSetting* mLocalHDRUlxSetting = nullptr;
};

}  // namespace android
