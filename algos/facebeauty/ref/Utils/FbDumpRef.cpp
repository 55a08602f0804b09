#include "FbDumpRef.h"

#include <android/log.h>

#include <cstdio>

#include "faceinfo/v0/utils/FaceDebugDump.h"

#define FBREF_DUMP_LOG(prio, fmt, ...) \
    __android_log_print(prio, "debug_info", "[%s][%d]: " fmt, __func__, __LINE__, ##__VA_ARGS__)

extern "C" {

void saveDumpDataRef(const void* data, const char* path, int32_t stride, int32_t scanline) {
    faceinfo::saveFrameAt("saveDumpDataRef", ANDROID_LOG_DEBUG, data, path, stride, scanline);
}

void fbdumpRef(fbv1::FbImageData* image, fbref::FbCommand* command, const char* name, const char* format) {
    if (image == nullptr || command == nullptr) {
        FBREF_DUMP_LOG(ANDROID_LOG_ERROR, "inImageData or fbCommand is null, not dump");
        return;
    }
    if (command->fbdump < 1 || format == nullptr) return;
    // Nothing to copy is skipped silently, as a failed allocation is.
    if (static_cast<int64_t>(image->stride) * image->scanline < 1 || image->planes[0] == nullptr) return;
    char path[256];
    std::snprintf(path, sizeof path, format, static_cast<long long>(command->dump_time), image->stride,
                  image->scanline, image->width, image->height, name != nullptr ? name : "");
    faceinfo::dumpPlanesAt("saveDumpDataRef", ANDROID_LOG_DEBUG, image->planes[0], image->planes[1], image->stride,
                           image->scanline, path);
}

void replaceOfflineDataRef(fbv1::FbImageData* image, fbref::FbCommand* command, uint8_t** simulationY) {
    if (image == nullptr || command == nullptr || simulationY == nullptr || command->fbdump != 2) return;
    const int32_t w = command->simWidth, h = command->simHeight;
    // A simulation size without pixels names no frame.
    if (w < 1 || h < 1) return;
    const char* path = "/data/fbdump/int.yuv";
    static const faceinfo::OfflineTexts kTexts{"replaceOfflineDataRef", "*simualtionY is null ,fb malloc",
                                               "simualtionY is null!", ANDROID_LOG_ERROR, nullptr, 1, true};
    const int64_t got = faceinfo::readOfflineFrame(kTexts, path, w, h, simulationY);
    if (got < 0) return;
    FBREF_DUMP_LOG(ANDROID_LOG_DEBUG, "read dump:%s, lengthyuv:%d", path, static_cast<int>(got));
    const int64_t frame = static_cast<int64_t>(w) * h;
    if (got < frame * 3 / 2) {
        FBREF_DUMP_LOG(ANDROID_LOG_ERROR, "%s holds %lld of %lld bytes, frame refused", path,
                       static_cast<long long>(got), static_cast<long long>(frame * 3 / 2));
        return;
    }
    // The frame takes the simulation geometry only with planes that hold it: a file that cannot be
    // read whole leaves the frame as it was.
    image->width = image->stride = w;
    image->height = image->scanline = h;
    image->pitches[0] = image->pitches[1] = w;
    image->planes[0] = *simulationY;
    image->planes[1] = *simulationY + frame;
}

}  // extern "C"
