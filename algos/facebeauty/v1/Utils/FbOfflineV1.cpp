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

bool offlineCandidate(const char* fileName) {
    return fileName != nullptr && fileName[0] != '.' && std::strstr(fileName, ".yuv") != nullptr;
}

bool parseOfflineName(const char* fileName, OfflineName* out) {
    if (!offlineCandidate(fileName) || out == nullptr) return false;
    // Split at "_"; an empty piece does not count.
    std::string parts[5];
    int count = 0;
    for (const char* p = fileName; *p != '\0'; ++p) {
        if (*p == '_') continue;
        if (p == fileName || p[-1] == '_') {
            if (++count > 5) return false;
        }
        parts[count - 1] += *p;
    }
    OfflineName n{};
    // Sizes are four digits each, as the dumps write them: a name without them gives no frame.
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

int findOfflineFile(char* path, size_t size, OfflineName* out) {
    DIR* dir = dizfs::opendir(kOfflineFolder);
    if (dir == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "Inputpath Open Fail!!!");
        DLOG(ANDROID_LOG_ERROR, "No Simulation YUV Available!!!");
        return -1;
    }
    int found = -1;
    for (dirent* e = readdir(dir); e != nullptr; e = readdir(dir)) {
        DLOG(ANDROID_LOG_DEBUG, "d_name:%s", e->d_name);
        if (!offlineCandidate(e->d_name)) continue;
        std::snprintf(path, size, "%s%s", kOfflineFolder, e->d_name);
        found = parseOfflineName(e->d_name, out) ? 1 : 0;
        break;
    }
    closedir(dir);
    if (found < 0) DLOG(ANDROID_LOG_ERROR, "No Simulation YUV Available!!!");
    return found;
}

}  // namespace fbv1

void parseFilename(fbv1::faceBeautyParam_init_t* init) {
    if (init == nullptr) return;
    char path[512];
    fbv1::OfflineName n{};
    const int found = fbv1::findOfflineFile(path, sizeof(path), &n);
    if (found < 0) return;
    // A name without its five pieces gives the geometry 0.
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
    // A name that gives no sizes is not replayed: the sizes kept from an earlier file would
    // describe another frame.
    if (fbv1::findOfflineFile(path, sizeof(path), &n) != 1) return;
    command->simWidth = n.width;
    command->simHeight = n.height;
    command->simStride = n.stride;
    command->simScanline = n.scanline;
    std::snprintf(command->simName, sizeof(command->simName), "%s", n.name);
    if (n.haveScene) {
        command->iso = n.iso;
        command->colorTemperature = n.colorTemperature;
        command->faceLumaRatio = n.faceLumaRatio;
        DLOG(ANDROID_LOG_DEBUG, "simulation: iso:%d, colorTemperature:%d, faceLumaRatio:%f", n.iso,
             n.colorTemperature, static_cast<double>(n.faceLumaRatio));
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
        image->pitches[0] = image->pitches[1] = n.width;
        return;
    }
    // The file holds stride x scanline luma bytes, then half as many chroma bytes.
    const size_t bytes = static_cast<size_t>(n.stride) * static_cast<size_t>(n.scanline) * 3 / 2;
    if (*slot == nullptr) {
        DLOG(ANDROID_LOG_DEBUG, "*simualtionY is null ,fb DIZ_MEM_MALLOC");
        if (static_cast<int64_t>(n.stride) * n.scanline * 3 > 1)
            *slot = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
        if (*slot == nullptr) {
            DLOG(ANDROID_LOG_ERROR, "*simualtionY is null! DIZ_MEM_MALLOC failed!");
            return;
        }
    }
    // The file is read into a block of its own size: the caller's block may be from another file.
    uint8_t* read = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, __FILE__, __LINE__));
    auto done = [&] { DIZMemTrace::Native::free(read, __FILE__, __LINE__); };
    if (read == nullptr) {
        DLOG(ANDROID_LOG_ERROR, "*simualtionY is null! DIZ_MEM_MALLOC failed!");
        return;
    }
    const size_t got = readDataFromFile(read, bytes, path);
    DLOG(ANDROID_LOG_DEBUG, "read dump:%s, lengthyuv:%d", path, static_cast<int>(got));
    // A file shorter than its name's frame is not replayed.
    if (got != bytes) {
        DLOG(ANDROID_LOG_ERROR, "read %s failed", path);
        return done();
    }
    void* buffer = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(n.stride), static_cast<uint32_t>(n.scanline), 17,
                                            &buffer, 0x20003, __FILE__, __LINE__) != 0) {
        DLOG(ANDROID_LOG_ERROR, "simulation: facebeauty pBuffer is NULL, DIZ_MEM_HARDWARE_ALLOCATE failed!!!");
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
    DLOG(ANDROID_LOG_DEBUG, "simulation: set hardwareBuffer -> %p, (old %p) stride:%d, scanline:%d", buffer,
         image->bufferHandle, image->stride, image->scanline);
    image->bufferHandle = buffer;
    done();
}

bool detectPureSceneV1(const uint8_t* luma, int32_t width, int32_t height) {
    return detectPureScene(luma, width, height) != 0;
}

int32_t getCountryRegionV1(const char* version, const char* region, const char* language) {
    return faceinfo::countryRegion("debug_info", "getCountryRegionV1", version, region, language);
}
