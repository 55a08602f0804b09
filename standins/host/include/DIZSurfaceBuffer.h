// The host's output-buffer supplier of a preview record (its getSurfaceBufFunc) and a
// scriptable one for tests and the simulator.
#pragma once

#include <cstdint>
#include <vector>

#include "DIZCommon.h"

namespace android {

class DIZAlgoNode;
class DIZAlgoPipeline;

// Asks the host to place an output buffer in the record's first output image entry; true when it
// did. The last two arguments are the node's request words.
using DIZSurfaceBufFunc = bool (*)(DIZAlgoPipeline* pipeline, DIZAlgoNode* node, AlgoPreviewProcessData* data,
                                   int kind, int encoder);

// The scripted supplier: each call takes the next scripted answer. An answer with a buffer puts
// it in the first output entry (making one when the record has none) and answers true; one
// without answers `result` and changes nothing. An empty script answers false.
class DizSurfaceBufScript {
public:
    struct Call {
        const AlgoPreviewProcessData* data;
        int32_t frameNumber;
        int kind;
        int encoder;
    };
    static void reset();
    static void push(void* buffer, bool result = true);
    static std::vector<Call> calls();
    static bool supply(DIZAlgoPipeline* pipeline, DIZAlgoNode* node, AlgoPreviewProcessData* data, int kind,
                       int encoder);
};

}  // namespace android
