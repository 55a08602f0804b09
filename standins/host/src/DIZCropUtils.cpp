// Crop helpers of the host.
#include "DIZCropUtils.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"

bool DIZCropUtils::isNeedQuadToBinning(android::AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return false;
    const std::string v = data->pParamsHolder->getValue(kQuadToBinningKey);
    if (v == "true") return true;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end != v.c_str() && *end == '\0' && n != 0;
}

float DIZCropUtils::getRearRealZoomRatio(android::AlgoProcessData* data, int reserved) {
    (void)reserved;
    if (data == nullptr || data->pParamsHolder == nullptr) return 1.0f;
    const std::string v = data->pParamsHolder->getValue(kRearRealZoomKey);
    char* end = nullptr;
    const float zoom = std::strtof(v.c_str(), &end);
    return end != v.c_str() ? zoom : 1.0f;
}

namespace {

std::string hostValue(android::AlgoProcessData* data, const char* key) {
    if (data == nullptr || data->pParamsHolder == nullptr) return "";
    return data->pParamsHolder->getValue(key);
}

// Up to n integers of "[a, b, ...]" (or "a,b,..."); the count read.
int hostInts(android::AlgoProcessData* data, const char* key, long* out, int n) {
    const std::string v = hostValue(data, key);
    const char* p = v.c_str();
    int count = 0;
    while (count < n && *p != '\0') {
        while (*p == '[' || *p == ' ' || *p == ',') ++p;
        char* end = nullptr;
        const long x = std::strtol(p, &end, 10);
        if (end == p) break;
        out[count++] = x;
        p = end;
    }
    return count;
}

bool hostRegion(android::AlgoProcessData* data, const char* key, APSRECT& region) {
    long v[4] = {};
    if (hostInts(data, key, v, 4) != 4) return false;
    region.left = uint32_t(v[0]);
    region.top = uint32_t(v[1]);
    region.width = uint32_t(v[2]);
    region.height = uint32_t(v[3]);
    return true;
}

std::mutex gCropJournalLock;
std::vector<std::string>& cropJournalLines() {
    static std::vector<std::string> lines;
    return lines;
}

int journalled(const char* op, int frameIndex, bool found) {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().push_back(std::string(op) + "(frame=" + std::to_string(frameIndex) + ") " +
                                 (found ? "found" : "not found"));
    return found ? 0 : -1;
}

}  // namespace

int DIZCropUtils::getCropRegionHR(android::AlgoProcessData* data, APSRECT& region, int frameIndex) {
    return journalled("getCropRegionHR", frameIndex, hostRegion(data, kCropRegionHRKey, region));
}

int DIZCropUtils::getInputCropRegion(android::AlgoProcessData* data, const APSRECT&, APSRECT& inputRegion,
                                     int frameIndex) {
    return journalled("getInputCropRegion", frameIndex, hostRegion(data, kInputCropRegionKey, inputRegion));
}

std::vector<std::string> DIZCropUtils::cropJournal() {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    return cropJournalLines();
}

void DIZCropUtils::clearCropJournal() {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().clear();
}

void DIZCropUtils::getCropRegion(android::AlgoProcessData* data, APSRECT& region, int, bool) {
    hostRegion(data, kCropRegionKey, region);
}

void DIZCropUtils::getRearSelfCropRegion(android::AlgoProcessData* data, APSRECT& region) {
    hostRegion(data, kRearSelfCropRegionKey, region);
}

bool DIZCropUtils::getUWOutputBySizeMode(android::AlgoProcessData* data, int& width, int& height) {
    long v[2] = {};
    if (hostInts(data, kUWOutputSizeKey, v, 2) != 2) return false;
    width = int(v[0]);
    height = int(v[1]);
    return true;
}

bool DIZCropUtils::isSupportTurboRawEgdeCropByUpscale(android::AlgoProcessData* data) {
    const std::string v = hostValue(data, kTurboRawEdgeCropKey);
    return v == "true" || v == "1";
}

namespace android {

int getCropType(AlgoProcessData* data) {
    long v = 0;
    return hostInts(data, kCropTypeKey, &v, 1) == 1 ? int(v) : 0;
}

void setCropStage(AlgoProcessData* data, int type) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    long v = type;
    hostInts(data, kCropStageKey, &v, 1);
    data->pParamsHolder->setValue("crop_stage", std::to_string(v));
}

}  // namespace android
