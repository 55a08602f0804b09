// The second generation's parameter file: any text, read for any camera, stream and mode node as
// the classic and the original-mode file (and under a sensor name from the input), either replaces
// the set (0) or leaves it byte for byte as it was (-1, -2 outside the name tables); so do the
// preview and other-application sets; the library-flag reader leaves its output on -1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/v1/AiFaceBeauty/BeautyParamsParseV1.h"

namespace {

std::string gRoot;

// 0, or -1 / -2 (indexes outside the name tables) with the set as it was; the eye-retouch level
// and its mapping column always keep the caller's values.
void check(int result, const fbv1::FaceBeautyParamSet_t& before, const fbv1::FaceBeautyParamSet_t& after) {
    if (result != 0 && result != -1 && result != -2) std::abort();
    if (result != 0 && std::memcmp(&before, &after, sizeof(before)) != 0) std::abort();
    if (std::memcmp(&before.originFbParam.eyeRetouch, &after.originFbParam.eyeRetouch, sizeof(float)) != 0) std::abort();
    for (int r = 0; r < 4; ++r)
        if (std::memcmp(&before.inputMappingCurve[r][fbv1::kFileLevels], &after.inputMappingCurve[r][fbv1::kFileLevels],
                        sizeof(float)) != 0)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_fbv1_params", {"/odm/etc/camera"});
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
    // A sensor name from the input's first bytes ("../x", "a/b" among them).
    std::snprintf(info.sensor_name, sizeof info.sensor_name, "%.*s", static_cast<int>(size < 8 ? size : 8),
                  reinterpret_cast<const char*>(data));
    info.camera_type = data[0] % 6;  // 5 names no camera
    info.stream_type = data[1] % 3;
    info.capmode_type = data[2] % 8;
    configParam_t config{"fuzz", 0, 0};
    static fbv1::FaceBeautyParamSet_t set, before;
    std::memset(&set, 0x5a, sizeof set);
    before = set;
    BeautyParamsParseV1 parser(&info, &config);
    check(parser.getFacebeautyParam(&set), before, set);
    before = set;
    check(parser.getFacebeautyOriginModeParam(&set), before, set);
    // The preview set writes only its packed floats, ISO rows, ids and eight flags.
    before = set;
    const int pre = parser.getPreFaceBeautyParam(&set);
    if (pre != 0 && pre != -1) std::abort();
    if (pre != 0 && std::memcmp(&before, &set, sizeof(set)) != 0) std::abort();
    if (std::memcmp(&before.bp_params, &set.bp_params, sizeof(set.bp_params)) != 0 ||
        std::memcmp(&before.morphType_flag, &set.morphType_flag, sizeof(set.morphType_flag)) != 0)
        std::abort();
    static FaceBeautyParamSet3rd wechat, wechatBefore;
    std::memset(&wechat, 0x5a, sizeof wechat);
    wechatBefore = wechat;
    const int third = parser.getPreFaceBeautyParam3rd(&wechat);
    if (third != 0 && (third != -1 || std::memcmp(&wechat, &wechatBefore, sizeof(wechat)) != 0)) std::abort();
    int flag = -12345;
    const int r = getFbAlgoLibFlagV1("/odm/etc/camera/fb_default", &flag);
    if (r != 0 && (r != -1 || flag != -12345)) std::abort();
    return 0;
}
