// OIS values of the parallel bokeh: the gyroscope and Hall samples nearest to the frame's start
// of frame, the Hall coefficients by mode, and the record handed to the library.
#include <algorithm>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {
namespace paral {

namespace {

constexpr const char* kGyroTag = "com.tavro.camera.gyro.value.gyrotoeis";
constexpr const char* kOisTag = "com.tavro.camera.ois.value.oistoeis";
constexpr const char* kAfDacTag = "com.tavro.af.dac.value";
constexpr size_t kGyroBytes = 2896;
constexpr size_t kOisBytes = 1608;
constexpr int kGyroSamples = 30;
constexpr int kOisSamples = 100;

constexpr ConfigHalCoeff kDefaultCoeff = {-0.086896069347858429f, 0.086896069347858429f, 1544.0f};

template <typename T>
T at(const uint8_t* p, size_t offset) {
    T v;
    std::memcpy(&v, p + offset, sizeof(T));
    return v;
}

// The nearest Hall sample of one camera's packet (data of size bytes); false without samples.
bool hallSample(const uint8_t* data, size_t size, uint64_t target, float* x, float* y, const char* emptyLine) {
    uint8_t packet[kOisBytes] = {};
    const size_t copied = std::min(size, kOisBytes);
    std::memcpy(packet, data, copied);
    const int32_t active = at<int32_t>(packet, 0);
    // Bounded by what the copied bytes hold.
    const int held = copied >= 8 ? static_cast<int>((copied - 8) / 16) : 0;
    const int n = std::min({active, kOisSamples, held});
    if (n < 1) {
        DIZ_LOGE(ALGO_BOKEH, "%s%d", emptyLine, active);
        return false;
    }
    float hx[kOisSamples], hy[kOisSamples];
    uint64_t ts[kOisSamples];
    for (int i = 0; i < n; ++i) {
        const size_t o = 8 + static_cast<size_t>(i) * 16;
        hx[i] = static_cast<float>(static_cast<int16_t>(convertComplement2Original(at<uint32_t>(packet, o)) & 0xFFFF));
        hy[i] = static_cast<float>(static_cast<int16_t>(convertComplement2Original(at<uint32_t>(packet, o + 4)) & 0xFFFF));
        ts[i] = at<uint64_t>(packet, o + 8);
    }
    const uint32_t k = getSimilarSamples(static_cast<uint32_t>(n), ts, target);
    *x = hx[k];
    *y = hy[k];
    return true;
}

}  // namespace

int32_t convertComplement2Original(uint32_t v) {
    if (v < 32768u) return static_cast<int32_t>(v);
    return -static_cast<int32_t>((0u - v) % 32768u);
}

uint32_t getSimilarSamples(uint32_t count, const uint64_t* times, uint64_t target) {
    if (count == 0 || times == nullptr || times[0] >= target) return 0;
    for (uint32_t i = 1; i < count; ++i) {
        if (times[i] >= target) return times[i] - target > target - times[i - 1] ? i - 1 : i;
    }
    return count - 1;
}

void getHalCoeffData(AlgoProcessData* r, ConfigHalCoeff& out, const char* key) {
    ConfigHalCoeff table[7];
    std::fill(table, table + 7, kDefaultCoeff);
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, "") != 0 || v == nullptr) n = 0;
    n = std::min<size_t>(n, 21);
    if (n > 0) std::memcpy(table, v, n * sizeof(float));
    int t = 0;
    if (n >= 4) {
        const int mode = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("operation_mode", 32785) : 32785;
        if (mode == 32784) t = 1;
        else if (n >= 7 && mode == 32816) t = 2;
        else if (n >= 10 && mode == 32817) t = 3;
        else if (n >= 13 && mode == 32818) t = 4;
    }
    if (DIZUtils::isRearBokeh_1_5X(r)) t = 5;
    else if (DIZUtils::isRearBokeh_3_7X(r)) t = 6;
    if (isPortrait3xFallback(r->pParamsHolder)) t = 0;
    out = table[t];
}

