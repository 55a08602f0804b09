// The seventh super night generation's readers: the sensor's tuning lists (gamma curves, colour
// matrix, black-level pairs, IPE gamma) and each frame's tags (snapshot size, gamma, matrix,
// dynamic black level, shading map, face block, gains, exposure) of any length, through the run
// parameters, the EV0 and per-frame raw information, the black level by ISO and the shading
// tables.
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
#include "supernight/v7/VimoSuperNightV7.h"

using namespace android;

namespace {

// Turns one run of fuzz bytes into a night request, gives up to four of its frames generated
// metadata, files random JSON settings, then runs the snv7 readers and aborts when a result leaves
// its bounds. Everything is drawn from a single fuzz::Input, so adding or moving a draw changes
// what the later bytes mean. The readers work on the shared snv7::state(), so the request, tags
// and settings are in place before prepareParaInfo, which runs ahead of the per-frame readers.
DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Each flag passes either the real tag or 0, while the float list is drawn in both cases. The
// largest shading map, 5000 floats or 20,000 bytes, fits well within the 64 KiB data area.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(32, 64 * 1024);
    fuzz::addSizeAndFaces(in, meta);
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.gamma.info", TYPE_FLOAT) : 0, fuzz::floats(in, 300));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.ipe.gamma.info", TYPE_FLOAT) : 0, fuzz::floats(in, 300));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.custom.ccm.sync.result", TYPE_FLOAT) : 0,
                    fuzz::floats(in, 12));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.rawhdr.isp.luxindex", TYPE_FLOAT) : 0,
                    fuzz::floats(in, 2));
    fuzz::addFloats(meta, in.flag() ? ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL : 0, fuzz::floats(in, 6));
    fuzz::addFloats(meta, in.flag() ? ANDROID_COLOR_CORRECTION_GAINS : 0, fuzz::floats(in, 6));
    if (in.flag()) {
        std::vector<float> map(static_cast<size_t>(in.range(0, 5000)), 1.0f);
        fuzz::addFloats(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, ANDROID_JPEG_ORIENTATION});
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
    // A negative frameNum becomes 0, so no frame is described; the upper clamp keeps i below
    // kMaxBuffers in the loop.
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, std::min(frames, 4));
    for (int i = 0; i < described; ++i) {
        pd->logicMeta[i] = frameMeta(in);
        if (in.flag()) pd->physicMeta[i] = frameMeta(in);
    }
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    // Lists that come out empty are not filed below, so without this clear such a key could keep
    // values from the previous input.
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"SUPER_NIGHT_GAMMA", "SUPER_NIGHT_GAMMA_Y", "SUPER_NIGHT_CCM", "TURBO_RAW_IPE_GAMMAX",
                            "TURBO_RAW_IPE_GAMMAY", "TURBO_RAW_IPE_GAMMAY_PORTRAIT"}) {
        const std::vector<float> v = fuzz::floats(in, 300);
        if (!v.empty()) DIZJsonParser::setJsonFloats(key, v);
    }
    for (const char* key : {"SUPER_NIGHT_OB_OFFSET", "NIGHT_SCENE_SENSOR_BAYER_PATTERN", "NIGHT_AI_PURERAW_ENABLE_LSC",
                            "SENSOR_BLACK_LEVEL_ISDYNAMIC", "NIGHT_SCENE_CAMERA_STATE", "com.tavro.diz.ob.offset.normalization"}) {
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, std::strcmp(key, "SUPER_NIGHT_OB_OFFSET") == 0 ? 600 : 2)));
        for (int32_t& x : v) x = in.flag() ? in.range(-2, 9000) : in.take<int32_t>();
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v);
    }
    if (in.flag()) DIZJsonParser::setJsonText("com.tavro.diz.params.sn.skelname", in.text(200));

    snv7::State& s = snv7::state();
    // Drawn apart from the flags that fill physicMeta, so it can be 1 for a frame the loop gave no
    // physical metadata.
    s.usePhysicalMeta = in.flag() ? 1 : 0;
    s.global = snv7::GlobalParams{};
    snv7::prepareParaInfo(pd.get());
    if (s.faceInfo.i32FaceNum < 0 || s.faceInfo.i32FaceNum > snv7::kMaxFaces) std::abort();
    if (s.para.i32GammaLen < 0 || s.para.i32GammaLen > snv7::kGammaValues) std::abort();
    // strnlen returns the full array size when there is no terminator, so this catches an
    // unterminated name.
    if (strnlen(s.global.skelName, sizeof(s.global.skelName)) >= sizeof(s.global.skelName)) std::abort();
    snv7::getEv0RawInfoMetaData(pd.get());
    // Runs one index past each end: with described at 2 the readers see -1, 0, 1 and 2.
    for (int i = -1; i <= described; ++i) {
        snv7::getRawInfoMetaData(pd.get(), &s.rawInfo, i);
        snv7::getSuperNightShadingTable(pd.get(), i);
        snv7::getBlackLevelByIso(pd.get(), &s.rawInfo, i);
        for (int32_t n : s.rawInfo.i32LSChannelLength)
            if (n < 0 || n > 1024) std::abort();
    }
    snv7::releaseFaces();
    return 0;
}
