// Steadying of accepted composition rectangles, their debug drawing, dumps and recording, and
// the turn into the application's coordinates.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "APSAICompositionNode.h"
#include "DIZBufferAccess.h"
#include "DIZDateTime.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZNodeUtils.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

namespace {

constexpr const char* kCompositionDumpFolder = "/sdcard/Android/data/com.tavro.camera/files/spdebug/aicomposition";

// (new - last) / last within 10 %, never shrinking; a last side of 0 is stable.
bool stableSide(uint32_t now, uint32_t last) {
    if (last == 0) return true;
    return now >= last && double(float(now - last) / float(last)) <= 0.1;
}

}  // namespace

void APSAICompositionNode::addHistoryRect(RectCoordinateData* history, int* count, RectCoordinate_t& rect,
                                          int capacity) {
    if (history == nullptr || count == nullptr || capacity <= 0) return;
    if (*count < capacity) {
        history[std::max(*count, 0)].rect = rect;
        *count = std::max(*count, 0) + 1;
        return;
    }
    const RectCoordinate_t& last = history[*count - 1].rect;
    if (stableSide(rect.width, last.width) && stableSide(rect.height, last.height)) {
        rect.width = last.width;
        rect.height = last.height;
    }
    const auto mean = [](uint32_t a, uint32_t b) { return uint32_t((uint64_t(a) + b) / 2); };
    rect = {mean(rect.left, last.left), mean(rect.top, last.top), mean(rect.width, last.width),
            mean(rect.height, last.height)};
    for (int i = 0; i + 1 < *count; ++i) history[i] = history[i + 1];
    history[*count - 1].rect = rect;
}

void APSAICompositionNode::cacheResultRect(AlgoPreviewProcessData* data, ROIData, RectCoordinate_t rect,
                                           std::vector<std::string>& rects, int mode) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    addHistoryRect(m_CacheRectHistory, &m_CacheRectCount, rect, 5);
    DIZ_LOGD(ALGO_AI_COMPOSITION, "mobile resultRect: [%u, %u, %u, %u], historyCount: %d", rect.left, rect.top,
             rect.width, rect.height, m_CacheRectCount);
    if (mode >= 1) {
        const int colour[3] = {255, 0, 255};
        drawRect(data, rect, 8, colour);
    }
    if (mode == 2 && !data->inputImages.empty()) {
        NodeBufferLock lock(data->inputImages[0].imageBuffer, 0x33);
        if (lock.ok()) {
            DateTime now;
            getDateTime(&now);
            char name[256];
            std::snprintf(name, sizeof(name), "%s/Img_%04u%02u%02u%02u%02u%02u_%dx%d_%s.yuv", kCompositionDumpFolder,
                          unsigned(now.year + 1900), unsigned(now.month + 1), unsigned(now.day), unsigned(now.hour),
                          unsigned(now.minute), unsigned(now.second), int(lock.planes().planes[0].rowStride),
                          int(lock.planes().planes[0].scanline), "input");
            createDumpDirectory(kCompositionDumpFolder);
            DIZDump::dumpImage(name, lock.planes().planes[0].data, lock.extent());
        }
    }
    if (m_FdSimulate != 0 && nodeDebugProperty("persist.vendor.camera.fdSimulateGo") != 0) {
        const std::string path = std::string(kCompositionDumpFolder) + "/rect_input.txt";
        if (FILE* file = dizfs::fopen(path.c_str(), "a+")) {
            char line[160];
            std::snprintf(line, sizeof(line), "req%lld,left%d,top%d,width%d,height%d",
                          static_cast<long long>(m_RequestId), int(rect.left), int(rect.top), int(rect.width),
                          int(rect.height));
            std::fputs(line, file);
            DIZ_LOGE(ALGO_AI_COMPOSITION, "rect_input: write: %s\n", line);
            std::fputs("\n", file);
            std::fclose(file);
        }
    }
    convertCompositionRect(data, &rect);
    rects.push_back(std::to_string(rect.left));
    rects.push_back(std::to_string(rect.top));
    rects.push_back(std::to_string(uint32_t(rect.left + rect.width)));
    rects.push_back(std::to_string(uint32_t(rect.top + rect.height)));
}

void APSAICompositionNode::convertCompositionRect(AlgoPreviewProcessData* data, RectCoordinate_t* rect) {
    if (data == nullptr || rect == nullptr) {
        DIZ_LOGE(ALGO_AI_COMPOSITION, "input param is NULL");
        return;
    }
    int32_t orientation = 0;
    camera_metadata* meta = data->inputImages.empty() ? nullptr : data->inputImages[0].metadata;
    void* value = nullptr;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_JPEG_ORIENTATION, &value) == 0 && value != nullptr)
        std::memcpy(&orientation, value, sizeof(orientation));
    else
        DIZ_LOGE(ALGO_AI_COMPOSITION, "ANDROID_JPEG_ORIENTATION is NULL!");
    DIZ_LOGD(ALGO_AI_COMPOSITION, "rectLeft: %d, rectTop: %d, rectWidth: %d, rectHeight: %d, deviceOrientation: %d",
             int(rect->left), int(rect->top), int(rect->width), int(rect->height), orientation);
    int imgW = 0;
    int imgH = 0;
    imageSize(data, &imgW, &imgH);
    const RectCoordinate_t old = *rect;
    rect->left = uint32_t(imgH) - (old.top + old.height);
    rect->top = old.left;
    rect->width = old.height;
    rect->height = old.width;
    DIZ_LOGD(ALGO_AI_COMPOSITION, "rectLeft: %u, rectTop: %u, rectWidth: %u, rectHeight: %u", rect->left, rect->top,
             rect->width, rect->height);
}

}  // namespace android
