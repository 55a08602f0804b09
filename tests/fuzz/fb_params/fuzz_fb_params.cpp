// The face-beauty parameter file: any text, read as the capture, preview and other-app files of
// any camera, stream and mode node and by the header readers, either fills the set (0) or leaves
// it byte for byte as it was (-1); the header readers leave their output on -1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"
#include "facebeauty/v0/AiFaceBeauty/FbDefaultSets.h"
#include "facebeauty/v0/AiFaceBeauty/FbParamHeaders.h"

namespace {

std::string gRoot;

template <typename T>
void checkParse(int result, const T& before, const T& after) {
    if (result != 0 && result != -1) std::abort();
    if (result == -1 && std::memcmp(&before, &after, sizeof(T)) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_fb_params", {"/odm/etc/camera"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    {
        std::ofstream out(gRoot + "/odm/etc/camera/fb_default", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 3), static_cast<std::streamsize>(size - 3));
    }
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.fb_param_xml_path, sizeof info.fb_param_xml_path, "/odm/etc/camera/");
    info.camera_type = data[0] % 5;  // 4 names no camera
    info.stream_type = data[1] % 3;
    info.capmode_type = data[2] % 7;
    configParam_t config{"fuzz", 0, 0};

    static FaceBeautyParamSet_t set, before;
    facebeauty::fillDefaultParamSet(&set);
    before = set;
    {
        BeautyParamsParse parser(&info, &config);
        checkParse(parser.getFacebeautyParam(&set), before, set);
        before = set;
        checkParse(parser.getPreFaceBeautyParam(&set), before, set);
    }
    FaceBeautyParamSet3rd third, third0;
    facebeauty::fillDefaultParamSet3rd(&third);
    third0 = third;
    {
        BeautyParamsParse parser(&info, &config);
        checkParse(parser.getPreFaceBeautyParam3rd(&third), third0, third);
    }
    char path[] = "/odm/etc/camera/fb_default";
    for (auto reader : {getFbVersionID, getFbPlatform, getFbAlgoLibFlag, getWechatPlatform}) {
        int value = -12345;
        const int r = reader(path, &value);
        if (r != 0 && (r != -1 || value != -12345)) std::abort();
    }
    return 0;
}
