// The third and sixth super night generations' and the SE engine's readers: the sensor's tuning (skeleton name,
// raw size, OB offset pairs of any length, black-level base, switches) and each frame's tags
// (snapshot size, face block, orientation, dynamic black level, shading map of any length,
// gains, exposure) through the parameter and input preparations, the engine's add-input stubbed;
// the SE engine's EV0 ZSL order (feature tag, EV list of any length) over the request's slots.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "supernight/SuperNightRaw.h"
#include "supernight/v3/VimoSuperNightV3.h"
#include "supernight/v6/VimoSuperNightV6.h"
#include "supernightse/VimoSuperNightSE.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Number of addOne calls so far, which is also the index the next frame must carry. It has to be
// reset before each prepareInputInfo call.
int gFrames = 0;

// Stands in for the engine's add-input entry. Frames must arrive numbered without gaps or repeats:
// the third call has to carry index 2. The null tests come first because the later operands read
// through image.
long addOne(void*, void* raw, SNImageInfo* image, void*) {
    const auto* r = static_cast<const _tag_ARC_SN_RawInfoV3*>(raw);
    if (image == nullptr || r == nullptr || image->i32FrameIndex != gFrames++ || image->i32FrameIndex >= snraw::kMaxEngineFrames)
        std::abort();
    // Each channel length must lie within 0 to 1024, whatever the length of the frame's shading
    // map.
    for (int32_t n : r->i32LSChannelLength)
        if (n < 0 || n > 1024) std::abort();
    return 0;
}

camera_metadata* frameMeta(fuzz::Input& in) {
    // The largest shading map below takes 5000 floats, or 20000 bytes, so 64 KiB leaves ample room
    // for the other tags.
    camera_metadata* meta = allocate_camera_metadata(32, 64 * 1024);
    fuzz::addSizeAndFaces(in, meta);
    if (in.flag()) {
        const int32_t o = in.take<int32_t>();
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.preview.orientation", TYPE_INT32), &o, 1);
    }
    if (in.flag()) {
        // An arbitrary int32 would hardly ever be 40, so that value gets a branch of its own.
        const int32_t f = in.flag() ? 40 : in.take<int32_t>();
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.diz.feature.type", TYPE_INT32), &f, 1);
    }
    fuzz::addFloats(meta, in.flag() ? ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL : 0, fuzz::floats(in, 6));
    fuzz::addFloats(meta, in.flag() ? ANDROID_COLOR_CORRECTION_GAINS : 0, fuzz::floats(in, 6));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.rawhdr.sensor.gain", TYPE_FLOAT) : 0, fuzz::floats(in, 2));
    if (in.flag()) {
        // Only the length varies, the values are all 1.0. At 5000 values, Android's four channels
        // would have 1250 each, more than the 1024 addOne allows.
        std::vector<float> map(static_cast<size_t>(in.range(0, 5000)), 1.0f);
        fuzz::addFloats(meta, ANDROID_STATISTICS_LENS_SHADING_MAP, map);
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST});
    return fuzz::slotBlock(meta);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int pick = in.range(0, 2);
    // The state belongs to the chosen generation and outlives this input, so the library pointer
    // and the faces put into it have to be taken out again at the end.
    snraw::State& s = pick == 0 ? snv3::state() : (pick == 1 ? snv6::state() : snse::state());
    auto pd = fuzz::nightRequest(in);
    // Clamped because the request's count can lie outside the slot array. The result bounds the
    // described frames and sizes the locked planes.
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, std::min(frames, 4));
    for (int i = 0; i < described; ++i) pd->logicMeta[i] = frameMeta(in);
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    // May be -1 or point past the described frames: with two described, 2 to 5 name slots that got
    // no block here.
    pd->metaIndex = in.range(-1, 5);
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"SUPER_NIGHT_OB_OFFSET", "SUPER_NIGHT_OB_OFFSET_V6", "SUPER_NIGHT_SE_OB_OFFSET", "SENSOR_RAW_SIZE",
                            "com.tavro.diz.supernightse.process.timeoutthreshold",
                            "com.tavro.diz.params.supernight.blacklevel", "NIGHT_SCENE_SENSOR_BAYER_PATTERN",
                            "NIGHT_AI_PURERAW_ENABLE_LSC", "SENSOR_BLACK_LEVEL_ISDYNAMIC", "NIGHT_SCENE_CAMERA_STATE",
                            "com.tavro.diz.params.isneeddelete"}) {
        // The 21 characters compared are the whole first key, so its _V6 form matches too and both
        // can get up to 600 values.
        const bool list = std::strncmp(key, "SUPER_NIGHT_OB_OFFSET", 21) == 0;
        std::vector<int32_t> v(static_cast<size_t>(in.range(0, list ? 600 : 3)));
        for (int32_t& x : v) x = in.flag() ? in.range(-2, 9000) : in.take<int32_t>();
        // An empty draw leaves the key unset, which exercises the path without tuning.
        if (!v.empty()) DIZJsonParser::setJsonInts(key, v);
    }
    if (in.flag()) DIZJsonParser::setJsonText("com.tavro.diz.params.sn.skelname", in.text(300));
    if (in.flag()) DIZJsonParser::setJsonText("com.tavro.diz.params.snse.skelname", in.text(5000));
    // The EV0 ZSL order keeps every slot, metadata block and request field.
    std::vector<void*> before;
    // Takes every slot, not just the first frameNum, so a buffer moved into or out of the unused
    // part is noticed.
    for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) before.push_back(pd->dizInputBuff[i].imageBuffer);
    const int frameNum = pd->frameNum, metaIndex = pd->metaIndex;
    swapBuffersForEV0ZSL(pd.get());
    if (pd->frameNum != frameNum || pd->metaIndex != metaIndex) std::abort();
    std::vector<void*> after;
    for (int i = 0; i < AlgoProcessData::kMaxBuffers; ++i) after.push_back(pd->dizInputBuff[i].imageBuffer);
    // Sorting drops the order and keeps the contents: slots A, B, C turned into B, A, C pass,
    // while A, A, C fail because B was lost.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (before != after) std::abort();

    snraw::prepareParaInfo(s, pd.get());
    if (s.faceInfo.i32FaceNum < 0 || s.faceInfo.i32FaceNum > 11) std::abort();
    if (s.generation == 3 && s.faceInfo.i32FaceNum > snraw::kMaxFacesV3) std::abort();
    // strnlen returns the full field size when it finds no NUL, so this catches a name left
    // without a terminator, as a long skeleton name could cause.
    if (strnlen(s.global.skelName, sizeof(s.global.skelName)) >= sizeof(s.global.skelName)) std::abort();
    // The input preparation over unlocked stand-ins for the frames.
    supernight::LockedFrames locked;
    // One plane record per clamped frame, so the preparation can index by frame.
    locked.planes.resize(static_cast<size_t>(frames));
    snraw::Lib lib{};
    lib.addOneInputInfo = addOne;
    s.lib = &lib;
    gFrames = 0;
    if (snraw::prepareInputInfo(s, pd.get(), locked) != 0) std::abort();
    // lib is a local, so the lasting state must not keep its address after the call.
    s.lib = nullptr;
    snraw::releaseFaces(s);
    return 0;
}
