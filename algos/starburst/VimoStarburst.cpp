#include "starburst/VimoStarburst.h"

#include <ctime>
#include <new>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"

namespace android {

StarburstAlgo* p_StarburstAlgo = nullptr;

namespace {

int32_t gTimeEstimate = 20;
int64_t gLastTimeMs = 20;

int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void releaseAlgo() {
    if (p_StarburstAlgo == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(p_StarburstAlgo, dizBaseName(__FILE__), __LINE__));
    delete p_StarburstAlgo;
    p_StarburstAlgo = nullptr;
}

}  // namespace

namespace starburst {

const void* analysisOf(const void* value, size_t count, size_t elementSize) {
    if (value == nullptr || elementSize == 0 || count < kStarburstInfoBytes / elementSize + (kStarburstInfoBytes % elementSize != 0))
        return nullptr;
    return value;
}

const void* readAnalysis(camera_metadata* meta, DIZVendorTagMap* tags) {
    if (meta == nullptr || tags == nullptr) return nullptr;
    void* value = nullptr;
    size_t count = 0, elementSize = 0;
    if (DIZMetadata::getMetadata(meta, *tags, "com.tavro.tzx.StarburstInfo", &value, &count, &elementSize) != 0)
        return nullptr;
    return analysisOf(value, count, elementSize);
}

void resetEstimates() {
    gTimeEstimate = 20;
    gLastTimeMs = 20;
}

}  // namespace starburst

int starburstRegister(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_STARBURST, "starburstRegister E");
    DIZTraceScope trace("starburstRegister");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "input param is NULL");
        return -1;
    }
    AutoMemCalculator meter("starBurst");
    releaseAlgo();  // a second register replaces the earlier object
    p_StarburstAlgo = new (std::nothrow) StarburstAlgo();
    if (p_StarburstAlgo == nullptr) {
        DIZ_LOGE(ALGO_STARBURST, "StarburstAlgo new failed!");
        return -1;
    }
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(p_StarburstAlgo, sizeof(StarburstAlgo), dizBaseName(__FILE__), __LINE__));
    if (!p_StarburstAlgo->loaded()) DIZ_LOGE(ALGO_STARBURST, "StarburstAlgo initialize failed!");
    DIZ_LOGI(ALGO_STARBURST, "starburstRegister X");
    return 0;
}

int starburstUnregister(AlgoProcessData*) {
    DIZ_LOGI(ALGO_STARBURST, "starburstUnregister E");
    DIZTraceScope trace("starburstUnregister");
    releaseAlgo();
    DIZ_LOGI(ALGO_STARBURST, "starburstUnregister X");
    return 0;
}

int starburstProcess(AlgoProcessData* data) {
    DIZ_LOGI(ALGO_STARBURST, "starburstProcess E");
    DIZTraceScope trace("starburstProcess");
    const int64_t start = monotonicMs();
    // Without a request or a loaded library there is nothing to run: the frame stays as it is.
    if (data == nullptr || p_StarburstAlgo == nullptr || !p_StarburstAlgo->loaded()) {
        DIZ_LOGE(ALGO_STARBURST, "starburst lib not loaded, skip process");
        return 0;
    }
    void* buffer = data->dizInputBuff[0].imageBuffer;
    DizBufferPlanes planes;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, planes, 51, -1) != 0) {
        DIZ_LOGE(ALGO_STARBURST, "lock input buffer failed, skip process");
        return 0;
    }
    if (planes.format == DIZ_FMT_RAW16) {
        DIZ_LOGE(ALGO_STARBURST, "RAW can't to starburst!");
        camDizBufferUnlock(buffer, 0);
        return -1;
    }
    auto* pixels = static_cast<unsigned char*>(planes.planes[0].data);
    const int32_t rs = int32_t(planes.planes[0].rowStride), cs = int32_t(planes.planes[0].scanline);
    DIZ_LOGI(ALGO_STARBURST, "image info: w: %d h: %d, Rs: %d, Cs: %d, type: %d", int(planes.width),
             int(planes.height), rs, cs, int(planes.format));
    FrameInfo frame(pixels, int32_t(planes.width), int32_t(planes.height), rs, cs, 0, false);
    char timeText[64] = {};
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    strftime(timeText, sizeof(timeText), "%Y%m%d_%H%M%S", &local);
    if (p_StarburstAlgo->dumpEnabled()) p_StarburstAlgo->dumpFrame(&frame, timeText);

    const void* analysis = starburst::readAnalysis(data->logicMeta[0], data->vendorTagMap);
    if (analysis != nullptr) {
        if (p_StarburstAlgo->runProcess(pixels, rs, cs, const_cast<void*>(analysis)) != 0)
            DIZ_LOGE(ALGO_STARBURST, "StarburstAlgo runProcess failed!");
    } else {
        DIZ_LOGE(ALGO_STARBURST, "pStarburstInfo is NULL, skip process");
    }
    if (p_StarburstAlgo->dumpEnabled()) {
        frame.output = true;
        p_StarburstAlgo->dumpFrame(&frame, timeText);
    }
    camDizBufferUnlock(buffer, 0);
    gLastTimeMs = monotonicMs() - start;
    DIZ_LOGI(ALGO_STARBURST, "starburst snapshot process_time %lld ms", static_cast<long long>(gLastTimeMs));
    return 0;
}

int starburstGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    gTimeEstimate = int32_t((int64_t(gTimeEstimate) + int32_t(uint32_t(uint64_t(gLastTimeMs)))) / 2);
    info->processTimeEstimate = gTimeEstimate;
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels <= 16777215) info->runTimeMemSize = ((pixels * 3) >> 20) + 10;
    return 0;
}

}  // namespace android
