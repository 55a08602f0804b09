// OIS values of the parallel bokeh: the gyroscope and Hall samples nearest to the frame's start
// of frame, the Hall coefficients by mode, the record handed to the library, and the samples'
// text dump in the debug modes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include <system/camera_metadata_tags.h>

#include "DIZCodecs.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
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

constexpr size_t kGyroBytes = 2896;
constexpr size_t kOisBytes = 1608;
constexpr int kGyroSamples = 30;
constexpr int kOisSamples = 100;


template <typename T>
T at(const uint8_t* p, size_t offset) {
    return readAt<T>(p, offset);
}

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using DumpFile = std::unique_ptr<FILE, FileCloser>;

// One camera's Hall texts: the per-sample debug line and the dump's headers.
struct HallDump {
    const char* all;   // may take the frame index
    const char* used;
    const char* usedLine;  // time, Hall x, y and the three coefficients
    int frame;
    bool slave;  // the per-sample debug line names the camera
    long long frameNumber;
};

// The nearest Hall sample of one camera's packet (data of size bytes); false without samples.
// The samples, the chosen one and the camera's coefficients go to the dump when it is open.
bool hallSample(const uint8_t* data, size_t size, uint64_t target, float* x, float* y, const char* emptyLine,
                FILE* dump, const HallDump& text, const ConfigHalCoeff& coeff) {
    uint8_t packet[kOisBytes] = {};
    const size_t copied = std::min(size, kOisBytes);
    std::memcpy(packet, data, copied);
    // The copy is the packet's full size, zero past a shorter entry: samples it lacks read as zero.
    const int32_t active = at<int32_t>(packet, 0);
    if (active < 1) {
        DIZ_LOGE(ALGO_BOKEH, "%s%d", emptyLine, active);
        return false;
    }
    const int n = std::min(active, kOisSamples);
    float hx[kOisSamples], hy[kOisSamples];
    uint64_t ts[kOisSamples];
    for (int i = 0; i < n; ++i) {
        const size_t o = 8 + static_cast<size_t>(i) * 16;
        DIZ_LOGD(ALGO_BOKEH, "%s frameNumber: %lld, OIS-%s [%d/%d]x: %d, y: %d, ts: %lld", text.slave ? "slave" : "master",
                 text.frameNumber, text.slave ? "S" : "M", i, active, static_cast<int>(at<uint32_t>(packet, o)),
                 static_cast<int>(at<uint32_t>(packet, o + 4)), static_cast<long long>(at<uint64_t>(packet, o + 8)));
        hx[i] = static_cast<float>(static_cast<int16_t>(convertComplement2Original(at<uint32_t>(packet, o)) & 0xFFFF));
        hy[i] = static_cast<float>(static_cast<int16_t>(convertComplement2Original(at<uint32_t>(packet, o + 4)) & 0xFFFF));
        ts[i] = at<uint64_t>(packet, o + 8);
    }
    const uint32_t k = getSimilarSamples(static_cast<uint32_t>(n), ts, target);
    *x = hx[k];
    *y = hy[k];
    if (dump != nullptr) {
        std::fprintf(dump, text.all, text.frame);
        for (int i = 0; i < n; ++i)
            std::fprintf(dump, "%f, %f, %f \n", static_cast<double>(ts[i]) / 1000000, static_cast<double>(hx[i]),
                         static_cast<double>(hy[i]));
        std::fprintf(dump, "%s", text.used);
        std::fprintf(dump, text.usedLine, static_cast<double>(ts[k]) / 1000000, static_cast<double>(*x),
                     static_cast<double>(*y), static_cast<double>(coeff.xcoeff), static_cast<double>(coeff.ycoeff),
                     static_cast<double>(coeff.zcoeff));
    }
    return true;
}