void bokehSetOISValueParal(Vbokeh* ctx, AlgoProcessData* r, int frameIndex, int slaveFrameIndex) {
    const BokehParalFuncs& f = ctx->funcs;
    if (f.bokehSetOISValue == nullptr && f.bokehSetMultiOISValue == nullptr) return;
    if (ctx->pAlgoHandle == nullptr) return;
    BokehOISValue ois{};
    getHalCoeffData(r, ois.masterCoeff, "com.tavro.rear.bokeh.ois");
    getHalCoeffData(r, ois.slaveCoeff, "com.tavro.rear.bokeh.slave.ois");
    uint64_t sof = 0;
    size_t n = 0;
    const auto* gyro = static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, frameIndex, kGyroTag, &n));
    if (gyro == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get gyro failed");
    } else {
        uint8_t packet[kGyroBytes] = {};
        const size_t copied = std::min(n, kGyroBytes);
        std::memcpy(packet, gyro, copied);
        const int32_t active = at<int32_t>(packet, 0);
        sof = copied >= 16 ? at<uint64_t>(packet, 8) : 0;
        const int held = copied >= 16 ? static_cast<int>((copied - 16) / 24) : 0;
        const int count = std::min({active, kGyroSamples, held});
        if (count < 1) {
            DIZ_LOGE(ALGO_BOKEH, "pBokehGyroData->gyro_data.activeNum is %d", count);
        } else {
            uint64_t ts[kGyroSamples];
            for (int i = 0; i < count; ++i) ts[i] = at<uint64_t>(packet, 32 + static_cast<size_t>(i) * 24);
            const size_t o = 16 + static_cast<size_t>(getSimilarSamples(static_cast<uint32_t>(count), ts, sof)) * 24;
            ois.gyro[0] = at<float>(packet, o);
            ois.gyro[1] = at<float>(packet, o + 4);
            ois.gyro[2] = at<float>(packet, o + 8);
        }
    }
    const auto* master = static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, frameIndex, kOisTag, &n));
    if (master == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get OIS failed.");
    } else if (hallSample(master, n, sof, &ois.masterHall[0], &ois.masterHall[1],
                          "pBokehGyroData->ois_data.activeNum is ")) {
        ois.masterOisValid = 1;
    }
    const bool slaveOff = bokehPropSet("cam.diz.bokeh.dualois.enable") && bokehPropInt("cam.diz.bokeh.dualois.enable", 1) != 1;
    const int frames = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    const auto* slave = !slaveOff && slaveFrameIndex >= 0 && slaveFrameIndex < frames
                            ? static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, slaveFrameIndex, kOisTag, &n))
                            : nullptr;
    if (slave == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get OIS slave failed.");
    } else if (hallSample(slave, n, sof, &ois.slaveHall[0], &ois.slaveHall[1],
                          "pBokehGyroData->ois_data_slave.activeNum is ")) {
        ois.slaveOisValid = 1;
    }
    if (bokehGetFrameMetaParal(r, frameIndex, kAfDacTag, &n) == nullptr) DIZ_LOGE(ALGO_BOKEH, "get af dac failed");
    if (f.bokehSetMultiOISValue != nullptr) {
        const int rc = f.bokehSetMultiOISValue(ctx->pAlgoHandle, &ois);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehSetMultiOISValue failed, rc = %d", rc);
        else DIZ_LOGI(ALGO_BOKEH, "bokehSetMultiOISValue success");
    } else {
        const int rc = f.bokehSetOISValue(ctx->pAlgoHandle, &ois.masterHall);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehSetOISValue failed, rc = %d", rc);
        else DIZ_LOGI(ALGO_BOKEH, "bokehSetOISValue success");
    }
}

}  // namespace paral
}  // namespace android
