// remapInputImages of 51203 and 51327: the master camera's EV list over the input slots, the
// feature type corrected to the camera's sensor mode, the EV adjustment and the bokeh
// operation mode.
#include <gtest/gtest.h>

#include <cstdio>

#include <system/camera_metadata.h>

#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "LogCapture.h"
#include "LogMasks.h"
#include "ProjectRig.h"

namespace {

using Tree = DizPreviewDecisionTree;

// One input frame of a test request. The constructor of RemapRequest spreads it over three places:
// role and frameId go into the input buffer entry, psl into the holder's frame list, and ev into
// the metadata frame.
struct Slot {
    int role;
    int64_t frameId;
    bool psl;
    int ev;  // exposure compensation; -100: absent
};

// A capture request over input slots, its metadata frame carrying a sensor-mode list.
class RemapRequest {
public:
    // A negative frameNum means "as many frames as slots", so a test can pass 0 or a count above
    // the slots on purpose. A negative zoom leaves the zoom entry out, and an empty sensorModes
    // leaves the list out.
    RemapRequest(std::vector<AlgoType> algos, int mode, const std::vector<Slot>& slots,
                 const std::vector<int32_t>& sensorModes, int physicalId = 0, int frameNum = -1, float zoom = -1.0f) {
        request.enabledAlgoList = std::move(algos);
        request.capMode = static_cast<android::DIZCapMode>(mode);
        request.physicCameraId = physicalId;
        request.frameNum = frameNum >= 0 ? frameNum : static_cast<int>(slots.size());
        std::string psl = "[";
        // The request has room for 24 slots, so further entries of the vector are dropped here.
        // frameNum is not cut with them and can exceed 24.
        for (size_t i = 0; i < slots.size() && i < 24; ++i) {
            request.dizInputBuff[i].role = slots[i].role;
            request.dizInputBuff[i].frameId = slots[i].frameId;
            FrameMeta m;
            // An EV of 0 is still written as a tag; only -100 gives a frame without one. The two
            // must stay apart, because a missing tag is expected to log an error line.
            if (slots[i].ev != -100) m.tag(ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION, {slots[i].ev});
            if (i == 0 && zoom >= 0.0f) m.tagF(ANDROID_CONTROL_ZOOM_RATIO, zoom);
            // Zoom and sensor modes are put into the first slot's frame alone, so a test about
            // either needs at least one slot.
            if (i == 0 && !sensorModes.empty()) withList(m, sensorModes);
            // mMetas owns the built frame and the request only borrows the pointer. The destructor
            // frees through mMetas, so each frame is freed once.
            mMetas.push_back(m.build());
            request.logicMeta[i] = mMetas.back();
            psl += (i ? ", " : "") + std::string(slots[i].psl ? "1" : "0");
        }
        // The flags become one bracketed text in slot order: PSL, PSL, ZSL gives "[1, 1, 0]", and
        // no slots gives "[]".
        holder.setValue(android::kPslFramesKey, psl + "]");
        android::DIZVendorTags::fillVendorTagMap(mTags);
        // The request points at mTags and holder inside this same object. A copied or moved
        // RemapRequest would still point into its source, so build it in place and pass &q.request
        // around.
        request.vendorTagMap = &mTags;
        request.pParamsHolder = &holder;
    }
    // The pointers in the request are cleared before the frames are freed and before the members
    // are destroyed, so the request's own destruction finds no pointer to freed metadata, to
    // holder or to mTags.
    ~RemapRequest() {
        for (int i = 0; i < 24; ++i) request.logicMeta[i] = nullptr;
        for (camera_metadata* m : mMetas) free_camera_metadata(m);
        request.pParamsHolder = nullptr;
        request.vendorTagMap = nullptr;
    }
    // The list is read back as all 24 entries. The buffer starts at zero, so entries that are not
    // stored compare equal to the padding of evs().
    std::vector<int> evList() {
        int list[24] = {};
        holder.getArray<int>("input_ev_list:", list, 24);
        return {list, list + 24};
    }

