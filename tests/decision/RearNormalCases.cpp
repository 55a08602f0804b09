/*
 * Turns a RearCase into a capture request plus process-wide host settings, runs a capture decision
 * on it, and checks the stage list that comes back. A case travels by one of two roads: runRear
 * calls the decision directly, while runPipeline hooks it into DIZProcPipeline and then simulates
 * the order in which stages could start. Both go through withCaseSettings, which applies the JSON,
 * property and in-flight values around the call, so cases must run one after another. The expect
 * functions build on these roads, except the bokeh flag rules, which question the registered mode
 * classes directly.
 */
#include "RearNormalCases.h"

#include <android/log.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecision.h"
#include "dizandroid/PropertyTable.h"

namespace dectest {

// The override has to be stored before createClient runs. It is a JSON array holding one string,
// so code 53041 is written as ["53041"].
DizCaptureDecision* projectDecision(const std::string& code) {
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"" + code + "\"]");
    return DizCaptureDecisionFactory::createClient();
}

// Text matches as a substring, and a single line must satisfy both text and priority. Any negative
// priority accepts every level.
bool RearResult::logged(const std::string& text, int priority) const {
    for (const LogLine& l : lines)
        if (l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority)) return true;
    return false;
}

// Fields left at their defaults add no parameter, so the decision sees the key as absent rather
// than as "0".
std::unique_ptr<AlgoProcessData> requestFor(const RearCase& c) {
    auto req = request(c.algos, c.capMode, c.frameNum);
    if (c.burst) setParam(*req, "burst_shot", "1");
    if (c.face) setParam(*req, "is_face_detected", "1");
    if (c.group) {
        setParam(*req, "group_photo_on_off", "1");
        setParam(*req, "group_photo_support", std::to_string(c.groupSupport));
    }
    if (c.featureType != 0) setParam(*req, "capture_feature_type", std::to_string(c.featureType));
    if (c.rawScene != 0) setParam(*req, "turbo_raw_sence", std::to_string(c.rawScene));
    // Here 0 is a real value and is sent as "0"; only a negative mainMenu leaves the key out.
    if (c.mainMenu >= 0) setParam(*req, "is_from_main_menu_app", std::to_string(c.mainMenu));
    for (const auto& p : c.params) setParam(*req, p.first, p.second);
    return req;
}

// Runs call on the request with the host settings of the case (JSON, properties, in-flight count).
void withCaseSettings(const RearCase& c, const std::function<void(AlgoProcessData*)>& call, AlgoProcessData* req);

namespace {

// Stands in for the pipeline's own decision: the records come from the decision under test.
class Forward : public DIZPipelineDecisionHook {
public:
    // Keeps references only, so the decision and the result must outlive the hook.
    explicit Forward(DizCaptureDecision& d, RearResult& r) : d_(d), r_(r) {}
    // The raw answer, including -1, goes to r_.count and back to the pipeline, while stages.count
    // is held at 0 or more so that lookups see an empty list after a refusal. The whole array is
    // copied whatever n is, so records must have room for kMaxStages entries.
    int captureDecision(AlgoProcessData* req, ProcPipelineC* records) override {
        const int n = d_.captureDecision(req, records);
        r_.count = n;
        r_.stages.count = n < 0 ? 0 : n;
        std::memcpy(static_cast<void*>(r_.stages.data()), records, sizeof(ProcPipelineC) * ProcPipelineC::kMaxStages);
        return n;
    }
    // Passes straight through and records nothing: a pipeline that asked only this way would leave
    // the RearResult at its defaults, with count -1.
    int captureDecision(AlgoProcessData* req, std::vector<android::pipeline::ProcPipeline>& out) override {
        return d_.captureDecision(req, out);
    }

private:
    DizCaptureDecision& d_;
    RearResult& r_;
};

}  // namespace

// Returns the first stage of that name, or null. The pointer refers into stages and is valid only
// while that vector is unchanged.
const android::pipeline::ProcPipeline* PipelineRun::find(const std::string& name) const {
    for (const auto& s : stages)
        if (s.pipelineName == name) return &s;
    return nullptr;
}

