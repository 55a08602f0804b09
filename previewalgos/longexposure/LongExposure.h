// The long-exposure engine wrapper: loads the preview or the capture engine library, opens an
// instance, adds frames, takes the running preview or the final result, and writes the dumps.
#pragma once

#include <cstdint>
#include <string>

#include "LongExposureRecords.h"

namespace android {

class DIZTunelo;

struct LongExposureLib {
    void* handle;
    int (*init)(void** handle, int cameraMode, int cameraState, int width, int height);
    int (*uninit)(void** handle);
    // The records go through untyped pointers, as the library declares them.
    int (*setParam)(void* handle, void* param);
    int (*addFrame)(void* handle, void* input);
    int (*getPreview)(void* handle, void* output);
    int (*getResult)(void* handle, void* output);
    const void* (*getVersion)();
};

class LongExposure {
public:
    LongExposure();
    ~LongExposure();
    LongExposure(const LongExposure&) = delete;
    LongExposure& operator=(const LongExposure&) = delete;

    int loadLib(bool capture);
    int init(int cameraMode, int cameraState, int width, int height, int subMode, float hdrPlus);
    int processPreview(PtInputInfo* input, PtOutputInfo* output, DizBufferPlanes& planes, bool lastFrame, bool shaking);
    int processCapture(PtInputInfo* input, PtOutputInfo* output, DizBufferPlanes& planes, bool lastFrame, bool shaking,
                       bool customParam);
    void dumpPreviewParams(const char* path, const PtInputInfo* input, const PtOutputInfo* output) const;
    void dumpCaptureParams(const char* path, const PtInputInfo* input, const PtOutputInfo* output) const;
    int uninit();
    int unloadLib();

    bool loaded() const { return mAlgoLibPtr != nullptr; }
    const std::string& version() const { return mVersion; }

private:
    void writeFaces(FILE* file, const PtInputInfo* input) const;

    LongExposureLib* mAlgoLibPtr = nullptr;
    std::string mVersion;
    int32_t mCameraMode = 0;
    int32_t mCameraState = 0;
    int32_t mSubMode = 0;
    bool mCrop = false;
    bool mBypassPreview = false;
    bool mBypassCapture = false;
    bool mDumpPreview = false;
    bool mDumpCapture = false;
    float mHdrPlus = 0.0f;
    void* mHandle = nullptr;
    DIZTunelo* mTunelo = nullptr;
};

}  // namespace android