    android::DIZParamsHolder holder;
    android::AlgoProcessData request;

private:
    // Two, four and eight entries are the supported lengths. Another length falls to the last
    // branch, where at() throws below four entries and a longer list is cut to its first four.
    static void withList(FrameMeta& m, const std::vector<int32_t>& modes) {
        const char* tag = "com.tavro.sensor.mode.list.result";
        if (modes.size() == 2)
            m.i32(tag, {modes[0], modes[1]});
        else if (modes.size() == 8)
            m.i32(tag, {modes[0], modes[1], modes[2], modes[3], modes[4], modes[5], modes[6], modes[7]});
        else
            m.i32(tag, {modes.at(0), modes.at(1), modes.at(2), modes.at(3)});
    }
    std::vector<camera_metadata*> mMetas;
    android::DIZVendorTagMap mTags;
};

std::vector<int> evs(std::initializer_list<int> head) {
    // Expected lists are padded with zeros to the 24 entries that evList() returns. A comparison
    // therefore also checks that nothing was stored after the named values.
    std::vector<int> v(head);
    v.resize(24, 0);
    return v;
}

// The feature type remapInputImages leaves for a hybrid-raw capture whose physical camera 2 ran
// in sensorMode.
// The info lines of the feature-type corrections a call logged.
std::vector<std::string> mismatchLines(const std::vector<LogLine>& lines) {
    std::vector<std::string> out;
    for (const LogLine& l : lines) {
        const size_t at = l.text.find("()  FeatureType mismatch!");
        // The search text starts with "()" and two spaces. Skipping those 4 characters drops the
        // logged function name before them and makes the result start at "FeatureType", as
        // linesOf() builds it.
        if (l.priority == ANDROID_LOG_INFO && at != std::string::npos) out.push_back(l.text.substr(at + 4));
    }
    return out;
}

std::vector<std::string> linesOf(const char* line) {
    // A row without text expects an empty vector, so comparing it with mismatchLines() also checks
    // that no correction was logged. The pointer is dereferenced and must not be null.
    return *line == '\0' ? std::vector<std::string>{} : std::vector<std::string>{std::string("FeatureType mismatch! ") + line};
}

// The feature type after the correction, and the correction's lines.
int remappedType(ProjectRig& r, int featureType, int sensorMode, bool turboHdr, std::vector<std::string>* lines = nullptr) {
    // Hybrid raw stays first in the list, and turbo HDR is only appended. The flag thus changes
    // whether turbo HDR is enabled, not which algorithm comes first.
    std::vector<AlgoType> algos = {DIZ_ALGO_HYBRIDRAW};
    if (turboHdr) algos.push_back(DIZ_ALGO_TURBO_HDR);
    // Physical camera 2 has to read entry 2. The 9s around it are fillers: a lookup with a wrong
    // index would see 9 instead of the row's sensor mode.
    RemapRequest q(algos, 0, {{0, 1, false, 0}}, {9, 9, sensorMode, 9}, 2);
    q.holder.setValue("capture_feature_type", std::to_string(featureType));
    LogMasksOn masks;
    LogCapture cap;
    r.rig.decision->remapInputImages(&q.request);
    if (lines != nullptr) *lines = mismatchLines(cap.take());
    // The correction writes its result back under the same key it read, so the holder is where the
    // outcome shows. Without the key this returns 0.
    return q.holder.get<int>("capture_feature_type", 0);
}

// Both calls are static and clear state that would outlive one test. Values are cleared before the
// test and the decision tree's process state after it, so the tests do not depend on their order.
class ProjectRemap : public ::testing::Test {
protected:
    void SetUp() override { DIZJsonParser::clearJsonValues(); }
    void TearDown() override { Tree::resetProcessState(); }
};

// Trace of the slots: id 10 gives -6, the second id 10 and the role 2 frame give no entry, id 12
// is ZSL and gives 0, id 13 gives 30, and id 14 has no EV tag and gives 0. The list is {-6, 0, 30,
// 0}.
TEST_F(ProjectRemap, EvListOfTheMasterFrames) {
    // Role 0 frames; a repeated frame id and another role are skipped; ZSL frames give 0.
    const std::vector<Slot> slots = {{0, 10, true, -6}, {0, 10, true, 12}, {2, 11, true, 3}, {0, 12, false, 9},
                                     {0, 13, true, 30}, {0, 14, true, -100}};
    struct Case {
        std::vector<AlgoType> algos;
        int mode;
        std::map<std::string, std::string> params;
        bool built[2];             // 51203, 51327
        std::vector<int> list[2];  // 51327's PSL values pass the EV adjustment: 30 -> 24
    };
    // The first algorithm decides: hybrid raw followed by MFNR builds a list, MFNR followed by
    // turbo HDR does not, nor does an empty list. Mode 34 and capture scene 43 stop the build in
    // 51327 alone.
    const Case cases[] = {
        {{DIZ_ALGO_TURBO_HDR}, 0, {}, {true, true}, {evs({-6, 0, 30, 0}), evs({-6, 0, 24, 0})}},
        {{DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_MFNR}, 0, {}, {true, true}, {evs({-6, 0, 30, 0}), evs({-6, 0, 24, 0})}},
        {{DIZ_ALGO_MFNR, DIZ_ALGO_TURBO_HDR}, 0, {}, {false, false}, {evs({}), evs({})}},
        {{}, 0, {}, {false, false}, {evs({}), evs({})}},
        {{DIZ_ALGO_TURBO_HDR}, 34, {}, {true, false}, {evs({-6, 0, 30, 0}), evs({})}},
        {{DIZ_ALGO_TURBO_HDR}, 0, {{"capture_scene", "43"}}, {true, false}, {evs({-6, 0, 30, 0}), evs({})}},
    };
    const char* codes[] = {"51203", "51327"};
    for (int p = 0; p < 2; ++p) {
        ProjectRig r(codes[p]);
        r.init(0);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            // Each row gets a new request, because the flag that marks a built list is kept in the
            // holder. The rig is shared by all rows of a project.
            RemapRequest q(c.algos, c.mode, slots, {});
            for (const auto& kv : c.params) q.holder.setValue(kv.first, kv.second);
            LogMasksOn masks;
            LogCapture cap;
            r.rig.decision->remapInputImages(&q.request);
            const std::vector<LogLine> lines = cap.take();
            const std::string at = std::string(codes[p]) + " row " + std::to_string(i);
            EXPECT_EQ(q.holder.get<bool>("is_remap_input_evlist", false), c.built[p]) << at;
            EXPECT_EQ(q.evList(), c.list[p]) << at;
            // One line per master frame visited; PSL values before the adjustment.
            const size_t built = c.built[p] ? 1u : 0u;
            // Where no list is built the expected count is 0, so these checks also show that the
            // frames were not visited at all.
            EXPECT_EQ(linesAt(lines, "INFO", "isPsl: realEv: -6, frame_Id: 10"), built) << at;
            EXPECT_EQ(linesAt(lines, "INFO", "isZsl: Ev: 0, frame_Id: 12"), built) << at;
            EXPECT_EQ(linesAt(lines, "INFO", "isPsl: realEv: 30, frame_Id: 13"), built) << at;
            // The entry of id 14 is 0, just like the padding behind it. This error line is what
            // shows that the frame was visited and its tag found missing.
            EXPECT_EQ(linesAt(lines, "ERROR", "isPsl: ANDROID_CONTROL_AE_EXPOSURE_COMPENSATION is null"), built) << at;
            const std::string text = q.holder.getValue("input_ev_list:");
            const bool second = p == 1;
            // 51327 logs exactly one of two lines: this one after building a list, the next one
            // when it only ran the adjustment. Both must carry the text that is in the holder
            // after the call, so 24 and not 30. 51203 logs neither.
            EXPECT_EQ(linesAt(lines, "INFO", "evlist after remapInputImages in previewdecision: " + text), second && c.built[p] ? 1u : 0u)
                << at;
            EXPECT_EQ(linesAt(lines, "INFO", "evlist after adjust in previewdecision: " + text), second && !c.built[p] ? 1u : 0u)
                << at;
            // No sensor-mode list in these frames.
            EXPECT_EQ(linesAt(lines, "INFO", "metaAddr is nullptr !"), second ? 1u : 0u) << at;
        }
    }
}

