// Tuning parameter files as the preview decision loads them: the input is the JSON text, then
// two frames of a warm rear decision, each of another sensor, so that both sensors' tuning is
// loaded and decided on. Each frame must decide (status 0, an algorithm list).
#include <cstdlib>
#include <string>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "preview_rig.h"

namespace {
// Kept for the process (never destroyed: the host's stores it uses go first at exit).
PreviewRig* gRig = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    static const PreviewRigScene kScene = {"rear_normal/sensor_switch", "common", 0, true, true};
    gRig = new PreviewRig(kScene, "");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(std::string(reinterpret_cast<const char*>(data), size));
    for (int i = 0; i < 2; ++i) {
        if (gRig->frame() != 0) std::abort();
        const decisionResult_info_t& r = gRig->result();
        if (r.mDizAlgoFlag.empty()) std::abort();  // at least "diz_algo_none"
    }
    return 0;
}
