// Project 51327's captures as a whole: each builder's list, count, status and error lines against
// those assembled from the table fixtures by the builder's own steps (scene, group photo,
// closing stages, removals, closing waits), with the base operations doing what the base does.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "DIZJsonParser.h"
#include "DizCapDecisionMode.h"
#include "RearNormalCases.h"

using namespace dectest;

namespace {

// The sections of the committed table renderings ("== label (n)", then one record a line:
// name | state | sub:func:process[:f] ... | dependencies | -, or type,ev,count with n the frames).
class Sections {
public:
    // Lines before a file's first heading belong to no section and are dropped. A file that can't
    // be opened yields no lines and raises nothing here; its labels then fail one by one in at().
    Sections() {
        for (const char* file : {"tables_51327.txt", "tables_51327_front_bokeh.txt", "tables_51327_master.txt",
                                 "tables_51327_rear_night.txt", "tables_51327_front_night.txt"}) {
            std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/decision/" + file);
            std::string line;
            std::vector<std::string>* at = nullptr;
            while (std::getline(in, line)) {
                if (line.rfind("== ", 0) == 0) {
                    // In a heading such as "== rear normal Mfnr (12)" the last " (" stands at 19,
                    // so 16 characters from position 3 give the label "rear normal Mfnr". The
                    // pointer stays valid while later headings add entries, because std::map never
                    // moves its elements. A label met again appends to the section it already has.
                    at = &sections_[line.substr(3, line.rfind(" (") - 3)];
                } else if (at != nullptr && !line.empty()) {
                    at->push_back(line);
                }
            }
        }
    }
    // An unknown label records a non-fatal failure and returns an empty list, so a misspelt scene
    // name shows up both here and as a wrong stage count later, without ending the test.
    const std::vector<std::string>& at(const std::string& label) const {
        static const std::vector<std::string> none;
        auto it = sections_.find(label);
        EXPECT_NE(it, sections_.end()) << label;
        return it == sections_.end() ? none : it->second;
    }

private:
    std::map<std::string, std::vector<std::string>> sections_;
};

// The fixtures are read once, on first use, and kept for the whole run, so references returned by
// at() stay valid across tests.
const Sections& sections() {
    static const Sections s;
    return s;
}

// Parses one table line into a fresh record. The line must have all five fields, since at() and
// stoi throw on a missing or non-numeric one; `frames` stands in for a count written as "n".
ProcPipelineC recordOf(const std::string& line, int frames) {
    const std::vector<std::string> f = splitText(line, '|');
    ProcPipelineC r;
    // Zeroing comes first because the rest relies on it: unused steps and dependency slots must
    // read as empty, and the copies below stop at kNameLen - 1 characters, leaving the final zero
    // byte as terminator.
    std::memset(static_cast<void*>(&r), 0, sizeof(r));
    std::strncpy(r.pipelineName, f.at(0).c_str(), ProcPipelineC::kNameLen - 1);
    r.state = std::stoi(f.at(1));
    std::istringstream steps(f.at(2));
    std::string step;
    for (int i = 0; steps >> step; ++i) {
        // The first number is the sub algorithm and the second the function type: "1021:3:0:f"
        // gives subAlgo 1021, funcType 3, processType 0 and flag set. The flag depends on a fourth
        // part being there, not on its text.
        const std::vector<std::string> p = splitText(step, ':');
        r.procAlgoList[i].subAlgo = static_cast<SubAlgoType>(std::stoi(p.at(0)));
        r.procAlgoList[i].funcType = static_cast<AlgoFuncType>(std::stoi(p.at(1)));
        r.procAlgoList[i].processType = std::stoi(p.at(2));
        r.procAlgoList[i].flag = p.size() > 3;
    }
    std::istringstream deps(f.at(3));
    std::string dep;
    // Waits fill the slots from 0 upward without gaps, which lastWaits() later counts on when it
    // looks for the first empty one.
    for (int i = 0; deps >> dep; ++i) std::strncpy(r.dependency[i], dep.c_str(), ProcPipelineC::kNameLen - 1);
    // A "-" leaves dependencyNum at the zero set above. Otherwise one entry is filled: "2,5,n" in
    // a four-frame capture gives dataType 2, evType 5 and count 4, while "2,5,1" keeps the count 1
    // whatever the number of frames.
    if (f.at(4) != "-") {
        const std::vector<std::string> d = splitText(f.at(4), ',');
        r.dataDependency.dependencyNum = 1;
        r.dataDependency.data[0].dataType = std::stoi(d.at(0));
        r.dataDependency.data[0].evType = std::stoi(d.at(1));
        r.dataDependency.data[0].count = d.at(2) == "n" ? frames : std::stoi(d.at(2));
    }
    return r;
}

// The list a builder's steps make, step by step, on the base's operations.
struct Assembly {
    // Keeps a reference to the case, so the case must outlive the assembly; the request is built
    // from the same case, for the base operations that need one.
    explicit Assembly(const RearCase& c) : c(c), req(requestFor(c)) {}
    bool on(AlgoType t) const { return std::find(c.algos.begin(), c.algos.end(), t) != c.algos.end(); }
    // The first entry with the key decides, and just the exact value "1" counts as on. A missing
    // key is off.
    bool param(const char* key) const {
        for (const auto& kv : c.params)
            if (kv.first == key) return kv.second == "1";
        return false;
    }
    // Appends after whatever the list holds and never clears it, so a scene table and its closing
    // groups build up in call order.
    void table(const std::string& label) {
        for (const std::string& line : sections().at(label)) e.records[static_cast<size_t>(e.count++)] = recordOf(line, c.frameNum);
    }
    // The two group stages in front, then the scene's records replaced by name.
    void groupPhoto(const std::string& records) {
        // The note is recorded even if no scene record ends up changed, since it marks that the
        // step ran.
        notes.push_back("update groupCapture pipeline");
        const std::vector<std::string>& stages = sections().at("group photo stages");
        // Rotating the whole array brings its last, still unused slots to the front and shifts the
        // scene up. With two group stages, scene record 0 moves to index 2 and slots 0 and 1 are
        // free to overwrite. The list must leave at least that many slots unused at the end.
        std::rotate(e.records.begin(), e.records.end() - static_cast<long>(stages.size()), e.records.end());
        for (size_t i = 0; i < stages.size(); ++i) e.records[i] = recordOf(stages[i], c.frameNum);
        // The count has to grow before the updates below, or the last scene records, now shifted
        // up, would lie outside the range handed to updatePipeline.
        e.count += static_cast<int>(stages.size());
        for (const std::string& line : sections().at(records)) base.updatePipeline(e.data(), e.count, recordOf(line, c.frameNum));
    }
    // A closing group whose row waits, in its slot, for the stage last before it (row < 0: none).
    void closing(const std::string& label, int row = -1, int slot = 0) {
        // The old count is both the index of the group's first record and one past the stage it
        // should wait for. With 10 records in the list, row 1 and slot 1 make record 11 wait for
        // record 9 in dependency[1]. On an empty list there is no such stage, and the waits
        // written in the table stay.
        const int at = e.count;
        table(label);
        if (row >= 0 && at > 0) std::strncpy(e.records[static_cast<size_t>(at + row)].dependency[slot],
                                             e.records[static_cast<size_t>(at - 1)].pipelineName, ProcPipelineC::kNameLen - 1);
    }
    void definite(int sub) {
        // The record is written behind the list and counted only when the base reports that it
        // added one; otherwise the next closing stage uses the same place.
        if (base.addDefinitePipeline(e.data(), req.get(), e.count, static_cast<SubAlgoType>(sub))) ++e.count;
    }
    void remove(const std::string& name, const std::string& errorName = "") {
        // status holds the result of the latest removal, not the worst one: a later success
        // replaces an earlier -1. The failure itself stays in errors, so the order of removals
        // affects both checks.
        status = base.removePipeline(name, e.data(), e.count);
        if (status == -1) errors.push_back("remove " + (errorName.empty() ? name : errorName) + " pipeline failed !!!, ret: -1 ");
    }
    // The mask refine stage goes unless a burst or the algorithm keeps it, announced first.
    void removeMaskRefine() {
        // Returning before the note leaves status as the previous removal set it, which matters
        // because this is the last step of the builders that use it.
        if (c.burst || on(DIZ_ALGO_MASK_REFINE)) return;
        notes.push_back("remove maskrefine");
        remove("maskrefine");
    }
    // A closing wait is written only on a stage the list holds.
    bool holds(const std::string& name) const { return e.find(name) != nullptr; }
    // Appends a wait to the last record, also on a stage the list lacks.
    void lastWaits(const std::string& name) {
        // Finds the first empty slot, so a record with slots 0 and 1 taken gets the wait in slot
        // 2. It needs a non-empty list and a free slot; callers run it after the PostProcess group
        // has been appended.
        ProcPipelineC& last = e.records[static_cast<size_t>(e.count - 1)];
        int slot = 0;
        while (slot < ProcPipelineC::kMaxDependencies && last.dependency[slot][0] != '\0') ++slot;
        std::strncpy(last.dependency[slot], name.c_str(), ProcPipelineC::kNameLen - 1);
    }
    void lastWaitsIn(int slot, const std::string& name) {
        // Writes to the given slot whatever it holds, so a second call with the same slot replaces
        // the first wait. strncpy pads with zeros, so nothing of a longer old name is left behind.
        std::strncpy(e.records[static_cast<size_t>(e.count - 1)].dependency[slot], name.c_str(), ProcPipelineC::kNameLen - 1);
    }