// Master mode (33) with a single input frame gets no EV list in 51327; with two it does.
TEST_F(ProjectRemap, MasterModeSingleFrameKeepsItsList51327) {
    struct Case {
        std::vector<Slot> slots;
        bool built[2];  // 51203, 51327
    } cases[] = {
        {{{0, 7, true, 6}}, {true, false}},
        {{{0, 7, true, 6}, {0, 8, true, 12}}, {true, true}},
    };
    const char* codes[] = {"51203", "51327"};
    for (int p = 0; p < 2; ++p) {
        ProjectRig r(codes[p]);
        r.init(33);
        for (size_t i = 0; i < std::size(cases); ++i) {
            // No frameNum is given, so the frame count equals the number of slots. The two rows
            // thus differ in being single-frame and two-frame requests.
            RemapRequest q({DIZ_ALGO_HYBRIDRAW}, 33, cases[i].slots, {});
            r.rig.decision->remapInputImages(&q.request);
            EXPECT_EQ(q.holder.get<bool>("is_remap_input_evlist", false), cases[i].built[p]) << codes[p] << " row " << i;
        }
    }
}

TEST_F(ProjectRemap, NoRequestOrNoParametersIsLeftAlone) {
    for (const char* code : {"51203", "51327"}) {
        ProjectRig r(code);
        r.init(0);
        RemapRequest q({DIZ_ALGO_TURBO_HDR}, 0, {{0, 1, true, 6}}, {});
        // The holder itself stays alive; only the request loses its pointer to it. The null
        // request and the null parameters are two separate early exits, tried one after the other
        // below.
        q.request.pParamsHolder = nullptr;
        LogMasksOn masks;
        // The capture starts after the rig is set up, so lines from init() are not counted and an
        // empty result speaks for the two calls alone.
        LogCapture cap;
        r.rig.decision->remapInputImages(nullptr);
        r.rig.decision->remapInputImages(&q.request);
        EXPECT_TRUE(cap.take().empty()) << code;
    }
}

