// The algorithm switch file: the input is the file's bytes. Every key of the switch map is a
// mode text, "_" and a camera id, and lists only algorithm names; an enabled entity before any
// "id" leaves an empty list under the empty key.
#include <cstdint>
#include <cstdlib>

#include "DizAlgoTraversal.h"
#include "FuzzSupport.h"
#include "JsonInput.h"
#include "MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::MemoryFile file("traversal_switch");
    json_object* root = fuzz::jsonFromInput(file, data, size);
    DizAlgoTraversal::modeCameraId().clear();
    {
        DizAlgoTraversal traversal;
        traversal.parseSwitchJsonData(root);
        for (const auto& entry : traversal.mAlgoSwitchMap) {
            if (entry.first.empty() && !entry.second.empty()) std::abort();
            if (!entry.first.empty() && entry.first.find('_') == std::string::npos) std::abort();
            for (const std::string& name : entry.second)
                if (name.rfind("diz_", 0) != 0 && name.rfind("ALGO_", 0) != 0) std::abort();
        }
    }
    json_object_put(root);
    return 0;
}
