// The optical-zoom blob of any size and content on any frame geometry: the reader stays inside
// the blob, and a crop with a size lies inside the frame.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "supersensor/VimoSupersensor.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::vimo_supersensor_param_t p{};
    p.input_width = in.range(0, 9000);
    p.input_height = in.range(0, 7000);
    p.master_pipeline = in.range(-1, 3);
    p.izoom_snapshot = in.range(0, 1);
    const int camera = in.range(0, 3);
    const std::string rest = in.rest();
    // An exact-size heap block, so a read past the blob is caught.
    void* blob = rest.empty() ? nullptr : std::malloc(rest.size());
    if (blob != nullptr) std::memcpy(blob, rest.data(), rest.size());
    android::OpticalZoomInfo info{};
    if (android::supersensor::readOpticalZoom(blob, rest.size(), info)) {
        android::supersensor::selectCrop(info, camera, p);
        if (p.crop_width > 0 && p.crop_height > 0 &&
            (p.crop_left < 0 || p.crop_top < 0 || int64_t(p.crop_left) + p.crop_width > p.input_width ||
             int64_t(p.crop_top) + p.crop_height > p.input_height))
            std::abort();
    }
    std::free(blob);
    return 0;
}
