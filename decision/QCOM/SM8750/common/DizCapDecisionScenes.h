// The pipeline builders of projects 53041, 51425 and 51516: each picks one scene from the
// request's algorithms, parameters and frame number, puts the scene's table (and the blocks the
// request asks for) into the capture's stage list, runs the removal blocks of the algorithms the
// request leaves off and appends the common stages. A project gives its code, and where its
// builders differ its tables and removal blocks.
#pragma once

#include <cstddef>

#include <new>

#include "DizCapDecisionGeneric.h"
#include "DizCaptureDecision.h"
#include "DizRemovalBlocks.h"
#include "DizSceneTables.h"

struct DizRearNormalRules {
    const char* code;                                  // "53041"
    const dizscenes::RearNormalTables& (*tables)();    // built on first use
    const DizRemovalBlock* blocks;                     // run in order, normally the project's
    size_t blockCount;
};

// The normal builders derive from the generic normal classes, which add nothing to the mode
// base: a builder is the base's subclass under either description of its base.
class DizCapDecisionRearNormalScenes : public DizCapDecisionRearNormal {
public:
    explicit DizCapDecisionRearNormalScenes(const DizRearNormalRules& rules) : mRules(rules) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;

private:
    const DizRearNormalRules& mRules;
};

class DizCapDecisionFrontNormalScenes : public DizCapDecisionFrontNormal {
public:
    explicit DizCapDecisionFrontNormalScenes(const char* code) : mCode(code) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;

private:
    const char* mCode;
};

class DizCapDecisionFrontBokehScenes : public DizCapDecisionFrontBokeh {
public:
    explicit DizCapDecisionFrontBokehScenes(const char* code) : mCode(code) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    // With face beauty: the single-portrait pre-process before single portrait, and face info
    // with the two face-beauty passes after it; without face beauty the list stays.
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;

private:
    const char* mCode;
};

struct DizRearBokehRules {
    const char* code;
    const dizscenes::RearBokehTables& (*tables)();
};

class DizCapDecisionRearBokehScenes : public DizCapDecisionRearBokeh {
public:
    explicit DizCapDecisionRearBokehScenes(const DizRearBokehRules& rules) : mRules(rules) {}
    using DizCapDecisionMode::updatePipelines;
    int updatePipelines(android::AlgoProcessData* pd, ProcPipelineC* pipelines, int& count) override;
    void convertAlgoFlagToSubAlgoFlagExt(std::string flag, std::vector<std::string>& list,
                                         android::AlgoProcessData* pd) override;
    void updateSubAlgoFlag(std::vector<std::string>& list, android::AlgoProcessData* pd) override;

private:
    const DizRearBokehRules& mRules;
};

// The rear-normal removal blocks of 53041, which 51425 shares.
extern const DizRemovalBlock kRearNormalBlocks53041[8];

// new T for a project's creator: the object (null when a registration of its constructor ran out
// of memory; the registrations made before stay, the one that failed is made again next time).
// The exception stops here: no exception crosses to the factory's callers (the host among them).
template <typename T>
DizCaptureDecision* dizCreateProjectDecision(const char* code) {
    try {
        return dizNewDecision<T>();
    } catch (const std::bad_alloc&) {
        DIZ_LOGE(ALGO_CAPTUREDECISION, "no memory for the registrations of project %s", code);
        return nullptr;
    }
}
