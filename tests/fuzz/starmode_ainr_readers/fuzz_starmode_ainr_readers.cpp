// Star mode's and the AI noise reduction's readers of frame 0: the sensor name of any length, the
// preview orientation, gains of any count, sensitivity, boost and exposure, and the sensor's
// Bayer pattern, gain switch and tuning words as any bits. The star-mode record reaches a
// set-parameters entry of this target, which checks what it is handed.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "FuzzNightRequest.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "iceainr/VimoIceAinr.h"
#include "starmode/VimoStarMode.h"

using namespace android;

namespace {

DIZVendorTagMap& vendorMap() {
    static DIZVendorTagMap map;
    return map;
}

// Installed below as the library's setParameters entry. It aborts rather than returning an error,
// so that a bad value ends the run where it is seen. Besides the record it checks two globals,
// rawImageType and gOrientation.
int checkParameters(void*, BaseParameters* p) {
    if (p == nullptr || p->starModeParam == nullptr) std::abort();
    for (float b : p->fBlackLevel)
        if (b != 64.0f) std::abort();
    const st_starModeParam& t = *p->starModeParam;
    for (bool flag : {t.hasFirstPreviewFrame, t.isBadSensor, t.deepNetInference_enable}) {
        uint8_t byte;
        std::memcpy(&byte, &flag, 1);
        if (byte > 1) std::abort();
    }
    // Stricter than the check on getRawImageType's result below, which also accepts 0: once
    // parameters are handed over, the type has to be one of 13 to 16.
    if (rawImageType < 13 || rawImageType > 16 || gOrientation < 0 || gOrientation > 3) std::abort();
    return 0;
}

// Builds the tags for frame 0. Each is optional, so the readers also meet frames that lack some of
// them.
camera_metadata* frameMeta(fuzz::Input& in) {
    camera_metadata* meta = allocate_camera_metadata(16, 4096);
    if (in.flag()) {
        // The fixed name is the one the tuning words may be stored under below, which lets a frame
        // and its tuning agree on the sensor. Random text would hardly ever match.
        const std::string name = in.flag() ? "imx766" : in.text(200);
        std::vector<char> bytes(name.begin(), name.end());
        // The terminator is optional, so the entry's count may be the only sign of where the name
        // ends.
        if (in.flag()) bytes.push_back('\0');
        if (!bytes.empty())
            add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE), bytes.data(),
                                      bytes.size());
    }
    if (in.flag()) {
        // Either a quarter turn (0, 90, 180 or 270) or any int32, including negative values and
        // angles between the quarter turns.
        const int32_t degrees = in.flag() ? in.range(0, 3) * 90 : in.take<int32_t>();
        add_camera_metadata_entry(meta, DIZVendorTags::registerTag("com.tavro.preview.orientation", TYPE_INT32), &degrees, 1);
    }
    fuzz::addFloats(meta, in.flag() ? ANDROID_COLOR_CORRECTION_GAINS : 0, fuzz::floats(in, 6));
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
    auto pd = fuzz::nightRequest(in);
    pd->capMode = DIZCapMode(in.range(0, 40));
    // With a frame count of zero or less, no block is built and slot 0 stays as nightRequest left
    // it.
    if (pd->frameNum >= 1 && in.flag()) pd->logicMeta[0] = frameMeta(in);  // released with the slots
    DIZVendorTags::fillVendorTagMap(vendorMap());
    pd->vendorTagMap = &vendorMap();
    camera_metadata* staticMeta = in.flag() ? allocate_camera_metadata(1, 8) : nullptr;
    pd->staticMetadata = staticMeta;
    // Tuning values are held outside the request, so those of the previous input have to go before
    // new ones are set.
    DIZJsonParser::clearJsonValues();
    for (const char* key : {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", "IS_FORCE_STAR_MODE_GAIN_TO_3",
                            "NORMAL_STAR_MODE_FIRST_PREVIEW_FRAME", "NORMAL_STAR_MODE_DEEPNET_ENABLE",
                            "NORMAL_STAR_MODE_MIN_FRAME_NUM", "com.tavro.ice.ainr.noiseback"}) {
        if (!in.flag()) continue;
        // One to three words, so a key may hold more values than a single setting needs.
        std::vector<int32_t> words(static_cast<size_t>(in.range(1, 3)));
        for (int32_t& w : words) w = in.take<int32_t>();
        DIZJsonParser::setJsonRawWords(key, words, in.flag() ? "imx766" : "");
    }

    ImageAlgoStaticLib lib{};
    lib.api.setParameters = &checkParameters;
    // The global points at a local object whose other entries are zero. It is set back to null
    // after the call, before that object goes out of scope.
    gStarModeLib = &lib;
    const int type = getRawImageType(pd.get(), pd->logicMeta[0]);
    if (type != 0 && (type < 13 || type > 16)) std::abort();
    prepareInputParametersInfo(pd.get());
    gStarModeLib = nullptr;

    yuvAINRParameters params{};
    iceAinrGetProcessInfo(pd.get(), &params);
    if (params.sensor != 0) std::abort();

    // This block was allocated here and is freed here. The request's pointer is cleared next, so
    // it does not dangle when the request is destroyed.
    if (staticMeta != nullptr) free_camera_metadata(staticMeta);
    pd->staticMetadata = nullptr;
    DIZJsonParser::clearJsonValues();
    return 0;
}
