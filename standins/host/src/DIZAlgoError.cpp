// The host's members of the algorithm-error record and its dump.
#include "DIZAlgoError.h"

#include <cstdio>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "HostCoreLog.h"

namespace android {

DIZAlgoError::DIZAlgoError() = default;

void DIZAlgoError::setAlgoError(std::string algorithm, std::string function, int status, std::string message) {
    mAlgoName = std::move(algorithm);
    mFuncName = std::move(function);
    mStatus = status;
    mMessage = std::move(message);
}

void DIZAlgoError::setImage(int index, void* image, int width, int height, int stride, std::string name) {
    DIZAlgoErrorImage entry;
    entry.index = index;
    entry.image = image;
    entry.width = width;
    entry.height = height;
    entry.stride = stride;
    entry.name = std::move(name);
    mImages.push_back(std::move(entry));
}

void DIZAlgoError::setImageFormat(int index, void* image, int format, int width, int height, std::string name) {
    setImage(index, image, width, height, width, std::move(name));
    mImages.back().format = format;
}

void DIZAlgoError::setImage(int index, DizBufferPlanes* planes, std::string name) {
    if (planes == nullptr || planes->planes[0].data == nullptr) {
        HOST_LOGE("DIZAlgoError::setImage: no plane view for image %d", index);
        return;
    }
    setImage(index, planes->planes[0].data, static_cast<int>(planes->width), static_cast<int>(planes->height),
             static_cast<int>(planes->planes[0].rowStride), std::move(name));
}

namespace DIZDump {

namespace {

// Keeps letters, digits, '_' and '-' so a record's texts cannot change the folder written.
std::string fileSafe(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        out += ok ? c : '_';
    }
    return out;
}

}  // namespace

int dumpAlgoError(const DIZAlgoError& error) {
    const std::string dir = getDumpPath() + "algoerror/";
    if (createDumpDirectory(dir) != 0) {
        HOST_LOGE("dumpAlgoError: cannot create %s", dir.c_str());
        return -1;
    }
    char stamp[128];
    getFormatTime(stamp, sizeof(stamp));
    const std::string algo = fileSafe(error.mAlgoName);
    const std::string base = dir + stamp + "_" + (algo.empty() ? "none" : algo);
    std::string text = "algorithm: " + error.mAlgoName + "\nfunction: " + error.mFuncName +
                       "\nstatus: " + std::to_string(error.mStatus) + "\nmessage: " + error.mMessage +
                       "\nparameter:\n" + error.mParameter;
    int result = dumpImage((base + "_" + fileSafe(error.mFuncName) + ".txt").c_str(), text.data(), text.size());
    for (const DIZAlgoErrorImage& img : error.mImages) {
        if (img.image == nullptr || img.width <= 0 || img.height <= 0 || img.stride < img.width) {
            HOST_LOGE("dumpAlgoError: image %d has no usable view", img.index);
            result = -1;
            continue;
        }
        char name[96];
        snprintf(name, sizeof(name), "_%d_%dx%d", img.index, img.width, img.height);
        const std::string suffix = fileSafe(img.name);
        const std::string path = base + name + (suffix.empty() ? "" : "_" + suffix) + ".yuv";
        const size_t plane = static_cast<size_t>(img.stride) * static_cast<size_t>(img.height);
        const size_t bytes = img.format == kDIZAlgoErrorFormatY8 ? plane : plane * 3 / 2;
        if (dumpImage(path.c_str(), img.image, bytes) != 0) result = -1;
    }
    HOST_LOGI("dumpAlgoError: %s %s status %d, %zu images, result %d", error.mAlgoName.c_str(),
              error.mFuncName.c_str(), error.mStatus, error.mImages.size(), result);
    return result;
}

}  // namespace DIZDump
}  // namespace android
