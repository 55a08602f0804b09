#include "FbOfflineV1.h"

#include <android/log.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZMemTrace.h"
#include "SceneDump.h"
#include "facebeauty/v0/Utils/FbDebugHelpers.h"
#include "faceinfo/v0/utils/CountryRegion.h"

#define DLOG(prio, fmt, ...) \
    __android_log_print(prio, "debug_info", "[%s][%d]: " fmt, __func__, __LINE__, ##__VA_ARGS__)

namespace fbv1 {

namespace {

constexpr const char* kOfflineFolder = "/data/fbdump/";

// "<4 digits>x<4 digits>".
bool sizePair(const std::string& s, int32_t* a, int32_t* b) {
    if (s.size() != 9 || s[4] != 'x') return false;
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8})
        if (s[i] < '0' || s[i] > '9') return false;
    *a = std::atoi(s.substr(0, 4).c_str());
    *b = std::atoi(s.substr(5, 4).c_str());
    return true;
}

}  // namespace

bool parseOfflineName(const char* fileName, OfflineName* out) {
    if (fileName == nullptr || out == nullptr || fileName[0] == '.' || std::strstr(fileName, ".yuv") == nullptr)
        return false;
    std::string parts[5];
    int count = 1;
    for (const char* p = fileName; *p != '\0'; ++p) {
        if (*p == '_') {
            if (++count > 5) return false;
        } else {
            parts[count - 1] += *p;
        }
    }
    OfflineName n{};
    if (count != 5 || !sizePair(parts[1], &n.width, &n.height) || !sizePair(parts[2], &n.stride, &n.scanline))
        return false;
    std::snprintf(n.name, sizeof(n.name), "%s", parts[0].c_str());
    // A fourth part of 5 to 29 characters: orientation (not used), iso, colour temperature and the
    // face luma ratio x 100, "-" apart; a missing field is 0.
    const std::string& scene = parts[3];
    n.haveScene = scene.size() >= 5 && scene.size() <= 29;
    if (scene.size() >= 30) DLOG(ANDROID_LOG_DEBUG, "simulation: deviceOrientation parsing error!");
    if (n.haveScene) {
        int32_t fields[4] = {};
        size_t at = 0;
        for (int k = 0; k < 4 && at <= scene.size(); ++k) {
            const size_t end = std::min(scene.find('-', at), scene.size());
            fields[k] = std::atoi(scene.substr(at, end - at).c_str());
            at = end + 1;
        }
        n.iso = fields[1];
        n.colorTemperature = fields[2];
        n.faceLumaRatio = static_cast<float>(fields[3]) / 100.0f;
    }
    *out = n;
    return true;
}

bool findOfflineFile(char* path, size_t size, OfflineName* out) {
    DIR* dir = dizfs::opendir(kOfflineFolder);
    if (dir == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "No Simulation YUV Available!!!");
        return false;
    }
    bool found = false;
    for (dirent* e = readdir(dir); e != nullptr && !found; e = readdir(dir)) {
        if (!parseOfflineName(e->d_name, out)) continue;
        std::snprintf(path, size, "%s%s", kOfflineFolder, e->d_name);
        found = true;
    }
    closedir(dir);
    if (!found) DLOG(ANDROID_LOG_ERROR, "No Simulation YUV Available!!!");
    return found;
}

}  // namespace fbv1

void parseFilename(fbv1::faceBeautyParam_init_t* init) {
    if (init == nullptr) return;
    char path[512];
    fbv1::OfflineName n{};
    if (!fbv1::findOfflineFile(path, sizeof(path), &n)) return;
    fbv1::snapshotInitParam_t& s = init->snapshot_init_param;
    s.width = n.width;
    s.height = n.height;
    s.stride = n.stride;
    s.scanline = n.scanline;
}