TEST_F(ProjectRemap, ListBuiltOncePerRequest) {
    for (const char* code : {"51203", "51327"}) {
        ProjectRig r(code);
        r.init(0);
        RemapRequest q({DIZ_ALGO_TURBO_HDR}, 0, {{0, 1, true, 6}}, {});
        r.rig.decision->remapInputImages(&q.request);
        // The slot's EV is 6, so a rebuild would bring 6 back. Finding 3 after the second call
        // shows that the stored list was kept.
        q.holder.setValue("input_ev_list:", "[3]");
        r.rig.decision->remapInputImages(&q.request);
        EXPECT_EQ(q.evList(), evs({3})) << code;
    }
}

// The visit stops at the input-frame count, and at the 24 slots the record holds.
TEST_F(ProjectRemap, AtMostTheTwentyFourSlots) {
    std::vector<Slot> slots;
    // The frame ids are all different, since a repeated id would be skipped and shorten the list.
    for (int i = 0; i < 24; ++i) slots.push_back({0, 100 + i, true, 1});
    // A frame count of 500 is cut to the 24 slots and a count of 2 stops after two entries. With 0
    // the list is all zeros.
    const std::pair<int, std::vector<int>> cases[] = {{500, std::vector<int>(24, 1)}, {2, evs({1, 1})}, {0, evs({})}};
    for (const char* code : {"51203", "51327"}) {
        ProjectRig r(code);
        r.init(0);
        for (const auto& c : cases) {
            RemapRequest q({DIZ_ALGO_TURBO_HDR}, 0, slots, {}, 0, c.first);
            r.rig.decision->remapInputImages(&q.request);
            EXPECT_EQ(q.evList(), c.second) << code << " frames " << c.first;
            // The flag is set even for 0 frames: it says that the build step ran, not that the
            // list has entries.
            EXPECT_TRUE(q.holder.get<bool>("is_remap_input_evlist", false)) << code << " frames " << c.first;
        }
    }
}

TEST_F(ProjectRemap, ExistingListAdjustedIn51327) {
    ProjectRig r("51327");
    r.init(0);
    // MFNR as first algorithm keeps the list from being built, so the call works on the values
    // stored below.
    RemapRequest q({DIZ_ALGO_MFNR}, 0, {{0, 1, false, 0}}, {});
    int list[24] = {0, 30, -30, 6};
    q.holder.setArray<int>("input_ev_list:", list, 24);
    r.rig.decision->remapInputImages(&q.request);
    // The adjustment works on both signs: 30 becomes 24 and -30 becomes -24, while 0 and 6 stay.
    // The built flag remains unset although the list was changed.
    EXPECT_EQ(q.evList(), evs({0, 24, -24, 6}));
    EXPECT_FALSE(q.holder.get<bool>("is_remap_input_evlist", false));
}

TEST_F(ProjectRemap, FeatureTypeToTheSensorMode51203) {
    struct Case {
        int featureType, sensorMode;
        bool turboHdr;
        int after;
        const char* line;  // after "FeatureType mismatch! ", "" none
    };
    // The result depends on the type, the sensor mode and, for type 62 in mode 0, on turbo HDR: 48
    // with it, unchanged without. Mode 3 turns 62 into 50 but leaves 50 and 73, and mode 7 leaves
    // 74. Unchanged rows must log nothing.
    const Case cases[] = {{49, 1, true, 49, ""},
                          {49, 0, true, 48, "force change IZOOM to Binning"},
                          {66, 4, true, 66, ""},
                          {66, 0, false, 50, "force change IZOOM 2exp to 2exp"},
                          {65, 5, true, 65, ""},
                          {65, 1, true, 48, "force change IZOOM QBC to Binning"},
                          {64, 2, true, 63, "force change IZOOM QBC to Binning"},
                          {50, 3, true, 50, ""},
                          {73, 3, true, 73, ""},
                          {62, 3, true, 50, "force change 2dol"},
                          {62, 7, true, 74, "force change izoom 2dol qbc"},
                          {74, 7, true, 74, ""},
                          {62, 0, true, 48, "force change to turboRaw Binning"},
                          {62, 0, false, 62, ""},
                          {75, 0, true, 75, ""},
                          {62, 2, true, 62, ""}};
    ProjectRig r("51203");
    r.init(0);
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(remappedType(r, c.featureType, c.sensorMode, c.turboHdr, &lines), c.after)
            << c.featureType << " mode " << c.sensorMode;
        // Whole vectors are compared, so a second correction in the same call would fail the row
        // even if the final type were right.
        EXPECT_EQ(lines, linesOf(c.line)) << c.featureType << " mode " << c.sensorMode;
    }
}

