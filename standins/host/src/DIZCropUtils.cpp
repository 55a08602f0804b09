// Crop helpers of the host.
#include "DIZCropUtils.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>

#include "DIZHostUtils.h"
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

DIZCropUtils::PictureSize DIZCropUtils::hybridrawGetOutputImgSize4_3(int width, int height, int sizeMode) {
    if (width <= 0 || height <= 0 || sizeMode == 0 || sizeMode == 8) return PictureSize{width, height};
    const int64_t longSide = std::max(width, height);
    const auto shortSide = static_cast<int32_t>(longSide * 3 / 4);
    return height > width ? PictureSize{shortSide, static_cast<int32_t>(longSide)}
                          : PictureSize{static_cast<int32_t>(longSide), shortSide};
}

float DIZCropUtils::getRearRealZoomRatio(android::AlgoProcessData* data, int reserved) {
    (void)reserved;
    if (data == nullptr || data->pParamsHolder == nullptr) return 1.0f;
    const std::string v = data->pParamsHolder->getValue(kRearRealZoomKey);
    char* end = nullptr;
    const float zoom = std::strtof(v.c_str(), &end);
    return end != v.c_str() ? zoom : 1.0f;
}

void DIZCropUtils::faceInfoZoom(android::DIZFaceRect& rect, float zoom, int width, int height) {
    if (!(zoom > 0.0f) || width <= 0 || height <= 0) return;
    auto scale = [zoom](int32_t v, int size) {
        const double c = size / 2.0;
        const double s = std::clamp((v - c) * zoom + c, 0.0, static_cast<double>(size));
        return static_cast<int32_t>(s);
    };
    rect.left = scale(rect.left, width);
    rect.right = scale(rect.right, width);
    rect.top = scale(rect.top, height);
    rect.bottom = scale(rect.bottom, height);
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
std::vector<std::string>& cropRegionLines() {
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

void DIZCropUtils::getCropRegionLongExposure(android::AlgoProcessData* data, APSRECT& region, int) {
    hostRegion(data, kLongExposureCropKey, region);
}

int64_t DIZCropUtils::getRefBufferSize(android::AlgoProcessData* data, void*) {
    long v[2] = {};
    if (hostInts(data, kRefBufferSizeKey, v, 2) != 2) return 0;
    return int64_t(uint32_t(v[0])) | (int64_t(uint32_t(v[1])) << 32);
}

void DIZCropUtils::dumpQuickJpegRefFrame(android::AlgoProcessData*, void*, int frameIndex, const char* tag) {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().push_back("dumpQuickJpegRefFrame(frame=" + std::to_string(frameIndex) +
                                 ", tag=" + (tag != nullptr ? tag : "") + ")");
}

int DIZCropUtils::getCropRegionHR(android::AlgoProcessData* data, APSRECT& region, int frameIndex) {
    return journalled("getCropRegionHR", frameIndex, hostRegion(data, kCropRegionHRKey, region));
}

int DIZCropUtils::getInputCropRegion(android::AlgoProcessData* data, const APSRECT&, APSRECT& inputRegion,
                                     int frameIndex) {
    return journalled("getInputCropRegion", frameIndex, hostRegion(data, kInputCropRegionKey, inputRegion));
}

int DIZCropUtils::getInputCropRegion(android::AlgoProcessData* data, APSRECT& region, const PictureSize& size,
                                     int frameIndex) {
    APSRECT r{};
    const bool found = hostRegion(data, kInputCropRegionKey, r);
    if (found) {
        const uint32_t w = uint32_t(std::max(size.width, 0)), h = uint32_t(std::max(size.height, 0));
        r.left = std::min(r.left, w);
        r.top = std::min(r.top, h);
        r.width = std::min(r.width, w - r.left);
        r.height = std::min(r.height, h - r.top);
        region = r;
    }
    return journalled("getInputCropRegion", frameIndex, found);
}

int DIZCropUtils::getImageCropWidth(android::AlgoProcessData* data, int& width, int& height) {
    if (data == nullptr) return -1;
    long v[2] = {};
    if (hostInts(data, kImageCropSizeKey, v, 2) == 2) {
        width = int(std::max(0L, std::min<long>(v[0], width)));
        height = int(std::max(0L, std::min<long>(v[1], height)));
    }
    return 0;
}

int DIZCropUtils::getISPCropEvaluate(int width, int height, APSRECT& rect) {
    if (width <= 0 || height <= 0) return -1;
    rect.left = std::min<uint32_t>(rect.left, uint32_t(width));
    rect.top = std::min<uint32_t>(rect.top, uint32_t(height));
    rect.width = std::min<uint32_t>(rect.width, uint32_t(width) - rect.left);
    rect.height = std::min<uint32_t>(rect.height, uint32_t(height) - rect.top);
    return 0;
}

int DIZCropUtils::adjustFrameRatio(android::AlgoProcessData* data, APSRECT& rect) {
    if (data == nullptr) return -1;
    long v[2] = {};
    if (hostInts(data, kFrameRatioKey, v, 2) != 2 || v[0] <= 0 || v[1] <= 0 || rect.width == 0 || rect.height == 0)
        return 0;
    // Keep the largest num:den rectangle inside the old one, centred on it.
    const uint64_t byHeight = uint64_t(rect.height) * uint64_t(v[0]) / uint64_t(v[1]);
    if (byHeight <= rect.width) {
        rect.left += (rect.width - uint32_t(byHeight)) / 2;
        rect.width = uint32_t(byHeight);
    } else {
        const uint32_t h = uint32_t(uint64_t(rect.width) * uint64_t(v[1]) / uint64_t(v[0]));
        rect.top += (rect.height - h) / 2;
        rect.height = h;
    }
    return 0;
}

int DIZCropUtils::refineMTKCropRegion(android::AlgoProcessData* data, APSRECT& rect) {
    if (data == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(gCropJournalLock);
        cropJournalLines().push_back("refineMTKCropRegion(" + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                                     "," + std::to_string(rect.width) + "," + std::to_string(rect.height) + ")");
    }
    long v[2] = {};
    if (hostInts(data, kMtkCropShiftKey, v, 2) == 2) {
        rect.left = uint32_t(long(rect.left) + v[0]);
        rect.top = uint32_t(long(rect.top) + v[1]);
    }
    return 0;
}

int DIZCropUtils::getAlgoCropRegion(android::AlgoProcessData* data, APSRECT& rect, DizBufferPlanes& image) {
    if (data == nullptr) return -1;
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().push_back("getAlgoCropRegion(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                                 std::to_string(rect.width) + "," + std::to_string(rect.height) + " on " +
                                 std::to_string(image.width) + "x" + std::to_string(image.height) + ")");
    return 0;
}

int DIZCropUtils::updateTurboHdrCropRegion(android::AlgoProcessData* data, const int32_t* rect, int width,
                                           int height) {
    if (data == nullptr || rect == nullptr) return -1;
    int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
    if (width > 0 && height > 0) {
        const int32_t bound[4] = {width, height, width, height};
        for (int i = 0; i < 4; ++i) r[i] = std::max(0, std::min(r[i], bound[i]));
    }
    data->cropRect.left = r[0];
    data->cropRect.top = r[1];
    data->cropRect.right = r[2];
    data->cropRect.bottom = r[3];
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().push_back("updateTurboHdrCropRegion(" + std::to_string(r[0]) + "," + std::to_string(r[1]) +
                                 "," + std::to_string(r[2]) + "," + std::to_string(r[3]) + " in " +
                                 std::to_string(width) + "x" + std::to_string(height) + ")");
    return 0;
}

bool DIZCropUtils::isTurboRawReScene(android::AlgoProcessData* data) {
    const std::string v = hostValue(data, kTurboRawReSceneKey);
    return v == "true" || v == "1";
}

std::vector<std::string> DIZCropUtils::cropJournal() {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    return cropJournalLines();
}

void DIZCropUtils::clearCropJournal() {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    cropJournalLines().clear();
    cropRegionLines().clear();
}

std::vector<std::string> DIZCropUtils::cropRegionJournal() {
    std::lock_guard<std::mutex> lock(gCropJournalLock);
    return cropRegionLines();
}

int DIZCropUtils::getCropRegion(android::AlgoProcessData* data, APSRECT& region, int frameIndex, bool scaled) {
    {
        std::lock_guard<std::mutex> lock(gCropJournalLock);
        cropRegionLines().push_back("getCropRegion(frame=" + std::to_string(frameIndex) +
                                    ", scaled=" + (scaled ? "1" : "0") + ")");
    }
    const std::string miss = hostValue(data, kCropRegionMissKey);
    if (miss == "true" || miss == "1") return -1;
    hostRegion(data, kCropRegionKey, region);
    return 0;
}

int DIZCropUtils::getActiveArray(android::AlgoProcessData* data, APSRECT& region, int frameIndex) {
    const std::string key = std::string(kActiveArrayKey) + std::to_string(frameIndex);
    return hostRegion(data, key.c_str(), region) ? 0 : -1;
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

int getQCFAFactor(AlgoProcessData* request, int frameIndex) {
    long zero = 0;
    if (hostInts(request, kQcfaFactorZeroKey, &zero, 1) == 1 && zero != 0) return 0;
    long factors[AlgoProcessData::kMaxBuffers] = {};
    const int count = hostInts(request, kQcfaFactorKey, factors, AlgoProcessData::kMaxBuffers);
    if (frameIndex < 0 || frameIndex >= count || factors[frameIndex] < 1 || factors[frameIndex] > 64) return 1;
    return int(factors[frameIndex]);
}

int y2yRefDestroySession(AlgoProcessData* data) {
    if (data == nullptr) return -1;
    {
        std::lock_guard<std::mutex> lock(gCropJournalLock);
        cropJournalLines().push_back("y2yRefDestroySession");
    }
    long v = 0;
    hostInts(data, kY2yRefDestroyKey, &v, 1);
    return int(v);
}

void setCropStage(AlgoProcessData* data, int type) {
    if (data == nullptr || data->pParamsHolder == nullptr) return;
    long v = type;
    hostInts(data, kCropStageKey, &v, 1);
    data->pParamsHolder->setValue("crop_stage", std::to_string(v));
}

}  // namespace android
