#include "hybridraw/HybridRawFallback.h"

#include <algorithm>
#include <cstring>

#include "DIZBayerToYuv.h"
#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZDump.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZStepInputs.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawDump.h"
#include "hybridraw/HybridRawLifecycle.h"
#include "hybridraw/HybridRawLocalHdr.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/v1/VimoHybridRaw.h"
#include "hybridraw/v2/VimoHybridRawV2.h"
#include "hybridraw/v3/HybridRawV3Meta.h"

namespace android {
namespace hybridraw {

int outputFormat(bool tenBit) {
    if (!tenBit) return 17;
    return getPlatform() == 2 ? 54 : 0x7FA30C0A;
}

BasicTone basicTone(AlgoProcessData* data) {
    BasicTone tone;
    readJsonInts("com.tavro.diz.params.basictone.use.8bit", &tone.use8bit, 1);
    tone.enabled = isAlgoEnabled(data, static_cast<AlgoType>(78));
    return tone;
}

bool basicToneTenBit(AlgoProcessData* data) { return basicTone(data).tenBit(); }

bool tenBitWanted(AlgoProcessData* data, const hybridraw::KeyRow& switchKey) {
    if (data == nullptr || data->pParamsHolder == nullptr) return false;
    if (hybridraw::paramOf<bool>(*data->pParamsHolder, switchKey)) return true;
    return basicToneTenBit(data);
}

namespace {

// Steps shared by both rules: edges aligned to 4, the size rounded up by the zoom and held to
// the frame.
void finishCrop(APSRECT& r, uint32_t w, uint32_t h, int32_t left, int32_t top, float zoom, const FallbackGeometry& g) {
    r.left = static_cast<uint32_t>(left) & ~3u;
    r.top = static_cast<uint32_t>(top) & ~3u;
    if (static_cast<float>(w) * zoom < static_cast<float>(g.descW)) ++w;
    if (static_cast<float>(h) * zoom < static_cast<float>(g.descH)) ++h;
    const int64_t cw = std::min<int64_t>(g.descW, static_cast<int32_t>(w));
    const int64_t ch = std::min<int64_t>(g.descH, static_cast<int32_t>(h));
    r.width = static_cast<uint32_t>(std::max<int64_t>(0, cw));
    r.height = static_cast<uint32_t>(std::max<int64_t>(0, ch));
}

}  // namespace

APSRECT fallbackCropV1(const FallbackGeometry& g) {
    const uint32_t span = static_cast<uint32_t>(g.region[2] - g.metaLeft);
    const float zoom = span == 0 ? 1.0f : static_cast<float>(g.descW) / static_cast<float>(span);
    uint32_t w = toUint32(static_cast<float>(g.descW) / zoom);
    uint32_t h = toUint32(static_cast<float>(g.descH) / zoom);
    if (g.cropH != 0 && g.cropW != g.descW) w = g.cropW * h / g.cropH;
    if (g.cropW != 0 && g.cropH != g.descH) h = w * g.cropH / g.cropW;
    APSRECT r;
    finishCrop(r, w, h, g.region[0], g.region[1], zoom, g);
    if (g.platform == 1) {
        r.left *= 2;
        r.top *= 2;
        r.width *= 2;
        r.height *= 2;
    }
    return r;
}

APSRECT fallbackCropV2(const FallbackGeometry& g) {
    const int32_t regW = g.region[2] - g.region[0];
    const int32_t regH = g.region[3] - g.region[1];
    uint32_t w = 0, h = 0;
    float zoom = 1.0f;
    if (g.cropW > g.descW || g.cropH > g.descH) {
        const float sx = regW == 0 ? 0.0f : static_cast<float>(g.cropW) / static_cast<float>(regW);
        const float sy = regH == 0 ? 0.0f : static_cast<float>(g.cropH) / static_cast<float>(regH);
        DIZ_LOGI(ALGO_HYBRIDRAW, "qpan scaleX:%f, scaleY:%f", static_cast<double>(sx), static_cast<double>(sy));
        if (sx > sy) {
            w = static_cast<uint32_t>(regW);
            h = sx == 0.0f ? 0 : toUint32(static_cast<float>(g.cropH) / sx);
        } else {
            h = static_cast<uint32_t>(regH);
            w = sy == 0.0f ? 0 : toUint32(static_cast<float>(g.cropW) / sy);
        }
        zoom = w == 0 ? 1.0f : static_cast<float>(g.descW) / static_cast<float>(w);
        DIZ_LOGI(ALGO_HYBRIDRAW, "qpan croprect left:%d, top:%d width:%d, height:%d zoomFactor:%f", g.region[0],
                 g.region[1], static_cast<int>(w), static_cast<int>(h), static_cast<double>(zoom));
    } else {
        zoom = regW == 0 ? 1.0f : static_cast<float>(g.descW) / static_cast<float>(regW);
        h = toUint32(static_cast<float>(g.descH) / zoom);
        if (g.cropW == g.refW) {
            w = toUint32(static_cast<float>(g.descW) / zoom);
        } else {
            w = g.cropH == 0 ? 0 : g.cropW * h / g.cropH;
        }
        if (g.cropH != g.refH) h = g.cropW == 0 ? 0 : w * g.cropH / g.cropW;
    }
    APSRECT r;
    finishCrop(r, w, h, g.region[0], g.region[1], zoom, g);
    if (g.feature == 72) {
        const float factor = g.descW == 0 ? 1.0f : static_cast<float>(g.activeWidth) / static_cast<float>(g.descW);
        r.left = toUint32(static_cast<float>(r.left) * factor);
        r.top = toUint32(static_cast<float>(r.top) * factor);
        r.width = toUint32(static_cast<float>(r.width) * factor);
        r.height = toUint32(static_cast<float>(r.height) * factor);
    } else if (g.feature != 60 && g.platform == 1) {
        r.left *= 2;
        r.top *= 2;
        r.width *= 2;
        r.height *= 2;
    }
    return r;
}

void fallbackOutputSize(const FallbackGeometry& g, bool keepLarger, uint32_t* width, uint32_t* height) {
    if (keepLarger && (g.cropW > g.descW || g.cropH > g.descH)) {
        *width = g.cropW;
        *height = g.cropH;
        return;
    }
    uint32_t w = g.cropW;
    if (g.platform == 1 && (w % 128) != 0) w = (w / 128 + 1) * 128;
    const uint32_t h = g.cropW == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(w) * g.cropH / g.cropW);
    *width = w;
    *height = h & ~1u;
}

namespace {

struct Version {
    int number;                     // 1, 2 or 3
    const void* object;             // the version's algorithm object
    int32_t baseIndex;              // the process record's base frame
    int32_t recordW, recordH;       // the process record's frame size
    std::string dumpName;
    HybridRawMetadata* const* metaDatas = nullptr;  // versions 2 and 3
    int32_t p010W = 0, p010H = 0;   // versions 2 and 3, feature 72: the 10X QBC P010 size
    uint32_t activeWidth = 0;       // versions 2 and 3: the optical-zoom active-array width
};

void releaseBuffer(int version, void* buffer) {
    if (buffer == nullptr) return;
    if (version == 2) {
        // Version 2's inputs came from the host's pool; version 3 releases them tracked.
        DIZBufferPool::getInstance()->release(buffer);
    } else {
        DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    }
}

// Base frame's plane 0 into the Bayer plane, row by row (the strides may differ).
void copyRows(const DizBufferPlane& src, uint32_t srcRows, const DizBufferPlane& dst, uint32_t dstRows) {
    const uint32_t bytes = std::min(src.rowStride, dst.rowStride);
    const uint32_t rows = std::min(srcRows, dstRows);
    for (uint32_t r = 0; r < rows; ++r) {
        std::memcpy(static_cast<uint8_t*>(dst.data) + static_cast<size_t>(r) * dst.rowStride,
                    static_cast<const uint8_t*>(src.data) + static_cast<size_t>(r) * src.rowStride, bytes);
    }
}

int runFallback(AlgoProcessData* data, const Version& v) {
    const bool staged = v.number == 3;
    const bool bypass = staged && debugProperty(hybridraw::Prop::ProcessBypass) != 0;
    if (data == nullptr || (v.object == nullptr && !bypass)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "param: %p, gHybridRawObj: %p; param is NULL return", static_cast<void*>(data),
                 v.object);
        return -1;
    }
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, " param pParamsHolder: %p is NULL return", static_cast<void*>(data->pParamsHolder));
        return -1;
    }
    DIZParamsHolder& p = *data->pParamsHolder;
    if (staged && paramOf<bool>(p, hybridraw::sharedKey(hybridraw::SharedKey::AlgoCancelStatus))) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "hybridraw skip raw to yuv if defer job canceled");
        return 0;
    }
    const int n = std::min<int>(data->frameNum, AlgoProcessData::kMaxBuffers);
    if (n <= 0) {
        // Without frames there is no base frame (the count would select frame -1). The guard's
        // line is our own; no reader parses it.
        DIZ_LOGE(ALGO_HYBRIDRAW, "raw to yuv without input frame: %d", data->frameNum);
        return -1;
    }
    const int base = v.baseIndex < 0 ? 0 : (n > v.baseIndex ? v.baseIndex : n - 1);
    DIZ_LOGI(ALGO_HYBRIDRAW, "raw to yuv base index:%d!", base);
    void* baseBuffer = data->dizInputBuff[base].imageBuffer;
    if (baseBuffer == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, " imageBuffer: %d is NULL return!", base);
        return -1;
    }
    const HybridRawMetadata* meta = nullptr;
    if (v.number >= 2) {
        meta = base < kHybridRawMaxFrames && v.metaDatas != nullptr ? v.metaDatas[base] : nullptr;
        if (meta == nullptr) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "get meta data failed, metaData = null!");
            return -1;
        }
    }
    DizBufferDesc desc;
    camDizBufferDesc(baseBuffer, &desc);
    DIZ_LOGI(ALGO_HYBRIDRAW, "desc width:%u height:%u!", desc.width, desc.height);
    const bool dumps = debugProperty(hybridraw::Prop::RawDebug) != 0;
    FallbackGeometry g;
    g.descW = desc.width;
    g.descH = desc.height;
    g.platform = getPlatform();
    if (v.number >= 2) g.feature = paramOf<int>(p, hybridraw::sharedKey(hybridraw::SharedKey::CaptureFeatureType));
    const bool tenBit = v.number == 1
                            ? paramOf<bool>(p, hybridraw::sharedKey(hybridraw::SharedKey::TenBitsEnable))
                            : tenBitWanted(data, staged ? hybridraw::sharedKey(hybridraw::SharedKey::UltraHdrEnable)
                                                        : hybridraw::sharedKey(hybridraw::SharedKey::TenBitsEnable));
    g.cropW = static_cast<uint32_t>(p.get<int>("crop_width", v.recordW));
    g.cropH = static_cast<uint32_t>(p.get<int>("crop_height", v.recordH));
    DIZ_LOGI(ALGO_HYBRIDRAW, "cropWidth: %u, cropHeight:%u outputFormat:%d", g.cropW, g.cropH, outputFormat(tenBit));
    // Version 1 asked the host for a 0-high output with a zero crop; both versions refuse it.
    if (g.cropW == 0 || g.cropH == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "cropWidth: %u, cropHeight: %u!", g.cropW, g.cropH);
        return -1;
    }
    DizBufferPlanes in;
    if (camDizBufferLockPlanes(baseBuffer, &in, 51, -1, stepinput::oneEmptyEntry()) != 0 ||
        in.planes[0].data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "lock of base frame %d failed", base);
        return -1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "input planes wxh:%ux%u,stride:%u %u!", in.width, in.height, in.planes[0].rowStride / 2,
             in.planes[0].scanline);
    void* bayer = nullptr;
    const uint32_t bayerW = in.planes[0].rowStride / 2;
    const uint32_t bayerH = in.planes[0].scanline;
    DizBufferPlanes bp;
    if (DIZMemTrace::HardwareBuff::allocate(bayerW, bayerH, 32, &bayer, 0x20003, __FILE__, __LINE__) != 0 ||
        bayer == nullptr) {
        camDizBufferUnlock(baseBuffer, 0, stepinput::oneEmptyEntry());
        DIZ_LOGE(ALGO_HYBRIDRAW, " bayerBuffer is NULL return!");
        return -1;
    }
    if (camDizBufferLockPlanes(bayer, &bp, 51, -1, stepinput::oneEmptyEntry()) != 0 || bp.planes[0].data == nullptr) {
        camDizBufferUnlock(baseBuffer, 0, stepinput::oneEmptyEntry());
        DIZMemTrace::HardwareBuff::release(bayer, __FILE__, __LINE__);
        DIZ_LOGE(ALGO_HYBRIDRAW, " bayerBuffer is NULL return!");
        return -1;
    }
    const int zoomMode = v.number >= 2 ? meta->data_zoom_mode : hybridraw1::gProcessParams.data_zoom_mode;
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoom mode:%d", zoomMode);
    if (v.number == 2)
        DIZ_LOGI(ALGO_HYBRIDRAW, "raw bayer wxh:%ux%u,stride:%u!, patternType:%d", bp.width, bp.height,
                 bp.planes[0].rowStride / 2, meta->pattern_type);
    else
        DIZ_LOGI(ALGO_HYBRIDRAW, "raw bayer wxh:%ux%u,stride:%u!", bp.width, bp.height, bp.planes[0].rowStride / 2);
    if (zoomMode == 3) {
        DIZFormatConverter::remosaic(static_cast<unsigned short*>(in.planes[0].data),
                                     static_cast<unsigned short*>(bp.planes[0].data), static_cast<int>(in.width),
                                     static_cast<int>(in.height), static_cast<int>(in.planes[0].rowStride / 2),
                                     static_cast<int>(bp.width), static_cast<int>(bp.height),
                                     static_cast<int>(bp.planes[0].rowStride / 2));
        if (v.number >= 2) {
            p.set<bool>("raw_remosaic_done", true);
        } else {
            p.setValue("raw_remosaic_done", "1");
        }
    } else {
        copyRows(in.planes[0], in.planes[0].scanline, bp.planes[0], bp.planes[0].scanline);
    }
    camDizBufferUnlock(baseBuffer, 0, stepinput::oneEmptyEntry());
    if (dumps) {
        const std::string path = DIZDump::getDumpPath() + "hybridRawDump/" + v.dumpName + "_rawdump_" +
                                 std::to_string(bp.width) + "x" + std::to_string(bp.height) + "_bayer.raw";
        dumpRaw(static_cast<const char*>(bp.planes[0].data), path.c_str(),
                         static_cast<int>(bp.planes[0].rowStride), static_cast<int>(bp.planes[0].scanline));
    }
    if (v.number >= 2) {
        g.region[0] = meta->cropRegion[0];
        g.region[1] = meta->cropRegion[1];
        g.region[2] = meta->cropRegion[2];
        g.region[3] = meta->cropRegion[3];
        const bool qbc = g.feature == 72;
        g.refW = qbc ? static_cast<uint32_t>(v.p010W) : g.descW;
        g.refH = qbc ? static_cast<uint32_t>(v.p010H) : g.descH;
        g.activeWidth = v.activeWidth;
    } else {
        std::memcpy(g.region, hybridraw1::gProcessParams.cropRegion, sizeof(g.region));
        g.metaLeft = hybridraw1::gSensorInfo.cropRect[0];
    }
    APSRECT crop = v.number >= 2 ? fallbackCropV2(g) : fallbackCropV1(g);
    DIZ_LOGI(ALGO_HYBRIDRAW, "cropRect: top:%u, left:%u, width:%u, height:%u", crop.left, crop.top, crop.width,
             crop.height);
    uint32_t outW = 0, outH = 0;
    fallbackOutputSize(g, v.number >= 2, &outW, &outH);
    DIZBufferInfo slot = data->dizInputBuff[base];
    slot.imageBuffer = bayer;
    void* output = nullptr;
    const int status = b2yProcess(data, slot, &output, nullptr, static_cast<int>(outW), static_cast<int>(outH), base,
                                  &crop, false);
    if (status == 0 && output != nullptr) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "b2yProcess success, reference buffer size %dx%d", static_cast<int>(outW),
                 static_cast<int>(outH));
        if (dumps) {
            DizBufferPlanes yp;
            if (camDizBufferLockPlanes(output, &yp, 48, -1, stepinput::oneEmptyEntry()) == 0 &&
                yp.planes[0].data != nullptr) {
                DIZ_LOGI(ALGO_HYBRIDRAW, "yuvOutputBufPlanes [%p]: rowStride: %u, colStride: %u, w:%u, h:%u",
                         yp.planes[0].data, yp.planes[0].rowStride, yp.planes[0].scanline, yp.width, yp.height);
                const std::string path = DIZDump::getDumpPath() + "hybridRawDump/" + v.dumpName + "_rawdump_" +
                                         std::to_string(yp.planes[0].rowStride) + "x" +
                                         std::to_string(yp.planes[0].scanline) + "_out.yuv";
                dumpTwoPlanes(static_cast<const char*>(yp.planes[0].data), yp.planes[1].data, path.c_str(),
                                      static_cast<int>(yp.planes[0].rowStride),
                                      static_cast<int>(yp.planes[0].scanline));
                camDizBufferUnlock(output, 0, stepinput::oneEmptyEntry());
            }
        }
        releaseBuffer(v.number, data->dizInputBuff[0].imageBuffer);
        data->dizInputBuff[0].imageBuffer = output;
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "b2yProcess failed");
        releaseBuffer(v.number, data->dizInputBuff[0].imageBuffer);
        data->dizInputBuff[0].imageBuffer = nullptr;
    }
    camDizBufferUnlock(bayer, 0, stepinput::oneEmptyEntry());
    DIZMemTrace::HardwareBuff::release(bayer, __FILE__, __LINE__);
    for (int i = 1; i < n; ++i) {
        releaseBuffer(v.number, data->dizInputBuff[i].imageBuffer);
        data->dizInputBuff[i].imageBuffer = nullptr;
    }
    if (staged) p.set<int>("hybridraw_status_flag", 1);
    return 0;
}