TEST_F(ProjectRemap, FeatureTypeRemappedAndOperationMode51327) {
    struct Case {
        AlgoType first;
        int mode, featureType, sensorMode;
        const char* raw;
        int operation;  // -1 absent
        int after;
        bool remapped, evMinusGamma;
        int operationAfter;  // -1 not written
        // The default lets rows that expect no correction line leave out the last field.
        const char* line = "";  // after "FeatureType mismatch! ", "" none
    };
    // For type 62 in sensor mode 5, 56 needs both capture mode 33 and a raw value of hq_raw or
    // jpg_max; if either is missing the result is 64. Type 64 in sensor mode 0 becomes 63 for
    // hybrid raw and stays for turbo HDR.
    const Case cases[] = {
        {DIZ_ALGO_HYBRIDRAW, 33, 62, 5, "hq_raw", -1, 56, true, false, -1, "force change IZOOM QBC: 56"},
        {DIZ_ALGO_HYBRIDRAW, 33, 62, 5, "jpg_max", -1, 56, true, false, -1, "force change IZOOM QBC: 56"},
        {DIZ_ALGO_HYBRIDRAW, 33, 62, 5, "none", -1, 64, true, false, -1, "force change IZOOM QBC: 64"},
        {DIZ_ALGO_HYBRIDRAW, 0, 62, 5, "hq_raw", -1, 64, true, false, -1, "force change IZOOM QBC: 64"},
        {DIZ_ALGO_HYBRIDRAW, 0, 64, 5, "", -1, 64, false, false, -1},
        {DIZ_ALGO_HYBRIDRAW, 0, 64, 0, "", -1, 63, true, false, -1, "force change IZOOM QBC to binning"},
        {DIZ_ALGO_HYBRIDRAW, 33, 56, 0, "", -1, 63, true, true, -1, "force change IZOOM QBC to binning"},
        {DIZ_ALGO_HYBRIDRAW, 0, 56, 6, "", -1, 63, true, false, -1, "force change IZOOM QBC to binning"},
        {DIZ_ALGO_HYBRIDRAW, 0, 78, 1, "", -1, 61, true, false, -1, "force change IZOOM QBC LBMF to 2exp"},
        {DIZ_ALGO_HYBRIDRAW, 0, 78, 7, "", -1, 78, false, false, -1},
        {DIZ_ALGO_HYBRIDRAW, 0, 62, 7, "", -1, 78, true, false, -1, "force change izoom 2dol qbc"},
        {DIZ_ALGO_HYBRIDRAW, 0, 79, 7, "", -1, 78, true, false, -1, "force change izoom 2dol qbc"},
        {DIZ_ALGO_TURBO_HDR, 0, 64, 0, "", -1, 64, false, false, -1},
        {DIZ_ALGO_TURBO_HDR, 2, 48, 5, "", -1, 48, false, false, 32816},
        {DIZ_ALGO_TURBO_HDR, 2, 48, 0, "", -1, 48, false, false, -1},
        {DIZ_ALGO_TURBO_HDR, 2, 48, 0, "", 32816, 48, false, false, 32816},
        // Sensor modes 1 and 7 also take the bokeh operation mode; 3 does not.
        {DIZ_ALGO_TURBO_HDR, 2, 48, 1, "", -1, 48, false, false, 32816},
        {DIZ_ALGO_TURBO_HDR, 2, 48, 7, "", -1, 48, false, false, 32816},
        {DIZ_ALGO_TURBO_HDR, 2, 48, 3, "", -1, 48, false, false, -1},
    };
    ProjectRig r("51327");
    // The rig is set up once with mode 0. A row's own mode reaches the call only through the
    // request.
    r.init(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Camera 0 reads entry 0, where the row's sensor mode stands. Two frames keep the mode 33
        // rows apart from the single-frame case tested above.
        RemapRequest q({c.first}, c.mode, {{0, 1, false, 0}, {0, 2, false, 0}}, {c.sensorMode, 0, 0, 0});
        q.holder.setValue("capture_feature_type", std::to_string(c.featureType));
        q.holder.setValue("raw_value", c.raw);
        // The key is written only when the row has a value, since an absent operation mode and a
        // stored one are expected to behave differently in sensor mode 0.
        if (c.operation >= 0) q.holder.setValue("operation_mode", std::to_string(c.operation));
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->remapInputImages(&q.request);
        const std::vector<LogLine> lines = cap.take();
        const std::string ft = std::to_string(c.featureType), sm = std::to_string(c.sensorMode);
        // The expected text is made from the row's input type, so this line must be logged before
        // the type is corrected.
        EXPECT_EQ(linesAt(lines, "INFO", "remapInputImages featureType: " + ft + ", physicCameraId: 0, curSensorMode : " + sm +
                                             ", list[" + sm + ", 0, 0, 0]"),
                  1u)
            << "row " << i;
        const bool qbc = c.first == DIZ_ALGO_HYBRIDRAW && c.sensorMode == 5 && c.remapped;
        EXPECT_EQ(linesAt(lines, "INFO", "FeatureType mismatch! force change IZOOM QBC: " + std::to_string(c.after)), qbc ? 1u : 0u)
            << "row " << i;
        EXPECT_EQ(mismatchLines(lines), linesOf(c.line)) << "row " << i;
        // The line is also expected for the row that already holds 32816 in sensor mode 0: the
        // value does not change, yet the remap runs.
        EXPECT_EQ(linesAt(lines, "INFO", "operationMode remapped !"), c.operationAfter == 32816 ? 1u : 0u) << "row " << i;
        EXPECT_EQ(q.holder.get<int>("capture_feature_type", 0), c.after) << "row " << i;
        EXPECT_EQ(q.holder.get<bool>("capture_feature_remapped", false), c.remapped) << "row " << i;
        EXPECT_EQ(q.holder.get<bool>("capture_use_evminusgamma", false), c.evMinusGamma) << "row " << i;
        // get() returns -1 for a missing key, so it could not tell "absent" from a stored -1. Rows
        // with no operation mode before or after therefore check that the key does not exist.
        EXPECT_EQ(c.operationAfter == -1 && c.operation == -1 ? !q.holder.hasValue("operation_mode")
                                                              : q.holder.get<int>("operation_mode", -1) == c.operationAfter,
                  true)
            << "row " << i;
    }
}