    // Refers to the caller's case; the tests keep their case arrays alive for as long as the
    // assembly.
    const RearCase& c;
    std::unique_ptr<AlgoProcessData> req;
    DizCapDecisionMode base;
    StageArray e;
    // Result of the last removal, and 0 when none was run. expectAssembled() compares it with
    // whether the builder logged its update error.
    int status = 0;
    // Expected error lines in the order the removals ran, with the same wording and trailing space
    // as the log.
    std::vector<std::string> errors;
    std::vector<std::string> notes;  // the step lines the builder announces, in order
};

// Info lines that announce a builder's steps.
bool isNote(const std::string& body) {
    // The first two lines must match in full; the last is matched by prefix because its value, 0
    // or 1, follows.
    return body == "update groupCapture pipeline" || body == "remove maskrefine" || body.rfind("ultra_hdr_enable: ", 0) == 0;
}

// A version of 0 passes, as does 1.5 or above, while 1.2 is refused. The fixture sets the
// configured version to 1.5 before each test.
bool groupPhoto(const RearCase& c) { return c.group && c.groupSupport != 0 && (c.groupVersion == 0 || c.groupVersion >= 1.5f); }

// Rear normal, modes 0 and 28: scene, group photo, closing stages, removals, closing waits.
// The rear normal closing stages, which the rear night builder shares; no basic tone in AI high
// pixel (mode 28, which the night builder never sees).
void rearClosingStages(Assembly& a) {
    // The order of the steps below is part of the expected result: a closing group given a row
    // waits for whatever stage happens to be last at that moment, so swapping two steps changes
    // the waits as well as the positions.
    const bool uhdr = a.param("ultra_hdr_enable");
    if (a.on(DIZ_ALGO_RECTIFY) && a.c.burst) a.definite(1027);
    if (a.on(DIZ_ALGO_BASIC_TONE) && uhdr && a.c.capMode != 28) a.closing("rear normal closing BasicTone", 1, 1);
    // With ultra HDR the filter is a group from the table whose first record waits, in slot 0, for
    // the preceding stage; without it, one definite stage does.
    if (a.on(DIZ_ALGO_FILTER)) {
        if (uhdr) a.closing("rear normal closing FilterUltraHdr", 0, 0);
        else a.definite(1021);
    }
    // The first element names std::pair so that the list's type can be deduced; the bare braces
    // after it follow that type. The stages are added in list order: 1065, 1069, 1001, 1002.
    for (auto [type, sub] : {std::pair{DIZ_ALGO_TILT_SHIFT, 1065}, {DIZ_ALGO_SINGLE_BOKEH, 1069}, {DIZ_ALGO_ROTATE_MIRROR, 1001},
                             {DIZ_ALGO_UPSCALE, 1002}})
        if (a.on(type)) a.definite(sub);
    if (a.on(DIZ_ALGO_HDR_TRANSFORM) && uhdr) a.closing("rear normal closing HdrTransform", 1, 1);
    if (a.on(DIZ_ALGO_WATERMARK)) a.definite(1022);
    if (a.on(DIZ_ALGO_AICUT)) a.definite(1077);
    // Appended in every case, even for a burst, and always last. That makes its final record the
    // one that lastWaits() and lastWaitsIn() extend afterwards.
    a.closing("rear normal closing PostProcess", 0, 1);
}

// The front normal closing stages, which the front night builder shares.
void frontClosingStages(Assembly& a) {
    // Differs from the rear sequence in where basic tone stands: here it follows the HDR
    // transform, so a transform group waits for the filter or scaling stages and not for basic
    // tone.
    const bool uhdr = a.param("ultra_hdr_enable");
    if (a.on(DIZ_ALGO_RECTIFY) && a.c.burst) a.definite(1027);
    if (a.on(DIZ_ALGO_FILTER)) {
        if (uhdr) a.closing("front normal closing FilterUltraHdr", 0, 0);
        else a.definite(1021);
    }
    for (auto [type, sub] : {std::pair{DIZ_ALGO_TILT_SHIFT, 1065}, {DIZ_ALGO_SINGLE_BOKEH, 1069}, {DIZ_ALGO_ROTATE_MIRROR, 1001},
                             {DIZ_ALGO_UPSCALE, 1002}})
        if (a.on(type)) a.definite(sub);
    if (a.on(DIZ_ALGO_HDR_TRANSFORM) && uhdr) a.closing("front normal closing HdrTransform", 1, 1);
    if (a.on(DIZ_ALGO_BASIC_TONE) && uhdr) {
        // Hybrid raw and MFNR take the Ipe group whatever the frame count; other scenes get the
        // plain group for exactly one frame. Turbo HDR with three frames therefore gets no basic
        // tone at all. Neither group is given a row, so their waits stay as the table has them.
        if (a.on(DIZ_ALGO_HYBRIDRAW) || a.on(DIZ_ALGO_MFNR)) a.closing("front normal closing BasicToneIpe");
        else if (a.c.frameNum == 1) a.closing("front normal closing BasicTone");
    }
    if (a.on(DIZ_ALGO_WATERMARK)) a.definite(1022);
    if (a.on(DIZ_ALGO_AICUT)) a.definite(1077);
    a.closing("front normal closing PostProcess", 0, 1);
}

void rearNormal(Assembly& a) {
    const RearCase& c = a.c;
    const bool group = groupPhoto(c);
    // Adds the group stages only where the caller allows it and the capture qualifies; the scene
    // name then also selects the group records, so both sections must exist under that name.
    auto scene = [&](const std::string& name, bool withGroup) {
        a.table("rear normal " + name);
        if (withGroup && group) a.groupPhoto("rear normal group records " + name);
    };
    // The first match decides, so the order is a priority: a request with EDOF, hybrid raw and
    // turbo HDR gets the Edof table. A burst takes no scene table, and its list is made of closing
    // stages alone.
    if (c.burst) {
    } else if (a.on(DIZ_ALGO_EDOF)) {
        scene("Edof", false);
    } else if (a.on(DIZ_ALGO_HYBRIDRAW)) {
        // Without face rectify the plain table is used, whatever rectify says. With it, rectify
        // picks HybridRawFrRectify and its absence HybridRawFr.
        scene(!a.on(DIZ_ALGO_FACE_RECTIFY) ? "HybridRaw" : a.on(DIZ_ALGO_RECTIFY) ? "HybridRawFrRectify" : "HybridRawFr", true);
    } else if (a.on(DIZ_ALGO_TURBO_HDR)) {
        const bool fr = a.on(DIZ_ALGO_FACE_RECTIFY);
        // The early variant needs face rectify, at most one capture in flight and no rectify.
        // Turbo HDR with face rectify and inFlight 2 falls to TurboHdrFr.
        scene(fr && c.inFlight <= 1 && !a.on(DIZ_ALGO_RECTIFY) ? "TurboHdrEarlyFr" : fr ? "TurboHdrFr" : "TurboHdr", false);
    } else if (a.on(DIZ_ALGO_MFNR)) {
        // Both MFNR tables share one set of group records, named Mfnr, which is why this branch
        // doesn't go through scene().
        a.table(a.on(DIZ_ALGO_FACE_RECTIFY) ? "rear normal MfnrFr" : "rear normal Mfnr");
        if (group) a.groupPhoto("rear normal group records Mfnr");
    } else if (c.frameNum != 1) {
        // Taken for any frame count other than 1, so 0 and 5 both land here. The serial list is
        // final: returning now skips the closing stages, the removals and the late waits, and
        // status stays 0.
        scene("Serial", false);
        return;
    } else {
        // The request must ask for face rectify and the capture must have a face; either alone
        // gives the Single table.
        scene(c.face && a.on(DIZ_ALGO_FACE_RECTIFY) ? "SingleFr" : "Single", false);
    }
    rearClosingStages(a);
    if (!c.burst) {
        // Face info is kept while any stage that needs a face is on, and also for a qualifying
        // group capture, even in a scene such as Single that adds no group stages.
        const bool face = a.on(DIZ_ALGO_FACE_RECTIFY) || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH) ||
                          a.on(DIZ_ALGO_FACE_RESTORE) || group;
        // Each row pairs the condition that keeps a set of stages with their names. Row order is
        // the removal order, which fixes the order of the expected error lines and whose result
        // ends up in status.
        const std::pair<bool, std::vector<const char*>> rows[] = {
            {a.on(DIZ_ALGO_PF_V1), {"pfV1Init", "pfV1Process", "pfV1Uninit"}},
            {a.on(DIZ_ALGO_FACEBEAUTY), {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
            {a.on(DIZ_ALGO_FACEBASE_RETOUCH), {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
            {a.on(DIZ_ALGO_FACE_RESTORE), {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
            {face, {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
            {a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH), {"fbHdrConvertProcessYUV2RGB"}},
            {a.on(DIZ_ALGO_PORTRAITREPAIR), {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
            {a.on(DIZ_ALGO_TEXT_ENHANCE), {"teInit", "teProcess", "teUninit"}},
            {a.on(DIZ_ALGO_AIMOON), {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
            {a.on(DIZ_ALGO_CFR), {"CfrInit", "cfrModule", "cfrUninit"}},
        };
        for (const auto& [kept, stages] : rows)
            if (!kept)
                for (const char* s : stages) a.remove(s);
    }
    // The waits go in after the removals above but before the mask refine is removed, so that last
    // removal works on a list whose final record may already name maskrefine. With hybrid raw,
    // filter and ultra HDR, maskrefine takes the first free slot and jpegrSrcCodec the next.
    if (a.on(DIZ_ALGO_TURBO_HDR) || a.on(DIZ_ALGO_HYBRIDRAW)) a.lastWaits("maskrefine");
    if (a.on(DIZ_ALGO_FILTER) && a.param("ultra_hdr_enable")) a.lastWaits("jpegrSrcCodec");
    a.removeMaskRefine();
}

// Front normal, mode 1.
void frontNormal(Assembly& a) {
    const RearCase& c = a.c;
    const bool group = groupPhoto(c);
    // MFNR comes first here and turbo HDR before hybrid raw, unlike the rear order. A burst still
    // takes its scene table, since nothing in this chain tests for it.
    if (a.on(DIZ_ALGO_MFNR)) {
        a.table("front normal Mfnr");
        if (group) a.groupPhoto("front normal group records Mfnr");
    } else if (a.on(DIZ_ALGO_TURBO_HDR)) {
        a.table("front normal TurboHdr");
    } else if (a.on(DIZ_ALGO_HYBRIDRAW)) {
        a.table("front normal HybridRaw");
        if (group) a.groupPhoto("front normal group records HybridRaw");
    } else if (c.frameNum == 1) {
        a.table("front normal Single");
    } else {
        a.table("front normal Serial");
        // Serial ends here as in the rear builder, with no closing stages and no removals.
        return;
    }
    frontClosingStages(a);
    // A burst keeps the face beauty stages even when the algorithm is off.
    if (!c.burst && !a.on(DIZ_ALGO_FACEBEAUTY)) {
        a.remove("faceBeautyInit");
        // The single-frame table names its process stage faceBeautyProcess; it goes in its place.
        a.remove(a.holds("faceBeauty") || !a.holds("faceBeautyProcess") ? "faceBeauty" : "faceBeautyProcess");
        a.remove("faceBeautyUninit");
    }
    // Unlike the face beauty group, this one has no exception for a burst: without a face
    // algorithm or a group photo the three stages go there too.
    if (!(a.on(DIZ_ALGO_FACE_RECTIFY) || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH)) &&
        !a.on(DIZ_ALGO_FACE_RESTORE) && !group)
        for (const char* s : {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}) a.remove(s);
    if (!a.on(DIZ_ALGO_FACEBEAUTY) && !c.burst && !a.on(DIZ_ALGO_FACEBASE_RETOUCH)) a.remove("fbHdrConvertProcessYUV2RGB");
    if (a.on(DIZ_ALGO_TURBO_HDR) || a.on(DIZ_ALGO_HYBRIDRAW)) a.lastWaits("maskrefine");
    if (a.on(DIZ_ALGO_FILTER) && a.param("ultra_hdr_enable")) a.lastWaits("jpegrSrcCodec");
    a.removeMaskRefine();
}

// Rear bokeh, mode 2 (turbo-bokeh support, bokeh support and bokeh parallel as the row sets them).
struct BokehSwitches {
    // Tells the assembly which scene to expect; for the builder, the row sets the field of the
    // same name in its RearCase. The other two switches reach the builder through the
    // configuration the test writes.
    bool turboBokeh = false;
    bool bokehSupport = false;
    bool parallel = false;
};

// The closing stages both bokeh modes add, as the rear bokeh builder writes them.
void bokehClosingStages(Assembly& a, bool uhdr) {
    const RearCase& c = a.c;
    // The filter has a single form here, stage 1021, with or without ultra HDR.
    if (a.on(DIZ_ALGO_RECTIFY) && c.burst) a.definite(1027);
    for (auto [type, sub] : {std::pair{DIZ_ALGO_FILTER, 1021}, {DIZ_ALGO_TILT_SHIFT, 1065}, {DIZ_ALGO_SINGLE_BOKEH, 1069},
                             {DIZ_ALGO_ROTATE_MIRROR, 1001}, {DIZ_ALGO_UPSCALE, 1002}})
        if (a.on(type)) a.definite(sub);
    if (a.on(DIZ_ALGO_HDR_TRANSFORM) && uhdr) a.closing("rear bokeh closing HdrTransform", 1, 1);
    // Needs hybrid raw as well as basic tone and ultra HDR. An MFNR capture with basic tone and
    // ultra HDR gets the HDR transform group, if asked for, but no basic tone.
    if (a.on(DIZ_ALGO_HYBRIDRAW) && a.on(DIZ_ALGO_BASIC_TONE) && uhdr) a.closing("rear bokeh closing BasicToneIpe");
    if (a.on(DIZ_ALGO_WATERMARK)) a.definite(1022);
    if (a.on(DIZ_ALGO_AICUT)) a.definite(1077);
    a.closing("rear bokeh closing PostProcess", 0, 1);
}

void rearBokeh(Assembly& a, const BokehSwitches& s) {
    const RearCase& c = a.c;
    const bool bokeh = a.on(DIZ_ALGO_BOKEH);
    const bool fr = a.on(DIZ_ALGO_FACE_RECTIFY);
    // Every other scene requires bokeh, so MFNR, hybrid raw and turbo HDR together without it stay
    // on Default.
    std::string scene = "Default";
    // First match wins. Bokeh with turbo HDR and feature type 26 gives Chdr when mainMenu is not 0
    // and TurboHdr when it is. Bokeh with MFNR gives StagedMfnr or StagedMfnrFr with bokeh support
    // and BasicMfnr without.
    if (s.turboBokeh && a.on(DIZ_ALGO_TURBO_HDR) && bokeh) scene = "TurboRaw";
    else if (s.bokehSupport && a.on(DIZ_ALGO_HYBRIDRAW) && bokeh) scene = fr ? "HybridRawFr" : "HybridRaw";
    else if (bokeh && c.featureType == 26 && c.mainMenu != 0) scene = "Chdr";
    else if (a.on(DIZ_ALGO_TURBO_HDR) && bokeh) scene = "TurboHdr";
    else if (s.bokehSupport && a.on(DIZ_ALGO_MFNR) && bokeh) scene = fr ? "StagedMfnrFr" : "StagedMfnr";
    else if (a.on(DIZ_ALGO_MFNR) && bokeh) scene = "BasicMfnr";
    a.table("rear bokeh " + scene);
    // Outside parallel mode one record of the scene is updated from the SerialNotify section,
    // whose first line is the one used. This happens before any closing stage is added, so the
    // update sees the scene's records alone.
    if (!s.parallel) a.base.updatePipeline(a.e.data(), a.e.count, recordOf(sections().at("rear bokeh SerialNotify")[0], c.frameNum));
    const bool uhdr = a.param("ultra_hdr_enable");
    bokehClosingStages(a, uhdr);
    // These waits go to fixed slots, so later ones replace earlier ones. With turbo HDR and hybrid
    // raw both on, slot 2 first gets maskrefine and then maskAfterBokeh. With turbo HDR and ultra
    // HDR but no hybrid raw, it ends as jpegrSrcCodec. The codec wait depends on ultra HDR alone
    // here, not on the filter.
    if (a.on(DIZ_ALGO_TURBO_HDR)) a.lastWaitsIn(2, "maskrefine");
    if (a.on(DIZ_ALGO_HYBRIDRAW)) {
        a.lastWaitsIn(2, "maskAfterBokeh");
        if (uhdr) a.lastWaitsIn(3, "jpegrSrcCodec");
    } else if (uhdr) {
        a.lastWaitsIn(2, "jpegrSrcCodec");
    }
    if (!(fr || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH) || a.on(DIZ_ALGO_FACE_RESTORE)))
        for (const char* st : {"faceinfoinit", "faceInfoModule"}) a.remove(st);
    // Goes without a note and without the burst exception of removeMaskRefine().
    if (!a.on(DIZ_ALGO_MASK_REFINE)) {
        // The stage is called maskrefine in the list, but the error line spells it maskRefine,
        // hence the second argument.
        a.remove("maskrefine", "maskRefine");
        a.remove("maskDvArido");
        a.remove("maskAfterBokeh");
    }
    if (!a.on(DIZ_ALGO_FACEBEAUTY)) {
        // Tables spell the init stage in two ways. The lower-case name is removed only if the list
        // has it and lacks the other; if it has neither, the removal is tried, and any error
        // reported, as faceBeautyInit.
        a.remove(!a.holds("faceBeautyInit") && a.holds("faceBeautyinit") ? "faceBeautyinit" : "faceBeautyInit");
        for (const char* st : {"faceBeautyWithoutMorph", "faceBeautyMorph", "faceBeauty", "faceBeautyunit"}) a.remove(st);
    }
    if (!a.on(DIZ_ALGO_FACEBASE_RETOUCH))
        for (const char* st : {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}) a.remove(st);
    // The conversions serve both face beauty and base retouch, so they go only when both are off.
    if (!a.on(DIZ_ALGO_FACEBEAUTY) && !a.on(DIZ_ALGO_FACEBASE_RETOUCH))
        for (const char* st : {"fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV"}) a.remove(st);
    // Last removal group: when it runs, the result for portraitrepairUninit is what status ends
    // with.
    if (!a.on(DIZ_ALGO_PORTRAITREPAIR))
        for (const char* st : {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}) a.remove(st);
}

// Front bokeh, mode 3: emptied stages keep their place and waits; the closing stages are the rear bokeh ones.
void frontBokeh(Assembly& a) {
    const RearCase& c = a.c;
    const bool portrait = a.on(DIZ_ALGO_SINGLE_PORTRAIT);
    const bool fr = a.on(DIZ_ALGO_FACE_RECTIFY);
    // Each of the other scenes requires the single portrait algorithm. MFNR with turbo HDR but no
    // portrait stays on Default, and a burst gets a scene table like any other capture.
    std::string scene = "Default";
    if (portrait && c.featureType == 26 && c.mainMenu != 0) scene = "Chdr";
    else if (a.on(DIZ_ALGO_TURBO_HDR) && portrait) scene = "TurboHdr";
    else if (a.on(DIZ_ALGO_HYBRIDRAW) && portrait) scene = fr ? "HybridRawFr" : "HybridRaw";
    else if (a.on(DIZ_ALGO_MFNR) && portrait) scene = fr ? "MfnrFr" : "Mfnr";
    a.table("front bokeh " + scene);
    const bool uhdr = a.param("ultra_hdr_enable");
    bokehClosingStages(a, uhdr);
    // Depends on ultra HDR alone, with or without a filter, and uses the first free slot instead
    // of a fixed one.
    if (uhdr) a.lastWaits("jpegrSrcCodec");
    // Unlike remove(), this calls removeAlgo, and its error line says "algo failed" where the
    // other says "pipeline failed". Both write the same status, so the last call of either kind
    // decides it.
    auto empty = [&](const char* name) {
        a.status = a.base.removeAlgo(name, 0, a.e.data(), a.e.count);
        if (a.status == -1) a.errors.push_back(std::string("remove ") + name + " algo failed !!!, ret: -1 ");
    };
    // Emptying and removing alternate in a set order; regrouping them would reorder the expected
    // error lines.
    if (!a.on(DIZ_ALGO_FACEBEAUTY)) {
        for (const char* st : {"faceBeautyinit", "faceBeautyproc", "makeup"}) empty(st);
        for (const char* st : {"faceBeautyWithoutMorph", "faceBeautyMorph", "faceBeauty"}) a.remove(st);
        empty("faceBeautyuninit");
        empty("getBaseFrame");
    }
    if (!a.on(DIZ_ALGO_FACEBEAUTY) && !a.on(DIZ_ALGO_FACEBASE_RETOUCH))
        for (const char* st : {"fbHdrConvertProcessYUV2RGB", "fbHdrConvertProcessRGB2YUV"}) a.remove(st);
    if (!(fr || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH) || a.on(DIZ_ALGO_FACE_RESTORE)))
        for (const char* st : {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}) empty(st);
}

// Master and panorama parallel, modes 33 and 34.
void master(Assembly& a) {
    const RearCase& c = a.c;
    const bool uhdr = a.param("ultra_hdr_enable");
    const bool hybridRaw = a.on(DIZ_ALGO_HYBRIDRAW);
    // Stays true only if a table was chosen. Otherwise the list remains empty and no closing stage
    // is added, but the removal groups at the end still run on it.
    bool scene = true;
    // Noted for hybrid raw alone, with the value in either state, so a hybrid raw capture without
    // ultra HDR expects "ultra_hdr_enable: 0".
    if (hybridRaw) a.notes.push_back(std::string("ultra_hdr_enable: ") + (uhdr ? "1" : "0"));
    if (hybridRaw) a.table(uhdr ? "master HybridRawUhdr" : "master HybridRaw");
    else if (a.on(DIZ_ALGO_MFNR)) a.table(uhdr ? "master MfnrUhdr" : "master Mfnr");
    else if (c.featureType == 1 && c.frameNum == 1 && c.capMode == 33) a.table(uhdr ? "master SingleUhdr" : "master Single");
    else scene = false;
    if (scene) {
        if (a.on(DIZ_ALGO_FILTER)) {
            if (uhdr) a.closing("rear normal closing FilterUltraHdr", 0, 0);
            else a.definite(1021);
        }
        if (a.on(DIZ_ALGO_ROTATE_MIRROR)) a.definite(1001);
        if (a.on(DIZ_ALGO_UPSCALE)) a.definite(1002);
        // Neither this group nor the HDR transform one is given a row, so their waits are those of
        // the table, whatever stage precedes them.
        if (a.on(DIZ_ALGO_BASIC_TONE) && uhdr) a.closing("master closing BasicToneVignette");
        if (a.on(DIZ_ALGO_HDR_TRANSFORM) && uhdr) a.closing("master closing HdrTransform");
        if (a.on(DIZ_ALGO_WATERMARK)) a.definite(1022);
        a.closing("rear normal closing PostProcess", 0, 1);
        ProcPipelineC& last = a.e.records[static_cast<size_t>(a.e.count - 1)];
        // Slot 2 is the first one used after PostProcess's own waits. With hybrid raw, maskrefine
        // takes 2 and the codec moves to 3; without it, the codec goes in 2.
        int slot = 2;
        if (hybridRaw) std::strcpy(last.dependency[slot++], "maskrefine");
        if (a.on(DIZ_ALGO_FILTER) && uhdr) std::strcpy(last.dependency[slot], "jpegrSrcCodec");
    }
    // Removes whole stages like remove(), but the expected error line has the "algo failed"
    // wording, so the two can't be swapped.
    auto group = [&](std::initializer_list<const char*> stages) {
        for (const char* st : stages) {
            a.status = a.base.removePipeline(st, a.e.data(), a.e.count);
            if (a.status == -1) a.errors.push_back(std::string("remove ") + st + " algo failed !!!, ret: -1 ");
        }
    };
    if (!a.on(DIZ_ALGO_RECTIFY)) group({"rectifyinit", "rectifyProc", "rectifyUninit"});
    if (!a.on(DIZ_ALGO_CFR)) group({"CfrInit", "cfrProc", "cfrUninit"});
}

// The close of both night builders: the late waits, then the mask refine.
void nightClose(Assembly& a) {
    // The waits come before the mask refine removal, in the same order as at the end of the normal
    // builders.
    if (a.on(DIZ_ALGO_TURBO_HDR) || a.on(DIZ_ALGO_HYBRIDRAW)) a.lastWaits("maskrefine");
    if (a.on(DIZ_ALGO_FILTER) && a.param("ultra_hdr_enable")) a.lastWaits("jpegrSrcCodec");
    a.removeMaskRefine();
}

// Rear night, mode 4: the rear normal closing stages.
void rearNight(Assembly& a) {
    const RearCase& c = a.c;
    const bool fr = a.on(DIZ_ALGO_FACE_RECTIFY);
    // Same priorities as rear normal, but with no EDOF scene and no group photo. A burst again
    // gets no scene table, only closing stages.
    if (c.burst) {
    } else if (a.on(DIZ_ALGO_HYBRIDRAW)) {
        a.table(fr && !a.on(DIZ_ALGO_RECTIFY) ? "rear night HybridRawFr1" : fr ? "rear night HybridRawFr2" : "rear night HybridRaw");
    } else if (a.on(DIZ_ALGO_TURBO_HDR)) {
        // Same three-way choice as rear normal: the Fr1 table needs face rectify, at most one
        // capture in flight and no rectify; with two in flight it is Fr2.
        a.table(fr && c.inFlight <= 1 && !a.on(DIZ_ALGO_RECTIFY) ? "rear night TurboHdrFr1"
                : fr                                              ? "rear night TurboHdrFr2"
                                                                  : "rear night TurboHdr");
    } else if (a.on(DIZ_ALGO_MFNR)) {
        a.table(fr ? "rear night MfnrFr" : "rear night Mfnr");
    } else if (c.frameNum == 1) {
        a.table(c.face && fr ? "rear night SingleFr" : "rear night Single");
    } else {
        a.table("rear night Serial");
        return;
    }
    rearClosingStages(a);
    if (!c.burst) {
        // A group capture doesn't keep the face info stages here, unlike in rear normal.
        const bool face = fr || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH) || a.on(DIZ_ALGO_FACE_RESTORE);
        const std::pair<bool, std::vector<const char*>> rows[] = {
            {a.on(DIZ_ALGO_FACEBEAUTY), {"faceBeautyInit", "faceBeauty", "faceBeautyUninit"}},
            {a.on(DIZ_ALGO_FACEBASE_RETOUCH), {"faceBaseRetouchInit", "faceBaseRetouchProcess", "faceBaseRetouchUninit"}},
            {a.on(DIZ_ALGO_FACE_RESTORE), {"facerestoreInit", "facerestorePreProcess", "facerestoreProcess", "facerestoreUninit"}},
            {face, {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}},
            {a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH), {"fbHdrConvertProcessYUV2RGB"}},
            {a.on(DIZ_ALGO_PORTRAITREPAIR), {"portraitrepairinit", "portraitrepair", "portraitrepairUninit"}},
            {a.on(DIZ_ALGO_TEXT_ENHANCE), {"teInit", "teProcess", "teUninit"}},
            {a.on(DIZ_ALGO_AIMOON), {"AIMoonInit", "AIMoonProcess", "AIMoonUninit"}},
            {a.on(DIZ_ALGO_CFR), {"CfrInit", "cfrModule", "cfrUninit"}},
        };
        for (const auto& [kept, stages] : rows) {
            if (kept) continue;
            for (const char* st : stages) {
                // The extra removal that can follow faceBeautyInit discards its result: neither
                // status nor the expected errors change, so both still reflect the faceBeautyInit
                // removal.
                a.remove(st);
                // The turbo-HDR pre-process of face beauty goes with its engine.
                if (std::string(st) == "faceBeautyInit" && a.holds("faceBeautyPreprocess"))
                    a.base.removePipeline("faceBeautyPreprocess", a.e.data(), a.e.count);
            }
        }
    }
    nightClose(a);
}

// Front night, mode 5: the front normal closing stages.
void frontNight(Assembly& a) {
    const RearCase& c = a.c;
    // Single remains only for a one-frame request without MFNR, turbo HDR or hybrid raw. With one
    // of those three the frame count doesn't matter: turbo HDR with 0 frames still uses the
    // TurboHdr table.
    std::string scene = "Single";
    if (a.on(DIZ_ALGO_MFNR)) scene = "Mfnr";
    else if (a.on(DIZ_ALGO_TURBO_HDR)) scene = "TurboHdr";
    else if (a.on(DIZ_ALGO_HYBRIDRAW)) scene = "HybridRaw";
    else if (c.frameNum != 1) scene = "Serial";
    a.table("front night " + scene);
    if (scene == "Serial") return;
    frontClosingStages(a);
    if (!c.burst && !a.on(DIZ_ALGO_FACEBEAUTY)) {
        a.remove("faceBeautyInit");
        // Tried only when the list holds the stage, and its result is dropped, so it adds no
        // expected error and leaves status alone.
        if (a.holds("faceBeautyPreprocess")) a.base.removePipeline("faceBeautyPreprocess", a.e.data(), a.e.count);
        // The Single table has faceBeautyProcess in this place, yet the error line names
        // faceBeauty for every scene. Front normal instead reports the name it removes.
        a.remove(scene == "Single" ? "faceBeautyProcess" : "faceBeauty", "faceBeauty");
        a.remove("faceBeautyUninit");
    }
    if (!(a.on(DIZ_ALGO_FACE_RECTIFY) || a.on(DIZ_ALGO_FACEBEAUTY) || a.on(DIZ_ALGO_FACEBASE_RETOUCH) || a.on(DIZ_ALGO_FACE_RESTORE)))
        for (const char* st : {"faceinfoinit", "faceInfoModule", "faceInfoUninit"}) a.remove(st);
    if (!a.on(DIZ_ALGO_FACEBEAUTY) && !c.burst && !a.on(DIZ_ALGO_FACEBASE_RETOUCH)) a.remove("fbHdrConvertProcessYUV2RGB");
    nightClose(a);
}

class Pipelines51327 : public ::testing::Test {
protected:
    // One decision object serves every test of the suite, so a test must not leave configuration
    // behind that changes the next one's result.
    static void SetUpTestSuite() { decision = projectDecision("51327"); }
    // 1.5 is the lowest non-zero version that groupPhoto() accepts, so cases with the group flag
    // can get their group stages.
    void SetUp() override { DIZJsonParser::setJsonFloats("com.tavro.diz.group.photo.version", {1.5f}); }
    void TearDown() override {
        // Covers keys set by single tests too, so a value written by the rear bokeh test doesn't
        // outlive it.
        for (const char* key : {"com.tavro.diz.group.photo.version", "com.tavro.diz.tavro.bokeh.support",
                                "com.tavro.camera.feature.capture_defer.algo.bokeh.parallel.support"})
            DIZJsonParser::removeJsonValue(key);
    }
    // The builder's list, count, status and removal errors against the assembly's.
    void expectAssembled(const RearCase& c, const Assembly& a, const std::string& at) {
        // The builder runs only now, after the assembly is complete; the two share nothing but the
        // case and the configuration. All checks are non-fatal, so one run reports every mismatch,
        // labelled with the row.
        auto r = runRear(*decision, c);
        EXPECT_EQ(r->count, a.e.count) << at;
        // Just the first a.e.count records are compared; an empty difference means the lists
        // agree.
        EXPECT_EQ(stageListDiff(std::vector<ProcPipelineC>(a.e.records.begin(), a.e.records.begin() + a.e.count), r->stages.data(),
                                r->count),
                  "")
            << at;
        std::vector<std::string> errors;
        for (const LogLine& l : r->lines)
            if (l.priority == ANDROID_LOG_ERROR && l.text.find(" failed !!!, ret: ") != std::string::npos)
                errors.push_back(l.text.substr(l.text.find("remove ")));
        EXPECT_EQ(errors, a.errors) << at;
        std::vector<std::string> notes;
        for (const std::string& b : bodiesAt(r->lines, "INFO"))
            if (isNote(b)) notes.push_back(b);
        EXPECT_EQ(notes, a.notes) << at;
        // The update error is expected exactly when the last removal failed. A failure followed by
        // a successful removal leaves its own error line but must not produce this one.
        EXPECT_EQ(r->logged("update pipeline error !", ANDROID_LOG_ERROR), a.status != 0) << at;
    }
    static DizCaptureDecision* decision;
    LogsOn logsOn;
};
DizCaptureDecision* Pipelines51327::decision = nullptr;

RearCase request51327(std::vector<AlgoType> algos, int mode, int frames = 1,
                      std::vector<std::pair<std::string, std::string>> params = {}) {
    RearCase c;
    c.algos = std::move(algos);
    c.capMode = mode;
    c.frameNum = frames;
    c.params = std::move(params);
    return c;
}
// Works on a copy and returns it, so a row can adjust fields that request51327() doesn't take. A
// lambda passed here must capture nothing, since it has to convert to a plain function pointer.
RearCase edit(RearCase c, void (*f)(RearCase&)) {
    f(c);
    return c;
}

constexpr AlgoType HR = DIZ_ALGO_HYBRIDRAW, TH = DIZ_ALGO_TURBO_HDR, MF = DIZ_ALGO_MFNR, FR = DIZ_ALGO_FACE_RECTIFY,
                   RE = DIZ_ALGO_RECTIFY, FB = DIZ_ALGO_FACEBEAUTY, FBR = DIZ_ALGO_FACEBASE_RETOUCH, FRS = DIZ_ALGO_FACE_RESTORE,
                   FI = DIZ_ALGO_FILTER, UP = DIZ_ALGO_UPSCALE, HT = DIZ_ALGO_HDR_TRANSFORM, BT = DIZ_ALGO_BASIC_TONE,
                   WM = DIZ_ALGO_WATERMARK, MR = DIZ_ALGO_MASK_REFINE, BK = DIZ_ALGO_BOKEH;
const std::vector<std::pair<std::string, std::string>> kUhdr = {{"ultra_hdr_enable", "1"}};

// The lines of the removal groups, in the builders' orders, when no optional algorithm is on.
TEST_F(Pipelines51327, RemovalGroupLines) {
    const struct {
        const char* what;
        RearCase c;
        Names lines;
    } rows[] = {
        {"rear normal", request51327({HR}, 0),
         {"remove pf_v1", "remove faceBeauty", "remove facebaseretouch", "remove facerestore", "remove faceinfo",
          "remove fbHdrConvertProcessYUV2RGB", "remove portraitrepair", "remove textenhance", "remove aimoon", "remove cfr",
          "remove maskrefine"}},
        {"rear night", request51327({HR}, 4),
         {"remove faceBeauty", "remove facebaseretouch", "remove facerestore", "remove faceinfo",
          "remove fbHdrConvertProcessYUV2RGB", "remove portraitrepair", "remove textenhance", "remove aimoon", "remove cfr",
          "remove maskrefine"}},
        {"master", request51327({HR}, 33), {"remove rectify", "remove cfr"}},
        {"rear bokeh", request51327({BK, HR}, 2),
         {"remove faceinfo", "remove maskRefine", "remove faceBeauty", "remove facebaseretouch", "remove fbHdrConvertProcess",
          "remove portraitrepair"}},
    };
    for (const auto& row : rows) {
        auto r = runRear(*decision, row.c);
        Names lines;
        // "remove " is 7 characters long, so a search for a space from position 7 keeps
        // single-word lines like "remove faceinfo" and drops longer messages.
        for (const std::string& b : bodiesAt(r->lines, "INFO"))
            if (b.rfind("remove ", 0) == 0 && b.find(' ', 7) == std::string::npos) lines.push_back(b);
        EXPECT_EQ(lines, row.lines) << row.what;
    }
}

TEST_F(Pipelines51327, RearNormalCaptures) {
    // Failures name the row by its index from 0. The last row is a burst: it has no scene, yet its
    // final record still waits for maskrefine because hybrid raw is on.
    const RearCase cases[] = {
        request51327({HR, FR, RE, DIZ_ALGO_CFR, FB}, 0),
        edit(request51327({HR, FR, FI, WM}, 0, 1, kUhdr), [](RearCase& c) { c.group = true; }),
        request51327({HR, MR, DIZ_ALGO_AIMOON, DIZ_ALGO_TEXT_ENHANCE}, 28),
        request51327({TH, FR, BT, FI, HT, UP}, 0, 3, kUhdr),
        edit(request51327({TH, FR}, 0, 3), [](RearCase& c) { c.inFlight = 2; }),
        request51327({TH, DIZ_ALGO_PF_V1, FRS, DIZ_ALGO_PORTRAITREPAIR}, 0),
        edit(request51327({MF, FR, FBR}, 0, 4), [](RearCase& c) { c.group = true; }),
        request51327({MF, BT, HT}, 28, 4, kUhdr),
        request51327({DIZ_ALGO_EDOF, HR, TH}, 0),
        request51327({}, 0, 5),
        request51327({}, 0, 0),  // frame count 0: serial too
        request51327({FI, HT, WM, DIZ_ALGO_AICUT, BT}, 0),  // no ultra HDR: the single filter stage only
        edit(request51327({FR, DIZ_ALGO_TILT_SHIFT, DIZ_ALGO_ROTATE_MIRROR, DIZ_ALGO_AICUT}, 0), [](RearCase& c) { c.face = true; }),
        edit(request51327({}, 0), [](RearCase& c) { c.group = true; }),
        edit(request51327({RE, FI, HR, BT}, 0, 1, kUhdr), [](RearCase& c) { c.burst = true; }),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Assembly a(cases[i]);
        rearNormal(a);
        expectAssembled(cases[i], a, "rear normal row " + std::to_string(i));
    }
}

TEST_F(Pipelines51327, FrontNormalCaptures) {
    // The first two-frame row ends as Serial, so its basic tone request has no effect. The
    // one-frame row with basic tone and upscale gets the plain tone group, and the MFNR row with
    // the same two gets the Ipe one.
    const RearCase cases[] = {
        edit(request51327({MF, FB}, 1, 4), [](RearCase& c) { c.group = true; }),
        request51327({MF, BT, UP, FI}, 1, 4, kUhdr),
        request51327({TH, FR, HT, WM}, 1, 3, kUhdr),
        edit(request51327({HR, FBR, BT}, 1, 1, kUhdr), [](RearCase& c) { c.group = true; }),
        request51327({HR, MR}, 1),
        request51327({BT, UP}, 1, 1, kUhdr),
        request51327({FRS}, 1),
        request51327({}, 1),
        request51327({BT}, 1, 2, kUhdr),
        request51327({HT, WM, DIZ_ALGO_AICUT}, 1),  // no ultra HDR: no HDR transform; watermark before AI cut
        edit(request51327({RE, FI}, 1), [](RearCase& c) { c.burst = true; }),
        request51327({RE, FI}, 1),  // rectify without a burst: no closing rectify stage
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Assembly a(cases[i]);
        frontNormal(a);
        expectAssembled(cases[i], a, "front normal row " + std::to_string(i));
    }
}

TEST_F(Pipelines51327, RearBokehCaptures) {
    struct Row {
        RearCase c;
        BokehSwitches s;
    };
    const Row rows[] = {
        {edit(request51327({BK, TH, FB}, 2), [](RearCase& c) { c.turboBokeh = true; }), {true}},
        {request51327({BK, HR, FR, HT, BT, UP}, 2, 1, kUhdr), {false, true}},
        {request51327({BK, HR, MR, FBR}, 2), {false, true, true}},
        {edit(request51327({BK, TH}, 2), [](RearCase& c) { c.featureType = 26; }), {}},
        {edit(request51327({BK, TH}, 2), [](RearCase& c) {
             c.featureType = 26;
             c.mainMenu = 0;
         }),
         {}},
        {request51327({BK, TH, MR, DIZ_ALGO_PORTRAITREPAIR}, 2, 1, kUhdr), {}},
        {request51327({BK, MF, FR, FI, WM}, 2, 4, kUhdr), {false, true}},
        {request51327({BK, MF, FRS}, 2, 4), {false, true}},
        {request51327({BK, MF}, 2, 4), {}},
        {request51327({MF, HR, TH}, 2), {true, true}},
        {edit(request51327({BK, RE, FB, FBR}, 2), [](RearCase& c) { c.burst = true; }), {}},
        {request51327({BK, MF, BT, HT}, 2, 4, kUhdr), {}},  // basic tone without hybrid raw: no basic tone stages
        {request51327({BK, HT, RE, WM, DIZ_ALGO_AICUT}, 2), {}},  // no burst, no ultra HDR
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        // Written only for rows that want support and removed at the end of each pass, so it can't
        // carry over to the next row. The parallel key is rewritten on every pass and needs no
        // removal until TearDown.
        if (row.s.bokehSupport) DIZJsonParser::setJsonInts("com.tavro.diz.tavro.bokeh.support", {1});
        DIZJsonParser::setJsonValue("com.tavro.camera.feature.capture_defer.algo.bokeh.parallel.support", row.s.parallel ? "true" : "false");
        Assembly a(row.c);
        rearBokeh(a, row.s);
        expectAssembled(row.c, a, "rear bokeh row " + std::to_string(i));
        DIZJsonParser::removeJsonValue("com.tavro.diz.tavro.bokeh.support");
    }
}

TEST_F(Pipelines51327, FrontBokehCaptures) {
    constexpr AlgoType SP = DIZ_ALGO_SINGLE_PORTRAIT;
    const RearCase cases[] = {
        edit(request51327({SP, FB}, 3), [](RearCase& c) { c.featureType = 26; }),
        request51327({SP, TH, FRS}, 3, 3, kUhdr),
        request51327({SP, HR, FR, BT, HT, UP}, 3, 1, kUhdr),
        request51327({SP, HR, FBR}, 3),
        request51327({SP, MF, FR, WM}, 3, 4),
        request51327({SP, MF}, 3, 4),
        request51327({SP, FI}, 3, 1, kUhdr),
        request51327({SP, MF, BT, HT}, 3, 4, kUhdr),
        request51327({SP, HT, RE, WM, DIZ_ALGO_AICUT}, 3),
        edit(request51327({MF, TH, RE}, 3), [](RearCase& c) { c.burst = true; }),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Assembly a(cases[i]);
        frontBokeh(a);
        expectAssembled(cases[i], a, "front bokeh row " + std::to_string(i));
    }
}

TEST_F(Pipelines51327, MasterCaptures) {
    auto feature1 = [](RearCase& c) { c.featureType = 1; };
    // The last two feature-1 rows differ in mode: 33 with a filter gets the Single table, 34 gets
    // no scene and runs both removal groups on an empty list. The final row keeps both groups, so
    // nothing is removed and status stays 0.
    const RearCase cases[] = {
        request51327({HR, FI, BT, HT, UP, RE, DIZ_ALGO_CFR}, 33, 1, kUhdr),
        request51327({HR, WM, DIZ_ALGO_ROTATE_MIRROR}, 34),
        request51327({MF, BT, HT, FI}, 33, 4, kUhdr),
        request51327({MF, RE}, 34, 4),
        edit(request51327({BT, UP, DIZ_ALGO_CFR}, 33, 1, kUhdr), feature1),
        edit(request51327({FI}, 33), feature1),
        edit(request51327({}, 34), feature1),
        request51327({RE, DIZ_ALGO_CFR}, 33),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        Assembly a(cases[i]);
        master(a);
        expectAssembled(cases[i], a, "master row " + std::to_string(i));
    }
}

TEST_F(Pipelines51327, NightCaptures) {
    // The two face rectify rows without a scene algorithm differ in the face flag: with a face the
    // table is SingleFr, without one Single.
    const RearCase rear[] = {
        request51327({HR, FR, FB, DIZ_ALGO_CFR}, 4),
        request51327({HR, FR, RE, FI, BT, HT}, 4, 1, kUhdr),
        request51327({HR, MR, DIZ_ALGO_AIMOON}, 4),
        request51327({TH, FR, DIZ_ALGO_TEXT_ENHANCE}, 4, 3),
        edit(request51327({TH, FR, FBR}, 4, 3), [](RearCase& c) { c.inFlight = 2; }),
        request51327({TH, FI, WM}, 4, 3, kUhdr),
        request51327({MF, FR, DIZ_ALGO_PORTRAITREPAIR, FRS}, 4, 4),
        request51327({MF}, 4, 4),
        edit(request51327({FR, DIZ_ALGO_TILT_SHIFT}, 4), [](RearCase& c) { c.face = true; }),
        request51327({FR}, 4),
        request51327({}, 4, 6),
        edit(request51327({RE, HR}, 4), [](RearCase& c) { c.burst = true; }),
    };
    for (size_t i = 0; i < std::size(rear); ++i) {
        Assembly a(rear[i]);
        rearNight(a);
        expectAssembled(rear[i], a, "rear night row " + std::to_string(i));
    }
    // The burst row shows the contrast with the rear builder: it keeps its TurboHdr table and adds
    // the closing rectify stage, where a rear burst has closing stages only.
    const RearCase front[] = {
        request51327({MF, BT, FI, UP}, 5, 4, kUhdr),
        request51327({TH, FB}, 5, 3),
        request51327({TH, FR}, 5, 3, kUhdr),
        request51327({HR, BT, HT, MR}, 5, 1, kUhdr),
        request51327({FRS, BT}, 5, 1, kUhdr),
        request51327({}, 5),
        request51327({FI}, 5, 2),
        edit(request51327({RE, TH}, 5, 3), [](RearCase& c) { c.burst = true; }),
        request51327({TH, BT}, 5, 0, kUhdr),  // no frame: no basic tone, whose plain group is for one frame
    };
    for (size_t i = 0; i < std::size(front); ++i) {
        Assembly a(front[i]);
        frontNight(a);
        expectAssembled(front[i], a, "front night row " + std::to_string(i));
    }
}

}  // namespace
