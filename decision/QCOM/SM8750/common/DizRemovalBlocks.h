// Removal blocks of the project pipeline builders: each block belongs to one optional algorithm
// (or a set of them) and takes its stages, or the first step of each, out of a capture's list
// when the request does not enable it.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "DizCapDecisionMode.h"

struct DizRemovalBlock {
    // The block runs when none of these is enabled (asked in order, up to the first enabled).
    std::initializer_list<AlgoType> whenOff;
    const char* line;                          // "remove facebeauty"
    std::initializer_list<const char*> stages; // removed in this order
    bool keptInGroupPhoto = false;             // group photo mode keeps the stages
    const char* failName = nullptr;            // the name of the error line, when not the stage's
};

struct DizRemovalRun {
    bool burst = false;      // a burst capture removes nothing (the questions are still asked)
    bool groupPhoto = false;
    bool firstStepOnly = false;  // removeAlgo(stage, 0): the stage stays without its first step
};

// Runs the blocks in order. A removal that fails logs "remove <name> pipeline failed !!!, ret: -1 "
// ("... algo failed ..." for first steps) and the next one goes on. Returns the result of the last
// removal made, 0 when no block ran.
int dizRunRemovalBlocks(DizCapDecisionMode& mode, android::AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines,
                        int& count, const DizRemovalBlock* blocks, size_t blockCount, const DizRemovalRun& run);

template <size_t N>
int dizRunRemovalBlocks(DizCapDecisionMode& mode, android::AlgoProcessData* pd, DizCapDecisionMode::ProcPipelineC* pipelines,
                        int& count, const DizRemovalBlock (&blocks)[N], const DizRemovalRun& run) {
    return dizRunRemovalBlocks(mode, pd, pipelines, count, blocks, N, run);
}