// The gyroscope sample nearest to the packet's start of frame into gyro; the packet's start of
// frame (0 without a packet).
uint64_t gyroSample(const uint8_t* gyro, size_t n, float (&out)[3], FILE* dump, int64_t frameTime) {
    uint8_t packet[kGyroBytes] = {};
    const size_t copied = std::min(n, kGyroBytes);
    std::memcpy(packet, gyro, copied);
    // As the Hall samples: a short entry's missing samples read as zero.
    const int32_t active = at<int32_t>(packet, 0);
    const uint64_t sof = at<uint64_t>(packet, 8);
    const int count = std::min(active, kGyroSamples);
    if (count < 1) {
        DIZ_LOGE(ALGO_BOKEH, "pBokehGyroData->gyro_data.activeNum is %d", count);
        return sof;
    }
    uint64_t ts[kGyroSamples];
    for (int i = 0; i < count; ++i) ts[i] = at<uint64_t>(packet, 32 + static_cast<size_t>(i) * 24);
    const uint32_t k = getSimilarSamples(static_cast<uint32_t>(count), ts, sof);
    const size_t o = 16 + static_cast<size_t>(k) * 24;
    out[0] = at<float>(packet, o);
    out[1] = at<float>(packet, o + 4);
    out[2] = at<float>(packet, o + 8);
    if (dump != nullptr) {
        auto line = [&](int i) {
            const size_t at_ = 16 + static_cast<size_t>(i) * 24;
            std::fprintf(dump, "%f, %f, %f, %f \n", static_cast<double>(ts[i]) / 1000000,
                         static_cast<double>(at<float>(packet, at_)), static_cast<double>(at<float>(packet, at_ + 4)),
                         static_cast<double>(at<float>(packet, at_ + 8)));
        };
        std::fprintf(dump, "frame timestamp: %lld, frame_sof: %f \n", static_cast<long long>(frameTime),
                     static_cast<double>(sof) / 1000000);
        std::fprintf(dump, "\n[ALL] TimeStamp , RotateX , RotateY , RotateZ \n");
        for (int i = 0; i < count; ++i) line(i);
        std::fprintf(dump, "\n[USE] TimeStamp , RotateX , RotateY , RotateZ \n");
        line(static_cast<int>(k));
    }
    return sof;
}

long long frameNumberOf(const AlgoProcessData* r, int frame) {
    return frame >= 0 && frame < AlgoProcessData::kMaxBuffers ? static_cast<long long>(r->dizInputBuff[frame].frameId)
                                                              : 0;
}

// "%sbokehdump/%s_gyro.txt" in debug modes 1, 2 and 8; null otherwise or when it cannot be made.
DumpFile openGyroDump(int mode, const char* prefix) {
    if (mode != 1 && mode != 2 && mode != 8) return nullptr;
    char path[512];
    std::snprintf(path, sizeof(path), "%sbokehdump/%s_gyro.txt", DIZDump::getDumpPath().c_str(), prefix);
    DumpFile f(dizfs::fopen(path, "wb+"));
    if (!f) DIZ_LOGE(ALGO_BOKEH, "file: %s open failed!", path);
    return f;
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

const OisStyle kParalOisStyle = {
    4,
    false,
    "\n[ALL MASTER FrameNum: %d] TimeStamp , Hall_x , Hall_y \n",
    "\n[USE MASTER] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n",
    "\n[ALL SLAVE FrameNum: %d] TimeStamp , Hall_x , Hall_y \n",
    "\n[USE SLAVE] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n",
    "%f, %f, %f, %f, %f, %f \n",
};

const OisStyle kTurboRawOisStyle = {
    3,
    true,
    "\n[ALL] TimeStamp , Hall_x , Hall_y \n",
    "\n[USE] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n",
    "\n[ALL SLAVE] TimeStamp , Hall_x , Hall_y \n",
    "\n[USE SLAVE] TimeStamp , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n",
    "%f, %f, %f, %.9lf, %.9lf, %.9lf \n",
};

const OisStyle kDualPortraitOisStyle = {
    3,
    false,
    kParalOisStyle.masterAll,
    kParalOisStyle.masterUsed,
    kParalOisStyle.slaveAll,
    kParalOisStyle.slaveUsed,
    kParalOisStyle.usedLine,
    true,
};

ConfigHalCoeff pickHalCoeff(const char* key, const HalCoeffFacts& f) {
    ConfigHalCoeff table[7];
    std::fill(table, table + 7, kDefaultCoeff);
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, "") != 0 || v == nullptr) n = 0;
    n = std::min<size_t>(n, 21);
    if (n > 0) std::memcpy(table, v, n * sizeof(float));
    int t = 0;
    if (n >= 4) {
        if (f.mode == 32784) t = 1;
        else if (n >= 7 && f.mode2x) t = 2;
        else if (n >= 10 && f.mode == 32817) t = 3;
        else if (n >= 13 && f.mode == 32818 && f.lastModeTriple >= 4) t = 4;
    }
    if (f.rear1_5x) t = 5;
    else if (f.rear3_7x) t = 6;
    if (f.fallback3x) t = 0;
    if (f.forceTriple >= 0 && f.forceTriple < 7) t = f.forceTriple;
    return table[t];
}