std::string dumpNameOr(const std::string& name, AlgoProcessData* data) { return name.empty() ? dumpName(data) : name; }

}  // namespace
}  // namespace hybridraw

int hybridRawFailProcess(AlgoProcessData* data) {
    using namespace hybridraw1;
    hybridraw::Version v{1, gHybridRawObj, gProcessParams.baseFrame, gProcessParams.width, gProcessParams.height,
                         hybridraw::dumpNameOr(gDumpName, data)};
    return hybridraw::runFallback(data, v);
}

int hybridRawFailProcessV2(AlgoProcessData* data) {
    using namespace hybridraw2;
    hybridraw::Version v{2, gHybridRawObj, gProcessParams.baseFrameIndex, gProcessParams.width, gProcessParams.height,
                         hybridraw::dumpNameOr(gDumpName, data), gProcessParams.metaDatas, gP010Width, gP010Height,
                         gActiveArrayWidth};
    return hybridraw::runFallback(data, v);
}

int hybridRawFailProcessV3(AlgoProcessData* data, const HybridRawProcess_InputParamsV3& record, const void* object) {
    hybridraw::Version v{3, object, record.baseFrameIndex, record.width, record.height,
                         hybridraw::dumpNameOr(hybridraw3::gDumpName, data), record.metaDatas,
                         hybridraw3::staged().outputWidthP010, hybridraw3::staged().outputHeightP010,
                         hybridraw3::staged().activeArrayWidth};
    return hybridraw::runFallback(data, v);
}

}  // namespace android
