// AI night's readers: frame 0's tags of any length (snapshot size, face block, gains, colour
// matrix, dynamic black level, colour temperature, orientation, sensitivity, boost), each
// frame's exposure, lux and DRC gain, the EV list, and the sensor's and the common tuning tables
// of any length, through the frame information and the option record.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "ainight/VimoAiNight.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    // Lives as long as the process, so the address stored in a request stays valid.
    static DIZVendorTagMap map;
    return map;
}

// Builds one frame's metadata. For the float entries a flag picks the tag or 0, and the floats are
// drawn from the input in both cases.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(32, 64 * 1024);
    fuzz::addSizeAndFaces(in, meta);
    fuzz::addFloats(meta, in.flag() ? ANDROID_COLOR_CORRECTION_GAINS : 0, fuzz::floats(in, 6));
    fuzz::addFloats(meta, in.flag() ? ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL : 0, fuzz::floats(in, 6));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.tavro.isp.ccm.gains", TYPE_FLOAT) : 0, fuzz::floats(in, 12));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT) : 0, fuzz::floats(in, 2));
    fuzz::addFloats(meta, in.flag() ? DIZVendorTags::registerTag("com.qti.stats_control.drc_gain", TYPE_FLOAT) : 0,
                    fuzz::floats(in, 2));
    if (in.flag()) {
        const int32_t cct = in.take<int32_t>();
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32), &cct, 1);
    }
    if (in.flag()) {
        // The fixed name is one that random bytes would hardly spell. The count below includes the
        // terminator, so "imx586" is stored as 7 bytes.
        const std::string name = in.flag() ? "imx586" : in.text(20);
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE), name.c_str(),
                                  name.size() + 1);
    }
    fuzz::addIntsAndExposure(in, meta, {ANDROID_SENSOR_SENSITIVITY, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, ANDROID_JPEG_ORIENTATION});
    return fuzz::slotBlock(meta);
}

// Makes raw 32-bit table words. About half hold the bits of a float from -0.3 to 30.0 in steps of
// 0.1, copied with memcpy so that they aren't converted to an integer; the others are arbitrary.
std::vector<int32_t> words(fuzz::Input& in, int max) {
    std::vector<int32_t> v(static_cast<size_t>(in.range(0, max)));
    for (int32_t& x : v) {
        if (in.flag()) {
            const float f = static_cast<float>(in.range(-3, 300)) / 10.0f;
            std::memcpy(&x, &f, sizeof(f));
        } else {
            x = in.take<int32_t>();
        }
    }
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto pd = fuzz::nightRequest(in);
    // The request's frame count may be negative or too large, so it is clamped before it bounds an
    // index into logicMeta. With 7 frames up to 4 get metadata, with 0 none.
    const int frames = std::min(std::max(pd->frameNum, 0), AlgoProcessData::kMaxBuffers);
    const int described = in.range(0, std::min(frames, 4));
    for (int i = 0; i < described; ++i) pd->logicMeta[i] = frameMeta(in);
    // Filled after the frames are built, because frameMeta registers vendor tags as it goes and
    // the map should hold them.
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    // Parsed values outlast one call, so tables from the previous input are dropped first.
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"diz.params.snapshot.ainight", "com.tavro.diz.params.ainight"}) {
        const std::vector<int32_t> v = words(in, std::strcmp(key, "diz.params.snapshot.ainight") == 0 ? 100 : 80);
        // An empty draw leaves the key unset, which covers the absent table as well.
        if (!v.empty()) DIZJsonParser::setJsonRawWords(key, v);
    }
    for (const char* key : {"FLIP_MIRROR_TYPE", "SENSOR_PHYSICAL_ID", "NIGHT_SCENE_SENSOR_BAYER_PATTERN"}) {
        if (in.flag()) DIZJsonParser::setJsonInts(key, {in.take<int32_t>()});
    }
    ainight::AiNightParam p{};
    p.width = in.range(0, 80);
    p.height = in.range(0, 60);
    p.stride = 2 * p.width;
    ainight::getAiNightAlgoMetaData(&p, pd.get());
    // The count goes on into the trigger record below, so it must lie between 0 and kMaxFaces.
    if (p.faceNum < 0 || p.faceNum > ainight::kMaxFaces) std::abort();
    // Both texts must end inside their arrays; sensorName is handed on as a table lookup key.
    if (p.sensorName[sizeof(p.sensorName) - 1] != '\0' || p.timeText[sizeof(p.timeText) - 1] != '\0') std::abort();
    ainight::trigger_data t{p.lux[0], p.drcGain[0], p.faceNum, ainight::cameraCode(p.cameraId), p.colorTemperature,
                            in.flag() ? in.take<float>() : 1.0f};
    SMegSdkOptions o{};
    // Defaults go in first, then the sensor's own table. The common table is read only when the
    // sensor lookup returns nonzero, and all three work on the same record.
    ainight::defaultOptions(t, &o);
    if (ainight::getSensorJsonParams(t, &o, p.sensorName) != 0) ainight::getCommonJsonParams(t, &o);
    return 0;
}