// The sensor-mode line names the first four entries of a longer list; an absent feature type
// reads as 0. Without the vendor-tag map the list cannot be found; 51203 looks for it only for a
// turbo-HDR or hybrid-raw capture, 51327 for any.
TEST_F(ProjectRemap, SensorModeLineOfALongList) {
    for (const char* code : {"51203", "51327"}) {
        ProjectRig r(code);
        r.init(0);
        for (const AlgoType first : {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_MFNR}) {
            for (const bool withMap : {true, false}) {
                const std::string at = std::string(code) + " " + std::to_string(first) + " " + std::to_string(withMap);
                // Camera 3 reads the entry at index 3, which is 4. The logged list ends after four
                // of the eight entries.
                RemapRequest q({first}, 0, {{0, 1, false, 0}}, {1, 2, 3, 4, 5, 6, 7, 8}, 3);
                if (!withMap) q.request.vendorTagMap = nullptr;
                LogMasksOn masks;
                LogCapture cap;
                r.rig.decision->remapInputImages(&q.request);
                const std::vector<LogLine> lines = cap.take();
                // Of the four combinations per project, 51327 logs the line for both algorithms
                // with the map, and 51203 only for turbo HDR with the map.
                const size_t line = withMap && (first == DIZ_ALGO_TURBO_HDR || std::string(code) == "51327") ? 1u : 0u;
                EXPECT_EQ(linesAt(lines, "INFO",
                                  "remapInputImages featureType: 0, physicCameraId: 3, curSensorMode : 4, list[1, 2, 3, 4]"),
                          line)
                    << at;
                // Counting by the start of the text catches a line with other numbers, which the
                // exact match above would miss.
                EXPECT_EQ(bodiesAt(lines, "INFO", "remapInputImages ").size(), line) << at;
                // The absent type is read as 0 for the log line, but the call must not store that
                // default.
                EXPECT_FALSE(q.holder.hasValue("capture_feature_type")) << at;
            }
        }
    }
    // A list shorter than four names what it holds: four entries would read past it.
    ProjectRig r("51327");
    r.init(0);
    // Camera 1 reads the second and last entry, 6, so a two-entry list still gives a valid sensor
    // mode.
    RemapRequest q({DIZ_ALGO_TURBO_HDR}, 0, {{0, 1, false, 0}}, {5, 6}, 1);
    LogMasksOn masks;
    LogCapture cap;
    r.rig.decision->remapInputImages(&q.request);
    EXPECT_EQ(linesAt(cap.take(), "INFO", "remapInputImages featureType: 0, physicCameraId: 1, curSensorMode : 6, list[5, 6]"),
              1u);
}

