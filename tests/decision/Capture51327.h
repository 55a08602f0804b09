// One capture through project 51327's decision, with the stage list and the lines it wrote.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "DizStageTable.h"
#include "RearNormalCases.h"

namespace tables51327 {
// The table test's rendering of a table (test_tables_51327.cpp).
void renderRows(std::ostringstream& out, const std::string& label, const dizstage::TableSpec& t);
}  // namespace tables51327

namespace dectest {

using Names = std::vector<std::string>;

// The algorithms the project's builder tests use.
namespace algos51327 {
constexpr AlgoType HR = DIZ_ALGO_HYBRIDRAW, MF = DIZ_ALGO_MFNR, TH = DIZ_ALGO_TURBO_HDR, RE = DIZ_ALGO_RECTIFY,
                   CF = DIZ_ALGO_CFR, FI = DIZ_ALGO_FILTER, RM = DIZ_ALGO_ROTATE_MIRROR, UP = DIZ_ALGO_UPSCALE,
                   BT = DIZ_ALGO_BASIC_TONE, HT = DIZ_ALGO_HDR_TRANSFORM, WM = DIZ_ALGO_WATERMARK, FB = DIZ_ALGO_FACEBEAUTY,
                   FRS = DIZ_ALGO_FACE_RESTORE, MR = DIZ_ALGO_MASK_REFINE;
}  // namespace algos51327

struct CaptureRequest51327 {
    std::vector<AlgoType> algos;
    int mode = 0;
    int frames = 1;
    int feature = 0;  // capture_feature_type, 0: unset
    bool uhdr = false;
    bool burst = false;
    bool face = false;  // is_face_detected
    std::vector<std::pair<std::string, std::string>> params = {};  // further request parameters
};

struct CaptureRun {
    int count = -1;
    StageArray stages;
    std::vector<LogLine> lines;
    std::string params;
    bool logged(const std::string& text, int priority = -1) const {
        for (const LogLine& l : lines)
            if (l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority)) return true;
        return false;
    }
    // The builder's failure lines ("... failed !!!, ret: -1 ").
    int errors() const {
        int n = 0;
        for (const LogLine& l : lines) n += l.priority == ANDROID_LOG_ERROR && l.text.find(" failed !!!, ret: -1 ") != std::string::npos;
        return n;
    }
    Names depsOf(const std::string& name) const {
        const ProcPipelineC* r = stages.find(name);
        return r == nullptr ? Names{"<absent>"} : deps(*r);
    }
};

inline std::unique_ptr<CaptureRun> runCapture(DizCaptureDecision& d, const CaptureRequest51327& c) {
    auto r = std::make_unique<CaptureRun>();
    auto req = request(c.algos, c.mode, c.frames);
    if (c.feature != 0) setParam(*req, "capture_feature_type", std::to_string(c.feature));
    if (c.uhdr) setParam(*req, "ultra_hdr_enable", "1");
    if (c.burst) setParam(*req, "burst_shot", "1");
    if (c.face) setParam(*req, "is_face_detected", "1");
    for (const auto& [key, value] : c.params) setParam(*req, key, value);
    LogCapture log;
    r->count = d.captureDecision(req.get(), r->stages.data());
    r->stages.count = r->count < 0 ? 0 : r->count;
    r->lines = log.take();
    r->params = req->pParamsHolder->dumpValues();
    return r;
}

// stageListProblem with basic tone's uninit as the host reads it (78 is step row 1080) and without
// the waits a closing stage keeps on stages the capture lacks.
inline std::string listProblem51327(const StageArray& stages) {
    std::vector<ProcPipelineC> copy(stages.records.begin(), stages.records.end());
    for (int i = 0; i < stages.count; ++i) {
        for (auto& step : copy[i].procAlgoList)
            if (step.subAlgo == static_cast<SubAlgoType>(DIZ_ALGO_BASIC_TONE)) step.subAlgo = static_cast<SubAlgoType>(1080);
        for (auto& d : copy[i].dependency)
            for (const char* dangling : {"hdrTransformInit", "upscale", "basictoneVigProc", "hybridrawProcStagePost", "maskrefine"})
                if (std::strcmp(d, dangling) == 0 && stages.find(dangling) == nullptr) d[0] = '\0';
    }
    return stageListProblem(copy.data(), stages.count);
}

// Suites that run captures through the project's decision (made once per process, after a
// generic decision registered the generic builders).
class Capture51327Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (decision != nullptr) return;
        delete new DizCaptureDecision();
        decision = projectDecision("51327");
    }
    static inline DizCaptureDecision* decision = nullptr;
    LogsOn logsOn;
};

// The rendering equals tests/fixtures/decision/<name>.txt; otherwise it is written to <name>.actual.
inline void expectFixture(const std::string& rendered, const std::string& name) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + name + ".txt");
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty()) << name;
    if (rendered != expected) {
        const std::string path = testing::TempDir() + name + ".actual";
        std::ofstream(path) << rendered;
        ADD_FAILURE() << "the tables differ from " << name << ".txt; rendering written to " << path;
    }
}

}  // namespace dectest
