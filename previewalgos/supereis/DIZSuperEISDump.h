// The super EIS node's dump writer: gyro, OIS and frame lines gathered in memory while recording
// and written to three files at the end, and plain copies of the input frames as outputs.
#pragma once

#include <cstdint>
#include <cstdio>

#include "EISConfig.h"

namespace android {

struct AlgoPreviewProcessData;
struct EIS_IMAGE_FRAME;

class DIZSuperEISDump {
public:
    static constexpr size_t kGyroTextBytes = 20971520;
    static constexpr size_t kFrameTextBytes = 2097152;
    static constexpr size_t kOisTextBytes = 6291456;

    DIZSuperEISDump() = default;
    ~DIZSuperEISDump() {}

    int initDumpFiles(EIS_CFG* cfg);
    void closeDumpFiles();
    int dumpIMUSamples(unsigned count, float* samples, unsigned long long* timestamps, unsigned);
    int dumpOISSamples(unsigned count, float* shiftX, float* shiftY, unsigned long long* timestamps);
    int dumpDualOISSamples(unsigned count, float* samples, unsigned long long* timestamps);
    int dumpFrameSample(EIS_IMAGE_FRAME* frame, unsigned frameId);
    int processFrameDump(AlgoPreviewProcessData* record);
    int previewFrameDump(AlgoPreviewProcessData* record);

    // Text gathered so far (tests).
    const char* gyroText() const { return mGyroText; }
    const char* frameText() const { return mFrameText; }
    const char* oisText() const { return mOisText; }
    // Room of the texts, for tests of a full text; the real sizes otherwise.
    void limitTexts(size_t gyro, size_t frame, size_t ois);

private:
    int copyFrame(AlgoPreviewProcessData* record, bool preview);
    // Appends one line when it fits with its terminator; false otherwise.
    static bool append(char* text, char*& end, size_t capacity, const char* line, int length);

    FILE* mGyroFile = nullptr;
    FILE* mFrameFile = nullptr;
    FILE* mOisFile = nullptr;
    char* mGyroText = nullptr;
    char* mFrameText = nullptr;
    char* mOisText = nullptr;
    char* mGyroEnd = nullptr;
    char* mFrameEnd = nullptr;
    char* mOisEnd = nullptr;
    size_t mGyroRoom = kGyroTextBytes;
    size_t mFrameRoom = kFrameTextBytes;
    size_t mOisRoom = kOisTextBytes;
};

}  // namespace android
