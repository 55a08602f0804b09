// Turbo moon's tag readers: each frame's tags of any length and type-consistent content (snapshot
// size, sensor name, face record, gamma tables, matrices, colour transform, gains, dynamic black
// level, shading map, ISO, boost, EV, orientation, exposure, crop region, vendor gains and lux, EV
// plus, colour temperature) through the parameter assembly, the EV0 values, every frame's raw
// information and the black level by ISO, with any frame count and reference index.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "turbomoon/VimoTurboMoon.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

template <typename T>
std::vector<T> values(fuzz::Input& in, int max) {
    std::vector<T> v(static_cast<size_t>(in.range(0, max)));
    for (T& x : v) x = in.flag() ? static_cast<T>(in.byte()) : in.take<T>();
    return v;
}

template <typename T>
void add(camera_metadata* meta, uint32_t tag, const std::vector<T>& v, size_t per = 1) {
    if (tag != 0 && v.size() >= per) add_camera_metadata_entry(meta, tag, v.data(), v.size() / per);
}

uint32_t vendor(fuzz::Input& in, const char* name, int type) { return in.flag() ? DIZVendorTags::registerTag(name, type) : 0; }
uint32_t standard(fuzz::Input& in, uint32_t tag) { return in.flag() ? tag : 0; }

camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(40, 80 * 1024);
    add(meta, vendor(in, "com.tavro.ainight.snapshot.size", TYPE_INT32), values<int32_t>(in, 3));
    add(meta, vendor(in, "com.tavro.SensorName", TYPE_BYTE), values<uint8_t>(in, 12));
    if (in.flag()) {
        std::vector<uint8_t> b(in.flag() ? 12072 : in.take<uint16_t>() % 12100, 0);
        for (int k = in.byte() % 12; k > 0 && b.size() >= 4; --k) {
            const uint32_t v = in.take<uint32_t>();
            std::memcpy(&b[(in.take<uint16_t>() % (b.size() / 4)) * 4], &v, 4);
        }
        add(meta, DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE), b);
    }
    add(meta, vendor(in, "com.tavro.gamma.info", TYPE_FLOAT), values<float>(in, 300));
    add(meta, vendor(in, "com.tavro.ipe.gamma.info", TYPE_FLOAT), values<float>(in, 300));
    add(meta, vendor(in, "com.tavro.custom.ccm.sync.result", TYPE_FLOAT), values<float>(in, 12));
    add(meta, vendor(in, "com.tavro.rawhdr.sensor.gain", TYPE_FLOAT), values<float>(in, 2));
    add(meta, vendor(in, "com.tavro.rawhdr.isp.digital.gain", TYPE_FLOAT), values<float>(in, 2));
    add(meta, vendor(in, "com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT), values<float>(in, 2));
    add(meta, vendor(in, "com.qti.chi.statsaec.AecLux", TYPE_FLOAT), values<float>(in, 2));
    add(meta, vendor(in, "com.qti.stats_control.hdr_EV_Plus", TYPE_FLOAT), values<float>(in, 2));
    add(meta, vendor(in, "com.tavro.pf.colortemperature", TYPE_INT32), values<int32_t>(in, 2));
    add(meta, vendor(in, "com.qti.cropregions.crop_regions", TYPE_INT32), values<int32_t>(in, 10));
    add(meta, vendor(in, "com.tavro.snapshot.outputshift", TYPE_INT32), values<int32_t>(in, 3));
    add(meta, standard(in, ANDROID_COLOR_CORRECTION_TRANSFORM), values<int32_t>(in, 20), 2);
    add(meta, standard(in, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL), values<float>(in, 6));
    add(meta, standard(in, ANDROID_COLOR_CORRECTION_GAINS), values<float>(in, 6));
    add(meta, standard(in, ANDROID_SCALER_CROP_REGION), values<int32_t>(in, 5));
    if (in.flag()) {
        std::vector<float> map(static_cast<size_t>(in.range(0, 5000)), 1.0f);
        add(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, ANDROID_JPEG_ORIENTATION,
                                     ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION});
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, std::min(frames, 4));
    for (int i = 0; i < described; ++i) pd->logicMeta[i] = frameMeta(in);
    if (frames > described && in.flag()) pd->logicMeta[frames - 1] = frameMeta(in);  // the last frame's own tags
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"SENSOR_BLACK_LEVEL_ISDYNAMIC", "NIGHT_AI_PURERAW_ENABLE_LSC", "SENSOR_EV_BLACK_LEVEL_SUPPORT",
                            "NIGHT_SCENE_SENSOR_BAYER_PATTERN"}) {
        if (in.flag()) DIZJsonParser::setJsonInts(key, {in.range(-2, 9)});
    }

    tmoon::State& s = tmoon::state();
    s.param = tmoon::Params{};
    tmoon::prepareParaInfo(pd.get());
    const tmoon::Params& p = s.param;
    if (s.faces.i32FaceNum < 0 || s.faces.i32FaceNum > tmoon::kMaxFaces) std::abort();
    if ((s.faces.i32FaceNum > 0) != (s.faces.pFaceRects != nullptr)) std::abort();
    if (s.proc.i32GammaLen < 0 || s.proc.i32GammaLen > tmoon::kGammaValues) std::abort();
    if (s.proc.pGammaX != nullptr && s.proc.pGammaX != p.gammaX) std::abort();
    if (s.proc.pCCM != nullptr && s.proc.pCCM != p.ccm) std::abort();  // no tuning matrix is set here
    tmoon::getEv0RawInfoMetaData(pd.get());
    for (int i = -1; i <= std::min(frames, 24); ++i) {
        tmoon::getRawInfoMetaData(pd.get(), &s.raw, i);
        tmoon::getBlackLevelByIso(pd.get(), &s.raw, i);
        for (int32_t n : s.raw.i32LSChannelLength)
            if (n < 0 || n > tfusion::kShadingEntries) std::abort();
        if (s.lscHeight < 0 || 17 * s.lscHeight > tfusion::kShadingEntries) std::abort();
    }
    tmoon::releaseFaces();
    return 0;
}