void getHalCoeffData(AlgoProcessData* r, ConfigHalCoeff& out, const char* key, int lastModeTriple) {
    const int mode = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("operation_mode", 32785) : 32785;
    const bool rear1_5x = DIZUtils::isRearBokeh_1_5X(r);
    out = pickHalCoeff(key, {mode, mode == 32816, rear1_5x, !rear1_5x && DIZUtils::isRearBokeh_3_7X(r),
                             isPortrait3xFallback(r->pParamsHolder), lastModeTriple});
}

namespace {

// The dual-portrait library's triple: by operation mode, triple 1 in the 6x fallback.
ConfigHalCoeff dualPortraitCoeff(AlgoProcessData* r, const char* key) {
    const int mode = r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>("operation_mode", 32785) : 32785;
    // The fallback takes triple 1 however few values the tuning gives.
    const int forced = isPortrait6xFallback(r->pParamsHolder) ? 1 : -1;
    return pickHalCoeff(key, {mode, mode == 32816, false, false, false, 3, forced});
}

// The auxiliary frame's vendor tag: the second metadata list for the dual-portrait reading.
const uint8_t* slaveTag(AlgoProcessData* r, int frame, const char* name, size_t* bytes, const OisStyle& style) {
    if (!style.dualPortrait) return static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, frame, name, bytes));
    void* data = nullptr;
    size_t n = 0, unit = 0;
    if (r->physicMeta[frame] != nullptr && r->vendorTagMap != nullptr)
        DIZMetadata::getMetadata(r->physicMeta[frame], *r->vendorTagMap, name, &data, &n, &unit);
    *bytes = data != nullptr ? n * unit : 0;
    return static_cast<const uint8_t*>(data);
}

}  // namespace

