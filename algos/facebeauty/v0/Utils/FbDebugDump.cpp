// Image dumps and the offline replacement of FbDebugHelpers.h.
#include <android/log.h>
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "FbDebugHelpers.h"
#include "faceinfo/v0/utils/FaceDebugDump.h"

// A macro rather than a function, so that __func__ and __LINE__ name the place of the call. fmt
// must be a string literal, since it is joined to the prefix.
#define FB_DEBUG(fmt, ...) \
    __android_log_print(ANDROID_LOG_DEBUG, "debug_info", "[%s][%d]: " fmt, __func__, __LINE__, ##__VA_ARGS__)
#define FB_ERROR(fmt, ...) \
    __android_log_print(ANDROID_LOG_ERROR, "debug_info", "[%s][%d]: " fmt, __func__, __LINE__, ##__VA_ARGS__)

namespace {

// The closing slash is needed: the path is made by appending the entry name directly.
constexpr const char* kOfflineFolder = "/data/fbdump/";

// The size part of an offline file name "<a>_<WWWW>x<HHHH>_<c>_<d>_<e>": four width digits, a
// separator, four height digits. False when the name has not exactly five parts.
bool offlineSize(const char* name, int32_t* width, int32_t* height) {
    std::string parts[6];
    int count = 0;
    // count goes up at each underscore and at the terminator, so four underscores give five parts.
    // "a_1920x1080_c_d_e" leaves "1920x1080" in parts[1]. Text after a fifth underscore is not
    // stored, and the terminator then makes count 6, which is refused.
    for (const char* p = name;; ++p) {
        if (*p == '_' || *p == '\0') {
            ++count;
            if (*p == '\0' || count > 5) break;
        } else if (count < 5) {
            parts[count] += *p;
        }
    }
    if (count != 5) return false;
    // Digits are taken by position, so short sizes need leading zeros: "0640x0480" gives 640 and
    // 480, but "640x480" gives 640 and 80. The length test keeps substr from throwing on a start
    // past the end; such a short text yields height 0.
    const std::string& size = parts[1];
    *width = std::atoi(size.substr(0, 4).c_str());
    *height = size.size() > 5 ? std::atoi(size.substr(5, 4).c_str()) : 0;
    return true;
}

// The first entry of the folder that names a file (the dot entries are skipped).
bool firstEntry(DIR* dir, std::string* name) {
    // readdir returns entries in no fixed order, so with several files in the folder the choice is
    // not predictable. Subfolders are not filtered out.
    while (dirent* e = readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        *name = e->d_name;
        return true;
    }
    return false;
}

}  // namespace

extern "C" {

void saveDumpData(const void* data, const char* name, int32_t stride, int32_t scanline) {
    faceinfo::saveFrameAt(__func__, ANDROID_LOG_DEBUG, data, name, stride, scanline);
}

void fbdump(FaceBeautyImage* image, FbCommand* command, const char* tag, const char* pattern) {
    if (image == nullptr || command == nullptr) {
        FB_ERROR("inImageData or fbCommand is null, not dump");
        return;
    }
    // The pattern is used as a printf format: its conversions must match a long long, the four
    // sizes and a string, in that order. A name longer than 255 characters is cut.
    if (command->mode < 1 || pattern == nullptr) return;
    char name[256];
    std::snprintf(name, sizeof(name), pattern, static_cast<long long>(command->dump_time), image->stride,
                  image->scanline, image->width, image->height, tag != nullptr ? tag : "");
    faceinfo::dumpPlanesAt(__func__, ANDROID_LOG_DEBUG, image->planes[0], image->planes[1], image->stride,
                           image->scanline, name);
}

void fbdumpHardwareBuffer(FaceBeautyImage* image, FbCommand* command, const char* tag, const char* pattern) {
    if (image == nullptr || command == nullptr) {
        FB_ERROR("inImageData or fbCommand is null, not dump");
        return;
    }
    // Tested before the unlock, so with dumping off the buffer's lock and the image record stay as
    // they were.
    if (command->mode < 1) return;
    const params_list_t list{params_key_value_t{}};
    // The buffer arrives locked, so it is released before being locked again for its plane
    // addresses.
    camDizBufferUnlock(image->bufferHandle, nullptr, list);
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(image->bufferHandle, &planes, 51, -1, list) != 0 || planes.planes[0].data == nullptr) {
        // Without planes the record keeps its addresses; nothing is dumped.
        FB_ERROR("lock of the hardware buffer failed, not dump");
        return;
    }
    image->planes[0] = static_cast<uint8_t*>(planes.planes[0].data);
    image->planes[1] = static_cast<uint8_t*>(planes.planes[1].data);
    // The record's stride and scanline are overwritten with the locked buffer's width and height,
    // so both pairs print alike in the file name. These changes outlast the dump, and happen even
    // when fbdump then refuses a null pattern.
    image->width = image->stride = static_cast<int32_t>(planes.width);
    image->height = image->scanline = static_cast<int32_t>(planes.height);
    FB_ERROR("inputYBuffers: %p, inputUVBuffers: %p", static_cast<void*>(image->planes[0]),
             static_cast<void*>(image->planes[1]));
    fbdump(image, command, tag, pattern);
}

void replaceOfflineData(FaceBeautyImage* image, FbCommand* command, unsigned char** simulation) {
    if (image == nullptr || command == nullptr || simulation == nullptr || command->mode != 2) return;
    DIR* dir = dizfs::opendir(kOfflineFolder);
    if (dir == nullptr) return;
    std::string name;
    if (!firstEntry(dir, &name)) {
        closedir(dir);
        return;
    }
    const std::string path = std::string(kOfflineFolder) + name;
    // A name without five parts leaves the command's offline size alone, so the size already held
    // there is used for the read.
    int32_t w = 0, h = 0;
    if (offlineSize(name.c_str(), &w, &h)) {
        command->offlineWidth = w;
        command->offlineHeight = h;
    }
    const int32_t width = command->offlineWidth;
    const int32_t height = command->offlineHeight;
    static const faceinfo::OfflineTexts kTexts{"replaceOfflineData", "*simualtionY is null ,fb DIZ_MEM_MALLOC",
                                               "*simualtionY is null! DIZ_MEM_MALLOC failed!", ANDROID_LOG_DEBUG,
                                               "open file_fd fail"};
    const int64_t got = faceinfo::readOfflineFrame(kTexts, path.c_str(), width, height, simulation);
    // The record takes the offline size only with planes that hold it: a refused read keeps its own.
    if (got >= 0) {
        // The size is set first because the chroma address below is computed from it: 1920 x 1080
        // puts chroma 2073600 bytes after luma. Both planes point into *simulation, so the caller
        // must keep that memory while the image is in use.
        image->width = image->stride = image->pitches[0] = image->pitches[1] = width;
        image->height = image->scanline = height;
        image->planes[0] = *simulation;
        image->planes[1] = *simulation + static_cast<int64_t>(image->width) * image->height;
        FB_DEBUG("read dump:%s, lengthyuv:%d", path.c_str(), static_cast<int>(got));
        FB_DEBUG("simualtionY:%p, simulationUV:%p", static_cast<void*>(image->planes[0]),
                 static_cast<void*>(image->planes[1]));
    }
    // Reached after a successful and a refused read alike; the empty folder closes the directory
    // on its own path.
    closedir(dir);
}

}  // extern "C"