std::unique_ptr<PipelineRun> runPipeline(DizCaptureDecision& d, const RearCase& c) {
    auto run = std::make_unique<PipelineRun>();
    run->records = std::make_unique<RearResult>();
    DIZProcPipeline pipeline;
    Forward forward(d, *run->records);
    pipeline.setDecisionHook(&forward);
    auto req = requestFor(c);
    LogCapture log;
    withCaseSettings(c, [&](AlgoProcessData* r) { pipeline.getPipelinesList(r, &run->stages); }, req.get());
    run->lines = log.take();
    // The same lines are stored in the records too, so RearResult::logged also works after a
    // pipeline run.
    run->records->lines = run->lines;
    // The host starts a stage once every stage it waits for has finished.
    std::set<std::string> done{"endCaptureParallelProc"};
    // Repeats passes until one finishes no new stage, so list order does not matter. With B
    // waiting for A and listed first, pass one finishes A, pass two B, and pass three ends the
    // loop. A stage without waits finishes in the first pass, and endCaptureParallelProc counts as
    // finished from the start.
    for (bool progress = true; progress;) {
        progress = false;
        for (const auto& stage : run->stages) {
            if (done.count(stage.pipelineName) != 0) continue;
            if (std::all_of(stage.dependency.begin(), stage.dependency.end(),
                            [&](const std::string& w) { return done.count(w) != 0; })) {
                done.insert(stage.pipelineName);
                progress = true;
            }
        }
    }
    // What remains waits, directly or through others, for a name that never finishes, such as a
    // missing stage or a cycle.
    for (const auto& stage : run->stages)
        if (done.count(stage.pipelineName) == 0) run->neverRun += stage.pipelineName + " ";
    run->allRun = run->neverRun.empty();
    return run;
}

// Compares two views of one capture: the waits the decision wrote, which must match exactly, and
// the waits left in the host's stage, which may be fewer.
void expectAbsentWaitsMet(DizCaptureDecision& d, const std::vector<AbsentWaitCase>& cases) {
    for (const AbsentWaitCase& k : cases) {
        SCOPED_TRACE(k.what);
        RearCase c = k.c;
        for (AlgoType t : everyRemovable()) c.algos.push_back(t);
        c.algos.push_back(DIZ_ALGO_MASK_REFINE);
        auto run = runPipeline(d, c);
        ASSERT_GT(run->records->count, 0);
        const ProcPipelineC* written = run->records->stages.find(k.stage);
        ASSERT_NE(written, nullptr) << k.stage;
        // "<before>" stands for the name of the record before the stage.
        std::vector<std::string> waits = k.waits;
        // The distance from the start of the array is the record's index: a stage at index 4 takes
        // "<before>" from index 3. The first record has no predecessor, so the marker stays as it
        // is.
        const ptrdiff_t at0 = written - run->records->stages.data();
        for (std::string& w : waits)
            if (w == "<before>" && at0 > 0) w = run->records->stages.records[static_cast<size_t>(at0 - 1)].pipelineName;
        EXPECT_EQ(deps(*written), waits);
        EXPECT_EQ(run->records->stages.find(k.absent), nullptr) << k.absent;
        const android::pipeline::ProcPipeline* host = run->find(k.stage);
        ASSERT_NE(host, nullptr);
        // The host's list: the written waits in their order, without the absent one (the
        // reduction may take out more).
        std::vector<std::string> rest;
        for (const std::string& w : waits)
            if (w != k.absent) rest.push_back(w);
        // Checks that the host's waits appear in rest in the same order, gaps allowed. With rest
        // a, b, c, the host list a, c passes by skipping b; c, a fails because the search for a
        // starts at c and runs off the end. The absent wait fails as well, since rest does not
        // hold it.
        size_t at = 0;
        for (const std::string& w : host->dependency) {
            while (at < rest.size() && rest[at] != w) ++at;
            EXPECT_LT(at, rest.size()) << "unexpected wait " << w;
        }
        // This text has to match the pipeline's warning word for word, and the line must have
        // warning priority.
        const std::string line = std::string(k.stage) + " waits for " + k.absent + ", which no stage carries: the wait counts as met";
        bool warned = false;
        for (const LogLine& l : run->lines) warned = warned || (l.text.find(line) != std::string::npos && l.priority == ANDROID_LOG_WARN);
        EXPECT_TRUE(warned) << line;
        EXPECT_TRUE(run->allRun) << "never run: " << run->neverRun;
    }
}

