/*
 * Feeds one prepared preview frame to a decision again and again and counts the strings too long
 * for the inline buffer. The constructor writes the configuration, lets TreeRig read it, builds
 * the metadata once, runs init and points the input record at the counting holder. Each run hands
 * the same frame to the decision and counts long strings in the result, while the holder counts
 * keys as they are asked for. Both counts grow until resetCounts.
 */
#include "TreeFrameRig.h"

#include <fstream>
#include <vector>

#include "DIZJsonParser.h"
#include "TreeConfigGen.h"

namespace {

// An empty string's capacity is the size of the library's inline buffer.
const size_t kRigInline = std::string().capacity();

const std::vector<AlgoType> kRigAlgos = {DIZ_ALGO_HDR,       DIZ_ALGO_MFNR,    DIZ_ALGO_MERGE_HDR, DIZ_ALGO_SUPERNIGHT,
                                      DIZ_ALGO_TURBO_HDR, DIZ_ALGO_AINR,    DIZ_ALGO_FUSION,    DIZ_ALGO_RECTIFY,
                                      DIZ_ALGO_WATERMARK, DIZ_ALGO_UPSCALE, DIZ_ALGO_ROTATE_MIRROR};

// Scope 40 first exceeds a generated threshold at node 14, where it is 80 - 42 = 38, so the rear
// chain must be longer than that for the frame to stop midway.
FrameMeta rigScene() {
    FrameMeta m = defaultScene();
    m.i32("com.qti.stats_control.hdr_detected", {1})
        .f32("com.qti.stats_control.hdr_EV_Minus", {-18.0f})
        .tag(ANDROID_SENSOR_SENSITIVITY, {800})
        .text("com.tavro.diz.result.data", "ASD_scene_icon;a;1;ASD_hdr_scope;b;40;ASD_hdr_scene;c;1;");
    return m;
}

// What a host sends with a preview frame beside the scene, for the project decisions' variables:
// the master pipeline of the wide camera, no zoom in progress.
FrameMeta projectScene() {
    FrameMeta m = rigScene();
    m.i32("com.tavro.diz.sat.preview.master.pipeline", {1}).i32("com.tavro.zoom.state", {0});
    return m;
}

}  // namespace

const char* const kSensorModeLines[] = {"turboRawNightLimiter: ", "curSensorMode: ", nullptr};

std::string CountingHolder::getValue(std::string key) const {
    // The key is counted before std::move, which may leave it empty.
    count(key, 2);
    return DIZParamsHolder::getValue(std::move(key));
}
void CountingHolder::setValue(std::string key, std::string value) {
    count(key, 1);
    DIZParamsHolder::setValue(std::move(key), std::move(value));
}
bool CountingHolder::hasValue(std::string key) const {
    count(key, 1);
    return DIZParamsHolder::hasValue(std::move(key));
}
void CountingHolder::removeValue(std::string key) {
    count(key, 1);
    DIZParamsHolder::removeValue(std::move(key));
}
void CountingHolder::count(const std::string& key, long n) const {
    // The const overrides must count as well, hence the cast; the holder object itself must not be
    // const.
    if (key.size() > kRigInline) const_cast<CountingHolder*>(this)->copies += n;
}

std::vector<std::string> projectVariables(const std::string& project) {
    struct Row {
        const char* code;
        const char* name;
    };
    static const Row kRows[] = {
#define DIZ_PREVIEW_VAR(c, v, f) {#c, v},
#include "../../decision/QCOM/SM8750/common/DizPreviewProjectVars.def"
#undef DIZ_PREVIEW_VAR
    };
    std::vector<std::string> names;
    for (const Row& r : kRows)
        if (project == r.code) names.push_back(r.name);
    return names;
}

std::string writeTreeConfig(const std::string& dir, int nodes, const std::string& project) {
    const std::string path =
        dir + "/tree_" + std::to_string(nodes) + (project == "Tree" ? "" : "_" + project) + ".json";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. The directory must exist already.
    std::ofstream(path) << makeTreeConfig(nodes, projectVariables(project));
    return path;
}

TreeFrameRig::TreeFrameRig(const std::string& dir, int nodes, const char* project)
    : rig(treeFixture("params_realistic.json"), writeTreeConfig(dir, nodes, project), project),
      meta((std::string(project) == "Tree" ? rigScene() : projectScene()).build()) {
    DIZJsonParser::clearJsonValues();
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, kRigAlgos);
    // This call is counted too when the key's 16 characters exceed the inline buffer, so reset the
    // counts before measuring frames.
    holder.setValue("watermark_enable", "1");
    rig.input.mParamsHolder = &holder;
    // The shift needs a 64-bit operand: 12 << 30 does not fit a 32-bit int.
    rig.input.mTotalMemory = 12LL << 30;
    if (std::string(project) != "Tree") {
        rig.input.mZoomRatio = 1.0f;
        rig.input.mPhysicCameraId = 0;
    }
}

TreeFrameRig::~TreeFrameRig() { free_camera_metadata(meta); }

void TreeFrameRig::run() {
    // clear keeps the vector's capacity, so repeated frames reuse its storage.
    rig.result.resultVector.clear();
    rig.decision->handlerPreviewMetaArrived(rig.result, meta, rig.input);
    for (const params_key_value_t& kv : rig.result.resultVector)
        resultCopies += (kv.key.size() > kRigInline) + (kv.value.size() > kRigInline);
    // Algorithm names come from the host by value and are kept in the record's lists.
    for (const auto* list : {&rig.result.mDizAlgoFlag, &rig.result.mDizBurstAlgoFlag})
        for (const std::string& name : *list) resultCopies += name.size() > kRigInline;
}
