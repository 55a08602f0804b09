// The first-generation face restore's readers on one input: as its configuration file (blur,
// fusion and ISO thresholds), as the face-beauty simulation file and as a simulation image name.
// Arrays fill at most their record's members, the simulated name is the input's first field and
// the simulated ISO is never negative.
#include <json.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "JsonInput.h"
#include "facerestore/v1/FaceRestoreV1Config.h"

namespace fr1 = android::facerestorev1;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("facerestore_config");
    if (json_object* root = fuzz::jsonFromInput(file, data, size)) {
        fr1::FaceRestoreInitParam_t init;
        std::memset(&init, 0x5a, sizeof(init));
        fr1::readBlurThresholds(root, init.blurThreshold);
        fr1::readAlphaFusion(root, init);
        fr1::IsoThresholds iso = fr1::kDefaultIsoThresholds;
        fr1::readIsoThresholds(root, iso);
        json_object_put(root);
        for (uint8_t b : init.reserved)
            if (b != 0x5a) std::abort();  // nothing written past the weights
        if (init.faceNum != 0x5a5a5a5a) std::abort();
    }
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)fr1::fbSimulationLevel(text);
    const fr1::SimulationName name = fr1::parseSimulationName(text);
    if (name.hasName && text.compare(0, name.name.size() + 1, name.name + "_") != 0) std::abort();
    if (name.iso < 0 || (!name.hasIso && name.iso != 0)) std::abort();
    return 0;
}