// Log capture starts inside the callback, after the settings are applied, so lines holds what was
// logged around the decision call itself. Parameters are dumped afterwards to show what the
// decision changed in the request.
std::unique_ptr<RearResult> runRear(DizCaptureDecision& d, const RearCase& c) {
    auto r = std::make_unique<RearResult>();
    auto req = requestFor(c);
    withCaseSettings(c, [&](AlgoProcessData* q) {
        LogCapture log;
        r->count = d.captureDecision(q, r->stages.data());
        r->stages.count = r->count < 0 ? 0 : r->count;
        r->lines = log.take();
        r->params = q->pParamsHolder->dumpValues();
    }, req.get());
    return r;
}

// Applies the case, makes the call, then takes the settings back. Keys the case has set are
// removed afterwards, not returned to an earlier value, so a caller's own support or version value
// survives only cases that leave that field at its default.
void withCaseSettings(const RearCase& c, const std::function<void(AlgoProcessData*)>& call, AlgoProcessData* req) {
    constexpr const char* kSupport = "com.tavro.diz.turbvarido.support";
    constexpr const char* kVersion = "com.tavro.diz.group.photo.version";
    constexpr const char* kProperty = "persist.vendor.tavro.turbvarido.enable";
    if (c.turboBokeh) DIZJsonParser::setJsonInts(kSupport, {1});
    // Runs after the turboBokeh line, so an explicit support list replaces the {1}.
    if (!c.support.empty()) DIZJsonParser::setJsonInts(kSupport, c.support);
    if (c.groupVersion > 0) DIZJsonParser::setJsonFloats(kVersion, {c.groupVersion});
    if (c.groupVersion < 0) DIZJsonParser::removeJsonValue(kVersion);
    // With -1 this block is skipped; -2 turns property reading on with an empty table; 0 or more
    // also stores that value. Clearing empties the whole table, not just this property.
    if (c.property != -1) {
        g_PropEnableFlag = true;
        dizandroid::clearProperties();
        if (c.property >= 0) dizandroid::setProperty(kProperty, std::to_string(c.property));
    }
    // Stored for every case, 0 included, so a count left by earlier captures cannot influence the
    // decision.
    DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(c.inFlight);
    call(req);
    if (c.turboBokeh || !c.support.empty()) DIZJsonParser::removeJsonValue(kSupport);
    if (c.groupVersion > 0) DIZJsonParser::removeJsonValue(kVersion);
    if (c.property != -1) {
        g_PropEnableFlag = false;
        dizandroid::clearProperties();
    }
    DizPreviewDecision::mAlgoFlagCnt[DIZ_ALGO_TURBO_HDR].store(0);
}

std::vector<AlgoType> everyRemovable() {
    return {DIZ_ALGO_PF_V1,      DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACEBASE_RETOUCH, DIZ_ALGO_FACE_RESTORE,
            DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_TEXT_ENHANCE, DIZ_ALGO_AIMOON};
}