void replaceOfflineDataV1(fbv1::FbImageData* image, fbv1::FbCommand* command, uint8_t** slot, bool keepBuffer) {
    if (image == nullptr || command == nullptr || command->fbdump < 2) return;
    char path[512];
    fbv1::OfflineName n{};
    if (!fbv1::findOfflineFile(path, sizeof(path), &n)) return;
    command->simWidth = n.width;
    command->simHeight = n.height;
    command->simStride = n.stride;
    command->simScanline = n.scanline;
    std::snprintf(command->simName, sizeof(command->simName), "%s", n.name);
    if (n.haveScene) {
        command->iso = n.iso;
        command->colorTemperature = n.colorTemperature;
        command->faceLumaRatio = n.faceLumaRatio;
    }
    // Geometry alone here; with a frame of its own, only once the frame is in place (a frame that
    // could not be read keeps its own geometry).
    auto takeGeometry = [&] {
        image->width = n.width;
        image->height = n.height;
        image->stride = n.stride;
        image->scanline = n.scanline;
    };
    if (keepBuffer || slot == nullptr) {
        takeGeometry();
        return;
    }
    // The file holds stride x scanline luma bytes, then half as many chroma bytes.
    const size_t bytes = static_cast<size_t>(n.stride) * static_cast<size_t>(n.scanline) * 3 / 2;
    if (*slot == nullptr) *slot = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
    // The file is read into a block of its own size: the caller's block may be from another file.
    uint8_t* read = *slot != nullptr ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__))
                                     : nullptr;
    auto done = [&] { DIZMemTrace::Native::free(read, __FILE__, __LINE__); };
    if (read == nullptr || readDataFromFile(read, bytes, path) != bytes) {
        DLOG(ANDROID_LOG_ERROR, "read %s failed", path);
        return done();
    }
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(n.stride), static_cast<uint32_t>(n.scanline), 17,
                                            &buffer, 0x20003, __FILE__, __LINE__) != 0) {
        DLOG(ANDROID_LOG_ERROR, "allocate offline buffer failed");
        return done();
    }
    DizBufferPlanes planes;
    // Kept locked: the record points the stages at these planes; the caller unlocks it with the input.
    if (camDizBufferLockPlanes(buffer, &planes, 0x30, -1, params_list_t(1)) != 0 || planes.planes[0].data == nullptr ||
        planes.planes[1].data == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "lock offline buffer failed");
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
        return done();
    }
    auto* y = static_cast<uint8_t*>(planes.planes[0].data);
    auto* uv = static_cast<uint8_t*>(planes.planes[1].data);
    const size_t pitch = planes.planes[0].rowStride;
    const size_t fileRow = static_cast<size_t>(n.stride);
    const size_t rowBytes = std::min(fileRow, std::min<size_t>(pitch, planes.planes[1].rowStride));
    for (int r = 0; r < n.scanline; ++r) std::memcpy(y + r * pitch, read + static_cast<size_t>(r) * fileRow, rowBytes);
    const uint8_t* srcUv = read + fileRow * static_cast<size_t>(n.scanline);
    for (int r = 0; r < n.scanline / 2; ++r)
        std::memcpy(uv + r * planes.planes[1].rowStride, srcUv + static_cast<size_t>(r) * fileRow, rowBytes);
    takeGeometry();
    image->planes[0] = y;
    image->planes[1] = uv;
    // The planes' own pitch and chroma address: the frame is read in rows of the buffer's pitch.
    image->pitches[0] = image->pitches[1] = static_cast<int32_t>(pitch);
    image->stride = static_cast<int32_t>(pitch);
    image->bufferHandle = buffer;
    DLOG(ANDROID_LOG_DEBUG, "read dump:%s, buffer %p", path, buffer);
    done();
}

bool detectPureSceneV1(const uint8_t* luma, int32_t width, int32_t height) {
    return detectPureScene(luma, width, height) != 0;
}

int32_t getCountryRegionV1(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("debug_info", "getCountryRegionV1", version, region, language);
}
