// Behaviour of the night vision stand-in (libnightvision.so): init keeps the preview size; each
// processed frame journals its record and lifts every luma sample of the padded image by 20.
#include <cstdint>
#include <cstring>

#include "DIZNightVisionRecords.h"
#include "standin_rt.h"

// Each entry point copies its untyped record into a local struct and journals it; the frame call
// then brightens the caller's luma plane in place. Nothing carries over from init to later frames:
// the area comes from the stride and scanline of each image record.
int behave_nvInit(void* info) {
    if (info == nullptr) return -1;
    android::NightVisionInitInfo i;
    std::memcpy(&i, info, sizeof(i));
    standin_journal(standin_self(), "init %d x %d", i.width, i.height);
    return 0;
}

int behave_nvProcessFrame(void* frame, void* image) {
    if (frame == nullptr || image == nullptr) return -1;
    android::NightVisionFrame f;
    android::NightVisionImage im;
    std::memcpy(&f, frame, sizeof(f));
    std::memcpy(&im, image, sizeof(im));
    // The gyro arrays are read only when all three conditions hold; the last timestamp sits at
    // gyroCount - 1, so a zero count would index before the array.
    const bool gyro = f.gyroCount > 0 && f.gyroX != nullptr && f.gyroTimestamps != nullptr;
    standin_journal(standin_self(), "frame camera %d exposure %lld focal %g iso %d lux %g drc %g gyro %d first %g %lld",
                    f.cameraId, static_cast<long long>(f.exposureUs), double(f.focalLength), f.iso, double(f.aecLux),
                    double(f.drcGain), f.gyroCount, gyro ? double(f.gyroX[0]) : 0.0,
                    gyro ? static_cast<long long>(f.gyroTimestamps[f.gyroCount - 1]) : 0LL);
    standin_journal(standin_self(), "image %d x %d chroma %s", im.stride, im.scanline,
                    im.chroma == im.luma + size_t(im.stride) * size_t(im.scanline) ? "follows" : "apart");
    // Tested after journaling, so a rejected image still leaves its lines.
    if (im.luma == nullptr || im.stride <= 0 || im.scanline <= 0) return -1;
    const size_t n = size_t(im.stride) * size_t(im.scanline);
    // 235 is the last value that takes the full 20 (to 255); from 236 on, the sum would wrap in a
    // byte.
    for (size_t i = 0; i < n; ++i) im.luma[i] = uint8_t(im.luma[i] > 235 ? 255 : im.luma[i] + 20);
    return 0;
}