// Walks modes, scenes and a bit pattern of request options, checking each list for structure and
// for how it ends. Modes in missing must answer -1 and modes in generic 0; the others need at
// least one stage.
void expectMatrixInvariants(DizCaptureDecision& d, const std::set<int>& generic, const std::set<int>& missing,
                            const std::vector<int>& modes, bool everyScene) {
    std::vector<std::vector<AlgoType>> scenes = {
        {},
        {DIZ_ALGO_HYBRIDRAW},
        {DIZ_ALGO_TURBO_HDR},
        {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY},
        {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_RECTIFY},
        {DIZ_ALGO_MFNR},
        {DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY},
        {DIZ_ALGO_FACE_RECTIFY},
        {DIZ_ALGO_TURBO_MOON, DIZ_ALGO_HYBRIDRAW},
    };
    // With everyScene each mode runs the scenes its builder reads (R rear and rear night, F front,
    // B bokeh) over 32 parameter combinations, to keep the run short.
    enum : int { R = 1, F = 2, B = 4 };
    // Runs parallel to scenes by index. Entries 0, 2 and 6 (no algorithm, turbo HDR alone, MFNR
    // with face rectify) also serve bokeh, so inserting a scene above them means moving these
    // indexes.
    std::vector<int> kinds(scenes.size(), R | F);
    kinds[0] = kinds[2] = kinds[6] = R | F | B;
    // Grows both vectors together; a scene pushed without its kind would make the kinds lookup run
    // past the end.
    auto add = [&](std::vector<AlgoType> scene, int kind) {
        scenes.push_back(std::move(scene));
        kinds.push_back(kind);
    };
    if (everyScene) {
        add({DIZ_ALGO_MERGE_HDR}, F);
        add({DIZ_ALGO_MERGE_HDR, DIZ_ALGO_TURBO_HDR}, F);
        add({DIZ_ALGO_PORTRAIT_SUPERNIGHT, DIZ_ALGO_MFNR}, F);
        add({DIZ_ALGO_EDOF}, R);
        add({DIZ_ALGO_EDOF, DIZ_ALGO_MFNR}, R);
        add({DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, R);
        add({DIZ_ALGO_BOKEH, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY, DIZ_ALGO_MASK_REFINE}, B);
        add({DIZ_ALGO_BOKEH, DIZ_ALGO_MFNR, DIZ_ALGO_FACE_RECTIFY}, B);
        add({DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_TURBO_HDR, DIZ_ALGO_FACE_RECTIFY}, B);
        add({DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_MFNR}, B);
    }
    // Modes 1 and 5 count as front, 2 and 3 as bokeh, and every other mode as rear.
    auto kindOf = [](int mode) { return mode == 1 || mode == 5 ? F : mode == 2 || mode == 3 ? B : R; };
    std::vector<AlgoType> extras = everyRemovable();
    for (AlgoType t : {DIZ_ALGO_CFR, DIZ_ALGO_WATERMARK, DIZ_ALGO_ROTATE_MIRROR, DIZ_ALGO_UPSCALE, DIZ_ALGO_FILTER,
                       DIZ_ALGO_TILT_SHIFT, DIZ_ALGO_AI_DE_HAZY, DIZ_ALGO_AI_RECTIFY, DIZ_ALGO_SINGLE_BOKEH,
                       DIZ_ALGO_AICUT, DIZ_ALGO_RECTIFY})
        extras.push_back(t);
    // Set once for the whole matrix: the cases keep groupVersion at 0, so withCaseSettings leaves
    // this value in place between runs.
    DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f});
    const DIZInterfaceLogInfo saved = g_dizInterfaceLogInfo;  // thousands of lists: no log lines
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;
    size_t runs = 0, expected = 0;
    for (int mode : modes) {
        for (size_t si = 0; si < scenes.size(); ++si) {
            const auto& scene = scenes[si];
            if (everyScene && (kinds[si] & kindOf(mode)) == 0) continue;
            // Without everyScene a mode gets 9 scenes times 64, or 576 lists. With it, a rear or
            // front mode has 12 matching scenes times 32, or 384, and a bokeh mode 7 times 32, or
            // 224.
            const int combinations = everyScene ? 32 : 64;
            expected += size_t(combinations);
            // Each bit switches one option: 1 add-ons, 2 burst, 4 group, 8 face, 16 three frames.
            // For example, bits 21 (16 + 4 + 1) is a three-frame group capture with all add-ons.
            for (int bits = 0; bits < combinations; ++bits) {
                RearCase c;
                c.capMode = mode;
                c.algos = scene;
                if (bits & 1) c.algos.insert(c.algos.end(), extras.begin(), extras.end());
                c.burst = bits & 2;
                c.group = bits & 4;
                c.face = bits & 8;
                c.frameNum = (bits & 16) ? 3 : 1;
                // With 32 combinations bits stops at 31 and bit 32 is never set, so bit 16 drives
                // this option together with the frame count.
                const bool high = everyScene ? (bits & 16) != 0 : (bits & 32) != 0;
                c.inFlight = high ? 2 : 0;
                c.featureType = high ? 26 : 2;
                // Shares bit 4 with group, so turbo bokeh and group photo are switched together
                // here.
                c.turboBokeh = everyScene && (bits & 4);
                auto r = runRear(d, c);
                // Counted before the missing-mode shortcut, because expected includes those runs
                // too.
                ++runs;
                const std::string where = "mode " + std::to_string(mode) + " bits " + std::to_string(bits) + " scene " +
                                          std::to_string(scene.empty() ? 0 : scene[0]);
                if (missing.count(mode) != 0) {
                    EXPECT_EQ(r->count, -1) << where;
                    continue;
                }
                ASSERT_GE(r->count, 0) << where;
                EXPECT_EQ(stageListProblem(r->stages.data(), r->count, true), "") << where;
                if (generic.count(mode) != 0) {
                    EXPECT_EQ(r->count, 0) << where;
                } else {
                    EXPECT_GT(r->count, 0) << where;
                    const ProcPipelineC& last = r->stages.records[static_cast<size_t>(r->count - 1)];
                    // A list has to end with postprocess, except a list of exactly three records
                    // that ends with serialuninit.
                    const bool serial = r->count == 3 && std::string(last.pipelineName) == "serialuninit";
                    if (!serial) EXPECT_STREQ(last.pipelineName, "postprocess") << where;
                }
            }
        }
    }
    g_dizInterfaceLogInfo = saved;
    // Shows that no combination was skipped; the next check compares the total with the plain
    // product, 4 * 9 * 64 = 2304 for the default modes.
    EXPECT_EQ(runs, expected);
    if (!everyScene) EXPECT_EQ(runs, modes.size() * scenes.size() * 64u);
    DIZJsonParser::removeJsonValue("com.tavro.diz.group.photo.version");
}

}  // namespace dectest

