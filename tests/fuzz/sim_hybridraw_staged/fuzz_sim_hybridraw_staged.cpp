// quorvel-sim's decoders of the staged hybrid raw's records: the base frame's summary and the
// bokeh hand-off record, over blocks of any size and content.
#include <json-c/json.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "HybridRawStaged.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> block(data, data + size);
    json_object* summary = sim::decodeHybridRawSummary(block.data(), block.size());
    json_object* handOff = sim::decodeHybridRawHandOff(block.data(), block.size());
    // A record shorter than its layout decodes to nothing; a whole one to every field.
    if ((summary == nullptr) != (size < sim::kHybridRawSummaryBytes)) std::abort();
    if ((handOff == nullptr) != (size < sim::kHybridRawHandOffBytes)) std::abort();
    if (summary != nullptr && json_object_object_length(summary) != 19) std::abort();
    if (handOff != nullptr && json_object_array_length(json_object_object_get(handOff, "crop")) != 4) std::abort();
    json_object_put(summary);
    json_object_put(handOff);
    return 0;
}
