// The merge-HDR JSON tuning reader: any values under a ".face" key or its plain form, turned
// into the tuning record, and the rows the library set-up chooses from it.
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "mergehdr/HybridHDR.h"

using namespace android;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    DIZJsonParser::clearJsonValues();
    const bool face = in.flag();
    const size_t values = static_cast<size_t>(in.byte()) + in.byte();
    std::vector<float> tuning;
    for (size_t i = 0; i < values && !in.empty(); ++i) tuning.push_back(in.take<float>());
    if (!tuning.empty()) {
        DIZJsonParser::setJsonFloats(face ? "diz.params.snapshot.hdr.face" : "diz.params.snapshot.hdr", tuning, "FUZZ");
    }
    ArcsoftMergeHdrSensorParam record{};
    int zones = 0;
    const int status = HybridHDR::getInstance().parseJsonParams("diz.params.snapshot.hdr.face", "FUZZ", &record, zones);
    if (status != 0 && status != -1) std::abort();
    if (status == -1 && !tuning.empty()) std::abort();
    // Rows past the count, and past the values given, stay zero.
    const int rows = zones < 0 ? 0 : (zones > ArcsoftMergeHdrSensorParam::kRows ? ArcsoftMergeHdrSensorParam::kRows : zones);
    for (int r = rows; r < ArcsoftMergeHdrSensorParam::kRows; ++r) {
        if (record.rows[r].iso != 0 || record.rows[r].SceneType != 0) std::abort();
    }
    return 0;
}
