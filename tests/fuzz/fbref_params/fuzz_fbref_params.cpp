// The reference path's parameter file: any text, read for any camera, stream and mode node (and
// under a sensor name from the input) as the classic, the original-mode and the preview file,
// either succeeds or leaves the set byte for byte as it was; the columns and the block the reader
// never writes keep the caller's bytes; the single-value readers leave their output on -1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/ref/ParamAdjust/BeautyParamsParseRef.h"

namespace {

std::string gRoot;

void check(int result, const fbref::FaceBeautyParamSet_t& before, const fbref::FaceBeautyParamSet_t& after) {
    if (result != 0 && result != -1 && result != -2) std::abort();
    if (result != 0 && std::memcmp(&before, &after, sizeof(before)) != 0) std::abort();
    if (std::memcmp(&before.unwritten, &after.unwritten, sizeof(before.unwritten)) != 0) std::abort();
    if (std::memcmp(&before.originFbParam[fbref::kFeatures], &after.originFbParam[fbref::kFeatures],
                    3 * sizeof(float)) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_fbref_params", {"/odm/etc/camera"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    for (const char* name : {"fb_default", "fb_original"})
        std::ofstream(gRoot + "/odm/etc/camera/" + name, std::ios::binary | std::ios::trunc) << text;
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
    std::snprintf(info.sensor_name, sizeof info.sensor_name, "%.*s", static_cast<int>(size < 8 ? size : 8),
                  reinterpret_cast<const char*>(data));
    info.camera_type = data[0] % 4;  // 3 names no camera
    info.stream_type = data[1] % 3;
    info.capmode_type = data[2] % 8;
    configParam_t config{"fuzz", (data[0] >> 4) % 5, 0};
    static fbref::FaceBeautyParamSet_t set, before;
    std::memset(&set, 0x5a, sizeof set);
    BeautyParamsParseRef parser(&info, &config);
    before = set;
    check(parser.getFacebeautyParam(&set), before, set);
    before = set;
    check(parser.getFacebeautyOriginModeParam(&set), before, set);
    before = set;
    check(parser.getPreFaceBeautyParam(&set), before, set);
    parser.printBeautyParam(&set);
    int out = -12345;
    const int r = getFbVersionIDRef("/odm/etc/camera/fb_default", &out, LOG_LEVEL_OFF);
    if (r != 0 && (r != -1 || out != -12345)) std::abort();
    return 0;
}