BokehOISValue readOISValue(AlgoProcessData* r, int frameIndex, int slaveFrameIndex, int debugMode,
                           const char* dumpPrefix, const OisStyle& style, OisExtras* extras) {
    BokehOISValue ois{};
    if (style.dualPortrait) {
        ois.masterCoeff = dualPortraitCoeff(r, "com.tavro.rear.bokeh.ois");
        ois.slaveCoeff = dualPortraitCoeff(r, "com.tavro.rear.bokeh.slave.ois");
    } else {
        getHalCoeffData(r, ois.masterCoeff, "com.tavro.rear.bokeh.ois", style.lastModeTriple);
        // The host may replace the master's coefficients for the rear 2x portrait with OIS.
        DIZUtils::isRearBokeh_2X_OIS(r, &ois.masterCoeff.xcoeff, &ois.masterCoeff.ycoeff, &ois.masterCoeff.zcoeff,
                                     nullptr);
        getHalCoeffData(r, ois.slaveCoeff, "com.tavro.rear.bokeh.slave.ois", style.lastModeTriple);
    }
    int64_t frameTime = 0;
    camera_metadata* masterMeta =
        frameIndex >= 0 && frameIndex < AlgoProcessData::kMaxBuffers ? r->logicMeta[frameIndex] : nullptr;
    void* stamp = nullptr;
    size_t n = 0, unit = 0;
    if (masterMeta != nullptr) DIZMetadata::getMetadata(masterMeta, ANDROID_SENSOR_TIMESTAMP, &stamp, &n, &unit);
    if (stamp != nullptr && n * unit >= sizeof(frameTime)) std::memcpy(&frameTime, stamp, sizeof(frameTime));
    else if (style.tagInStampLine) DIZ_LOGE(ALGO_BOKEH, "get tag: %s failed!", "android.sensor.timestamp");
    else if (!style.dualPortrait) DIZ_LOGE(ALGO_BOKEH, "get timestamp failed");  // the dual-portrait reading is silent
    const DumpFile dump = openGyroDump(debugMode, dumpPrefix);
    uint64_t sof = 0;
    const auto* gyro = static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, frameIndex, kGyroTag, &n));
    // Without the packet the samples match time 0, also for the dual-portrait reading, whose
    // context would otherwise keep an earlier request's packet (another frame's start of frame).
    if (gyro == nullptr) DIZ_LOGE(ALGO_BOKEH, "get gyro failed");
    else sof = gyroSample(gyro, n, ois.gyro, dump.get(), frameTime);
    const auto* master = static_cast<const uint8_t*>(bokehGetFrameMetaParal(r, frameIndex, kOisTag, &n));
    const HallDump masterText = {style.masterAll, style.masterUsed, style.usedLine, frameIndex,
                                 false, frameNumberOf(r, frameIndex)};
    if (master == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get OIS failed.");
    } else if (hallSample(master, n, sof, &ois.masterHall[0], &ois.masterHall[1],
                          "pBokehGyroData->ois_data.activeNum is ", dump.get(), masterText, ois.masterCoeff)) {
        ois.masterOisValid = 1;
    }
    const int dualOis = bokehPropInt(BokehProp::DualOisEnable);
    const bool slaveOff = dualOis != 1;
    if (extras != nullptr) extras->dualOis = dualOis;
    const int frames = std::min(r->frameNum, AlgoProcessData::kMaxBuffers);
    const auto* slave = !slaveOff && slaveFrameIndex >= 0 && slaveFrameIndex < frames
                            ? slaveTag(r, slaveFrameIndex, kOisTag, &n, style)
                            : nullptr;
    const HallDump slaveText = {style.slaveAll, style.slaveUsed, style.usedLine, slaveFrameIndex,
                                true, frameNumberOf(r, slaveFrameIndex)};
    if (slave == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "get OIS slave failed.");
    } else if (hallSample(slave, n, sof, &ois.slaveHall[0], &ois.slaveHall[1],
                          "pBokehGyroData->ois_data_slave.activeNum is ", dump.get(), slaveText, ois.slaveCoeff)) {
        ois.slaveOisValid = 1;
    }
    int32_t dac[3] = {};
    void* d = nullptr;
    if (masterMeta != nullptr && r->vendorTagMap != nullptr)
        DIZMetadata::getMetadata(masterMeta, *r->vendorTagMap, kAfDacTag, &d, &n, &unit);
    if (d != nullptr) std::memcpy(dac, d, std::min(n * unit, sizeof(dac)));  // at most the entry's bytes
    else DIZ_LOGE(ALGO_BOKEH, "get af dac failed");
    if (extras != nullptr) std::memcpy(extras->afDac, dac, sizeof(dac));
    if (dump) {
        std::fprintf(dump.get(), "\nmainAfDac , wideAfDac , teleAfDac \n");
        std::fprintf(dump.get(), "%d, %d, %d \n", dac[0], dac[1], dac[2]);
    }
    return ois;
}

void bokehSetOISValueParal(Vbokeh* ctx, AlgoProcessData* r, int frameIndex, int slaveFrameIndex) {
    const BokehParalFuncs& f = ctx->funcs;
    if (f.bokehSetOISValue == nullptr && f.bokehSetMultiOISValue == nullptr) return;
    if (ctx->pAlgoHandle == nullptr) return;  // no instance to hand the record to
    // The packets and sample tables live for this call only: nothing reads them afterwards.
    BokehOISValue ois =
        readOISValue(r, frameIndex, slaveFrameIndex, ctx->bokehParam.debugMode, ctx->dumpFileName, kParalOisStyle);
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
