// The decision-tree parameter file: the input is the file's bytes, read into the four tables
// with the debug prints on; every integer key of a condition parameter must then be found by
// the enumeration look-up.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "MemoryFile.h"
#include "PreviewDecisionLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("params");
    const std::string& path = file.hold(data, size);
    PreviewDecisionLevel::clearParamTables();
    g_debugPreviewDecisionJsonTreeMode = size % 2 == 0 ? 1 : 0;
    PreviewDecisionLevel::loadParamFile(path.c_str());
    for (const auto& kv : PreviewDecisionLevel::conditionParamMap) {
        for (const auto& entry : kv.second.intParam.second) {
            int32_t target = 0;
            if (!PreviewDecisionLevel::isEnumParamByKey(kv.first, entry.first, target)) std::abort();
        }
        (void)PreviewDecisionLevel::jsonParamMap2stringstream(PreviewDecisionLevel::conditionParamMap);
    }
    g_debugPreviewDecisionJsonTreeMode = 0;
    return 0;
}