TEST_F(ProjectRemap, Project51516ReadsEntry2ForCamera3) {
    ProjectRig r("51516");
    r.init(0);
    struct Case {
        int camera, featureType;
        std::vector<int32_t> list;
        int after;
    };
    // The first two rows swap entries 2 and 3. Camera 3 follows entry 2: with 4 there, type 64
    // becomes 63, and with 5 it stays, whatever entry 3 holds. Camera 2 reads entry 2 too, and
    // camera 0 entry 0.
    const Case cases[] = {
        {3, 64, {9, 9, 4, 5}, 63}, {3, 64, {9, 9, 5, 4}, 64}, {2, 64, {9, 9, 4, 5}, 63}, {0, 64, {4, 9, 9, 9}, 63},
        {3, 65, {9, 9, 5, 9}, 65}, {3, 49, {9, 9, 1, 0}, 49}, {3, 49, {9, 9, 0, 1}, 48},
        // A list of two entries reaches neither camera 2 nor camera 3.
        {3, 49, {0, 0}, 49},
    };
    for (const Case& c : cases) {
        RemapRequest q({DIZ_ALGO_TURBO_HDR}, 0, {{0, 1, true, 6}}, c.list, c.camera);
        q.holder.setValue("capture_feature_type", std::to_string(c.featureType));
        r.rig.decision->remapInputImages(&q.request);
        EXPECT_EQ(q.holder.get<int>("capture_feature_type", 0), c.after) << c.camera << " " << c.featureType;
    }
    // The EV list is built once per request; the type is corrected on every call.
    RemapRequest q({DIZ_ALGO_HYBRIDRAW}, 0, {{0, 1, true, 6}, {0, 2, true, -6}}, {9, 9, 5, 9}, 3);
    q.holder.setValue("capture_feature_type", "64");
    r.rig.decision->remapInputImages(&q.request);
    EXPECT_EQ(q.evList(), evs({6, -6}));
    EXPECT_EQ(q.holder.get<int>("capture_feature_type", 0), 64);
    // Both values are replaced between the calls. The second call must keep "[1]" but still turn
    // type 49 into 48 for sensor mode 5.
    q.holder.setValue("input_ev_list:", "[1]");
    q.holder.setValue("capture_feature_type", "49");
    r.rig.decision->remapInputImages(&q.request);
    EXPECT_EQ(q.holder.getValue("input_ev_list:"), "[1]");
    EXPECT_EQ(q.holder.get<int>("capture_feature_type", 0), 48);
}

TEST_F(ProjectRemap, PhysicalCameraOutsideTheListIsAMissingList) {
    for (const char* code : {"51203", "51327"}) {
        ProjectRig r(code);
        r.init(0);
        // A list of two entries: camera 3 has none, camera -1 neither.
        for (int id : {3, -1, 2}) {
            // Both entries are 0, a mode in which 51203 turns type 49 into 48. An unchanged 49
            // thus shows that no entry was used. Camera 2 is the first index past the end, and -1
            // lies before the start.
            RemapRequest q({DIZ_ALGO_HYBRIDRAW}, 2, {{0, 1, false, 0}}, {0, 0}, id);
            q.holder.setValue("capture_feature_type", "49");
            r.rig.decision->remapInputImages(&q.request);
            EXPECT_EQ(q.holder.get<int>("capture_feature_type", 0), 49) << code << " camera " << id;
            EXPECT_FALSE(q.holder.hasValue("operation_mode")) << code << " camera " << id;
        }
    }
}

TEST_F(ProjectRemap, EvListOf52813And51406) {
    const std::vector<Slot> slots = {{0, 10, true, -6}, {0, 10, true, 12}, {2, 11, true, 3}, {0, 12, false, 9},
                                     {0, 13, true, 30}, {0, 14, true, -100}};
    for (const char* code : {"52813", "51406"}) {
        ProjectRig r(code);
        r.init(0);
        for (AlgoType first : {DIZ_ALGO_TURBO_HDR, DIZ_ALGO_HYBRIDRAW, DIZ_ALGO_MFNR}) {
            RemapRequest q({first}, 0, slots, {});
            r.rig.decision->remapInputImages(&q.request);
            // The list is built for turbo HDR and hybrid raw as first algorithm. Its 30 is
            // expected unchanged, so these projects do not apply the adjustment of 51327.
            const bool built = first != DIZ_ALGO_MFNR;
            EXPECT_EQ(q.holder.get<bool>("is_remap_input_evlist", false), built) << code << " " << first;
            EXPECT_EQ(q.evList(), built ? evs({-6, 0, 30, 0}) : evs({})) << code << " " << first;
        }
    }
}

