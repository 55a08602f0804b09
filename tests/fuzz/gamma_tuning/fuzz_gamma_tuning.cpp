// The gamma tuning file reader and the preset interpolation on a file of any content: the first
// bytes choose the camera, the face count, the lux index and the face light ratio.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzDeviceRoot.h"
#include "FuzzSupport.h"
#include "fbhdrconvert/gamma_config/GetPresetGamma.h"

namespace {

std::string gRoot;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    gRoot = fuzz::tempDeviceRoot("fuzz_gamma_tuning", {"/odm/etc/camera"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    static const int kCameras[] = {1, 2, 4, 8, 16, 3};
    const int camera = kCameras[in.byte() % 6];
    const int faceNum = static_cast<int>(in.byte() % 4) - 1;
    const int lux = static_cast<int>(in.byte()) * 4;
    const float ratio = static_cast<float>(in.byte()) / 64.0f;
    const std::string body = in.rest();
    std::ofstream(gRoot + "/odm/etc/camera/gamma_photo_hdr_conf.json", std::ios::trunc) << body;
    std::vector<int32_t> table(257, 77);
    PresetGammaInputParams request{faceNum, lux, ratio, camera, 1};
    PresetGammaOutputParams result{nullptr, nullptr, table.data()};
    fbhdrconvert::GetPresetGammaFP32 g;
    const int status = g.process(&result, &request);
    if (status != 0 && status != -1) std::abort();
    // A failed or a face-count -1 call writes nothing.
    if (status == -1 || faceNum < 0)
        for (int32_t v : table)
            if (v != 77) std::abort();
    return 0;
}