namespace dectest {

// Flag lists are compared whole, so order counts as much as content. In mode 2 with bokeh, face
// beauty becomes two passes, one before and one after the bokeh flag. In mode 3 it becomes the fb
// and makeup flags after the portrait ones, and without the portrait algorithm only post process
// remains.
void expectBokehFlagRules() {
    using Names = std::vector<std::string>;
    struct Case {
        int mode;
        std::vector<AlgoType> algos;
        Names flags;
    } cases[] = {
        {2, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_BOKEH, DIZ_ALGO_FACEBEAUTY},
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_face_beauty_withoutmorph", "diz_subalgo_bokeh",
          "diz_subalgo_face_beauty_morph", "diz_subalgo_post_process"}},
        {2, {DIZ_ALGO_BOKEH, DIZ_ALGO_PORTRAITREPAIR, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_RAW2YUV},
         {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_portraitrepair",
          "diz_subalgo_face_beauty_withoutmorph", "diz_subalgo_bokeh", "diz_subalgo_face_beauty_morph",
          "diz_subalgo_post_process"}},
        // No bokeh flag: both passes and portrait repair go, face info moves to the end.
        {2, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_PORTRAITREPAIR}, {"diz_subalgo_face_info", "diz_subalgo_post_process"}},
        {2, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_BOKEH}, {"diz_subalgo_face_info", "diz_subalgo_prebokeh", "diz_subalgo_bokeh", "diz_subalgo_post_process"}},
        {3, {DIZ_ALGO_SINGLE_PORTRAIT, DIZ_ALGO_FACEBEAUTY, DIZ_ALGO_FACE_INFO},
         {"diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait", "diz_subalgo_face_info",
          "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup", "diz_subalgo_post_process"}},
        {3, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_SINGLE_PORTRAIT},
         {"diz_subalgo_face_info", "diz_subalgo_pre_single_portrait", "diz_subalgo_single_portrait", "diz_subalgo_post_process"}},
        {3, {DIZ_ALGO_FACE_INFO, DIZ_ALGO_FACEBEAUTY}, {"diz_subalgo_post_process"}},
    };
    for (const Case& c : cases) {
        DizCapDecisionMode* mode = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, c.mode);
        ASSERT_NE(mode, nullptr);
        auto req = request(c.algos, c.mode);
        setParam(*req, "capture_feature_type", "2");
        // Runs before the conversion, on the same request, so the flags are derived after the mode
        // has handled capture_feature_type 2.
        mode->updateHDRFeatureType(req.get());
        Names flags;
        mode->convertAlgoFlagToSubAlgoFlag(flags, req.get());
        EXPECT_EQ(flags, c.flags) << c.mode << " " << c.algos.size();
        // The object from GetFactory belongs to the caller, and each row asks for its own, so no
        // state carries over between rows.
        delete mode;
    }
}

}  // namespace dectest
