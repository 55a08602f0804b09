// Removal blocks of the project pipeline builders.
#include "DizRemovalBlocks.h"

#include "DIZInterfaceLog.h"

// Trims a capture's stage list to the algorithms its request enables. Each block is first checked
// against the request, then against the capture's burst and group photo flags, and its stages are
// then removed through the mode, which receives the list and its count by reference. Without
// process data the mode is asked with a null algorithm list.
int dizRunRemovalBlocks(DizCapDecisionMode& mode, android::AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines,
                        int& count, const DizRemovalBlock* blocks, size_t blockCount, const DizRemovalRun& run) {
    const std::vector<AlgoType>* algos = pd != nullptr ? &pd->enabledAlgoList : nullptr;
    int result = 0;
    for (size_t b = 0; b < blockCount; ++b) {
        const DizRemovalBlock& block = blocks[b];
        // A block with an empty whenOff list stays off and so runs whatever the request enables.
        bool off = true;
        for (AlgoType type : block.whenOff) {
            if (mode.algoEnable(type, algos)) {
                off = false;
                break;
            }
        }
        if (!off || run.burst || (block.keptInGroupPhoto && run.groupPhoto)) continue;
        DIZ_LOGI(ALGO_CAPTUREDECISION, "%s", block.line);
        for (const char* stage : block.stages) {
            const char* name = block.failName != nullptr ? block.failName : stage;
            if (run.firstStepOnly) {
                result = mode.removeAlgo(stage, 0, pipelines, count);
                if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s algo failed !!!, ret: %d ", name, result);
            } else {
                result = mode.removePipeline(stage, pipelines, count);
                if (result == -1) DIZ_LOGE(ALGO_CAPTUREDECISION, "remove %s pipeline failed !!!, ret: %d ", name, result);
            }
        }
    }
    return result;
}