TEST_F(ProjectRemap, FeatureTypeToTheSensorMode52813And51406) {
    struct Case {
        int featureType, sensorMode;
        bool turboHdr;
        int after[2];         // 52813, 51406
        const char* line[2];  // after "FeatureType mismatch! ", "" none
    };
    const char* const binning = "force change IZOOM QBC to Binning";
    // The projects differ only in sensor mode 5. With turbo HDR enabled, 52813 turns 65 into 64,
    // and 64 or 0 into 65; without it, 0 becomes 64. 51406 leaves the type alone in these rows and
    // logs nothing.
    const Case cases[] = {
        {49, 1, true, {49, 49}, {"", ""}},
        {49, 0, false, {48, 48}, {"force change IZOOM to Binning", "force change IZOOM to Binning"}},
        {66, 4, true, {66, 66}, {"", ""}},
        {66, 0, false, {50, 50}, {"force change IZOOM 2exp to 2exp", "force change IZOOM 2exp to 2exp"}},
        {65, 1, true, {48, 48}, {binning, binning}},
        {64, 2, true, {63, 63}, {binning, binning}},
        // Sensor mode 5 with both algorithms enabled: only 52813 has the two QBC rows.
        {65, 5, true, {64, 65}, {"force change to HR IZOOM QBC", ""}},
        {64, 5, true, {65, 64}, {"force change to TR IZOOM QBC", ""}},
        {0, 5, true, {65, 0}, {"force change to TR IZOOM QBC", ""}},
        {0, 5, false, {64, 0}, {"force change to HR IZOOM QBC", ""}},
        {0, 3, true, {50, 50}, {"force change 2dol", "force change 2dol"}},
        {50, 3, true, {50, 50}, {"", ""}},
        {73, 3, true, {73, 73}, {"", ""}},
        {0, 7, true, {74, 74}, {"force change izoom 2dol qbc", "force change izoom 2dol qbc"}},
        {74, 7, true, {74, 74}, {"", ""}},
        {0, 0, true, {48, 48}, {"force change to turboRaw Binning", "force change to turboRaw Binning"}},
        {0, 0, false, {0, 0}, {"", ""}},
        {75, 0, true, {75, 75}, {"", ""}},
    };
    const char* codes[] = {"52813", "51406"};
    for (int p = 0; p < 2; ++p) {
        ProjectRig r(codes[p]);
        r.init(0);
        for (const Case& c : cases) {
            std::vector<std::string> lines;
            EXPECT_EQ(remappedType(r, c.featureType, c.sensorMode, c.turboHdr, &lines), c.after[p])
                << codes[p] << " " << c.featureType << " mode " << c.sensorMode;
            EXPECT_EQ(lines, linesOf(c.line[p])) << codes[p] << " " << c.featureType << " mode " << c.sensorMode;
        }
    }
}

TEST_F(ProjectRemap, BokehOperationModeAtTheZoomWindowOf52813) {
    struct Case {
        const char* code;
        int mode, operation;  // -1: absent
        float zoom;           // -1: no zoom entry
        int after;            // -1: not written
    };
    // The zoom window includes 2.0 and excludes 3.0: 2.999 switches, 1.9999 does not. Inside it an
    // absent operation mode and 32785 become 32816, while 32784 stays. Without a zoom entry, in
    // capture mode 0 or in 51406 nothing is switched.
    const Case cases[] = {
        {"52813", 2, -1, 2.0f, 32816},    {"52813", 2, 32785, 2.999f, 32816}, {"52813", 2, 32785, 1.9999f, 32785},
        {"52813", 2, 32785, 3.0f, 32785}, {"52813", 2, 32784, 2.0f, 32784},   {"52813", 2, 32785, -1.0f, 32785},
        {"52813", 0, 32785, 2.0f, 32785}, {"51406", 2, -1, 2.0f, -1},
    };
    for (const Case& c : cases) {
        ProjectRig r(c.code);
        r.init(0);
        // Not a turbo-HDR capture: the bokeh switch still runs.
        RemapRequest q({DIZ_ALGO_MFNR}, c.mode, {{0, 1, false, 0}}, {}, 0, -1, c.zoom);
        if (c.operation >= 0) q.holder.setValue("operation_mode", std::to_string(c.operation));
        LogMasksOn masks;
        LogCapture cap;
        r.rig.decision->remapInputImages(&q.request);
        const std::vector<LogLine> lines = cap.take();
        EXPECT_EQ(q.holder.get<int>("operation_mode", -1), c.after) << c.code << " " << c.mode << " " << c.zoom;
        // The rear bokeh mode of 52813 logs either switch; no sensor-mode list: mode -1.
        const bool bokeh = std::string(c.code) == "52813" && c.mode == 2;
        const bool remapped = bokeh && c.after == 32816;
        char text[128];
        // A missing zoom entry is expected to be logged as 0.000000, which also lies outside the
        // window.
        const double zoom = c.zoom >= 0.0f ? static_cast<double>(c.zoom) : 0.0;
        std::snprintf(text, sizeof text, "operationMode remapped, zoomRatio: %f", zoom);
        EXPECT_EQ(linesAt(lines, "INFO", text), remapped ? 1u : 0u) << c.code << " " << c.zoom;
        // An absent operation mode counts as 32785 in this text, the same value from which the
        // other rows switch.
        std::snprintf(text, sizeof text, "bokeh mode, operation mode: %d, zoomRatio: %f, curSensorMode: -1",
                      c.operation >= 0 ? c.operation : 32785, zoom);
        // In the bokeh mode of 52813 exactly one of the two lines appears, depending on whether
        // the switch took place. The other rows expect neither.
        EXPECT_EQ(linesAt(lines, "INFO", text), bokeh && !remapped ? 1u : 0u) << c.code << " " << c.zoom;
    }
}

}  // namespace
