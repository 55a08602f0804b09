// Rear-normal captures of a project's decision, shared by the per-project test binaries.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DecisionTestUtil.h"
#include "DIZProcPipeline.h"
#include "DizCaptureDecision.h"

namespace dectest {

// The decision of the project named in the host's table (read once per process).
DizCaptureDecision* projectDecision(const std::string& code);

struct RearCase {
    std::vector<AlgoType> algos;
    int capMode = 0;
    int frameNum = 1;
    bool burst = false;
    bool face = false;
    bool group = false;  // group_photo_on_off and group_photo_support
    int inFlight = 0;    // turbo-HDR captures counted in flight
    int featureType = 0;      // capture_feature_type
    bool turboBokeh = false;  // turbo-bokeh support [1] in the host's JSON
    int rawScene = 0;         // turbo_raw_sence
    std::vector<int32_t> support;  // the turbo-bokeh support values for the call (empty: as set)
    int property = -1;        // the turbo-bokeh property: -1 properties not read, -2 read but unset, else its value
    float groupVersion = 0;   // group photo version for the call: > 0 set, < 0 absent, 0 as set
    int groupSupport = 1;     // group_photo_support with group
    int mainMenu = -1;        // is_from_main_menu_app, -1 unset
    std::vector<std::pair<std::string, std::string>> params;  // further request parameters
};

struct RearResult {
    int count = -1;
    StageArray stages;
    std::vector<LogLine> lines;
    std::string params;  // the request's parameters after the call ("key=value;" in key order)
    bool logged(const std::string& text, int priority = -1) const;
};

// The request of a case, with its parameters.
std::unique_ptr<AlgoProcessData> requestFor(const RearCase& c);
// Runs one capture through the stage-record road of the decision.
std::unique_ptr<RearResult> runRear(DizCaptureDecision& d, const RearCase& c);

// One capture through the capture pipeline builder, the decision's records turned into the
// host's stages, played through as the host starts them.
struct PipelineRun {
    std::unique_ptr<RearResult> records;  // what the decision wrote
    std::vector<android::pipeline::ProcPipeline> stages;
    std::vector<LogLine> lines;
    bool allRun = false;   // every stage gets to run, each once the stages it waits for are done
    std::string neverRun;  // the names of the stages that never get to
    const android::pipeline::ProcPipeline* find(const std::string& name) const;
};
std::unique_ptr<PipelineRun> runPipeline(DizCaptureDecision& d, const RearCase& c);

// A closing wait on a stage the capture lacks: the decision writes it as its Part gives it, the
// pipeline takes it out (the stage's other waits stay, in order) and every stage runs.
struct AbsentWaitCase {
    const char* what;
    RearCase c;
    const char* stage;
    std::vector<std::string> waits;  // the stage's waits as the decision writes them ("<before>":
                                     // the name of the record before it)
    const char* absent;              // the one no stage carries
};
// The rows' requests also enable every removable algorithm and mask refine, so that no removal
// hands other waits on.
void expectAbsentWaitsMet(DizCaptureDecision& d, const std::vector<AbsentWaitCase>& cases);

// The algorithms whose stage groups a builder removes when they are off, plus the add-on ones.
std::vector<AlgoType> everyRemovable();

// Every combination of modes 0, 13, 28 and 35, scene algorithms, add-ons, burst, group, face,
// frame number and in-flight count: each list keeps the invariants (stageListProblem; a wait on
// a stage the list lacks counts as met).
// Modes in generic answer with no stage, modes in missing have no builder (-1).
// With everyScene, also the front and night scene algorithms (merge HDR, portrait super night,
// EDOF and their pairs with the rear ones).
void expectMatrixInvariants(DizCaptureDecision& d, const std::set<int>& generic, const std::set<int>& missing,
                            const std::vector<int>& modes = {0, 13, 28, 35}, bool everyScene = false);

}  // namespace dectest

namespace dectest {
// The rear and front bokeh classes registered by the project decision (modes 2 and 3) turn
// face, portrait-repair, raw-to-YUV and portrait algorithms into the same flag lists for every project.
void expectBokehFlagRules();
}  // namespace dectest
