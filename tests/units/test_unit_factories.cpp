// Unit factories: every registered factory makes a new unit with the values of its row, the
// settings made in the order of its constructor form.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DIZAlgoUnitWrapper.h"
#include "DIZPipelineConstructor.h"
#include "PipelineConstructor.h"
#include "unit_rows.h"

using namespace android;
using namespace android::pipeline;

namespace {

std::string describe(const AlgoUnit& u) {
    std::ostringstream s;
    s << u.algoName << "|" << u.subAlgoName << "|" << u.algoFuncName << "|" << u.group << "|count " << u.count
      << "|type " << u.funcType << "|flag " << u.isProcess << "|deps";
    for (const std::string& d : u.dependency) s << " [" << d << "]";
    s << "|frame " << u.frameNum << "|records";
    for (const FrameDependency& r : u.frameDependency) s << " (" << r.dataType << "," << r.evType << "," << r.kind << ")";
    s << "|A " << u.needFrameNum << "|B " << u.hasFrameNum << "|data " << u.dataType << "|mode " << u.modifyMode;
    return s.str();
}

AlgoUnitCreator creatorOf(const std::string& subAlgo, const std::string& function) {
    return PipelineConstructor::findCreator(subAlgo, function);
}

// What a unit of the row must look like. A record added by setFrameNum carries the data type
// of its time: the shorter form sets the data type first, the longer one last.
AlgoUnit expectedUnit(const UnitRow& r) {
    AlgoUnit u(r.algo, r.subAlgo, r.function, r.step, r.group, r.count == -1 ? 0 : r.count,
               static_cast<AlgoFuncType>(r.funcType), r.flag != 0);
    u.dependency = r.deps;
    const int recordType = (r.count == -1 && r.dataType > 0) ? r.dataType : 4;
    for (int i = 0; i < r.frameNum; ++i) u.frameDependency.push_back({recordType, 4, 2});
    u.frameNum = r.frameNum == -1 ? 0 : r.frameNum;
    u.hasFrameNum = r.frameNum > 0;
    u.needFrameNum = r.flagA != 0;
    u.dataType = static_cast<DataType>(r.dataType == -1 ? 0 : r.dataType);
    u.modifyMode = r.modifyMode != nullptr ? r.modifyMode : "";
    return u;
}

TEST(UnitFactories, EveryFactoryMakesItsRow) {
    for (const UnitRow& r : unitRows()) {
        if (r.subAlgo == kEarlySubAlgo && r.function == kEarlyFunction) continue;  // the test's own factory
        SCOPED_TRACE(r.function);
        AlgoUnitCreator create = creatorOf(r.subAlgo, r.function);
        ASSERT_NE(create, nullptr);
        std::shared_ptr<AlgoUnit> a = create();
        std::shared_ptr<AlgoUnit> b = create();
        ASSERT_TRUE(a && b);
        EXPECT_NE(a.get(), b.get());
        EXPECT_EQ(describe(*a), describe(expectedUnit(r)));
        EXPECT_EQ(describe(*a), describe(*b));
        EXPECT_EQ(a->func, r.step);
        EXPECT_NE(a->algoFuncName.data(), b->algoFuncName.data());  // each unit owns its strings
    }
}

// A few units by hand, as listed, with the irregular ones among them.
struct Sample {
    const char* subAlgo;
    const char* function;
    const char* algo;
    const char* group;
    int count;
    int funcType;
    bool flag;
    std::vector<std::string> deps;
    int frameNum;
    std::vector<int> recordTypes;
    bool flagA;
    bool flagB;
    int dataType;
    const char* modifyMode;
};

// The rows the factories are made from, one by one against the unit table transcribed into
// the fixture: every value, in definition order.
TEST(UnitFactories, RowsEqualTheUnitTable) {
    std::ifstream in(std::string(QUORVEL_SOURCE_DIR) + "/tests/fixtures/units/unit_table.tsv");
    ASSERT_TRUE(in.good());
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') expected.push_back(line);
    std::vector<std::string> actual;
    for (const UnitRow& r : unitRows()) {
        std::ostringstream s;
        s << r.function << '\t' << r.algo << '\t' << r.subAlgo << '\t' << r.group << '\t' << r.count << '\t' << r.funcType
          << '\t' << r.flag << '\t' << r.frameNum << '\t' << r.dataType << '\t' << (r.modifyMode ? r.modifyMode : "-")
          << '\t' << r.flagA << '\t';
        for (size_t i = 0; i < r.deps.size(); ++i) s << (i ? "," : "") << (r.deps[i] == " " ? "(blank)" : r.deps[i]);
        actual.push_back(s.str());
    }
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "row " << i + 1;
}

TEST(UnitFactories, SampleUnitsAsListed) {
    const std::vector<Sample> samples{
        {"diz_subalgo_rotate_mirror", "rotateMirrorRegister", "diz_algo_rotate_mirror", "Upper", 0, 0, false, {" "},
         0, {}, false, false, 0, ""},
        {"diz_subalgo_rotate_mirror", "rotateMirrorProcess", "diz_algo_rotate_mirror", "bufferClasp", 0, 3, true,
         {"rotateMirrorRegister", "endCaptureParallelProc"}, 1, {4}, false, true, 2, "modifyFace"},
        {"diz_subalgo_upscale", "upScaleUnregister", "diz_algo_upscale", "Lower", 0, 1, false,
         {"upScaleProcess", "endCaptureParallelProc"}, 0, {}, false, false, 0, ""},
        {"diz_subalgo_bokeh", "dvAridoCalDepthMap", "diz_algo_bokeh", "Upper", 0, 2, false, {"initBokehProcessParam"},
         0, {}, true, false, 2, "modifyNoFace"},
        {"diz_subalgo_face_beauty_fb", "doFacebeautyInitItf", "diz_algo_face_beauty", "Upper", 0, 0, false, {" "}, 0,
         {}, false, false, 2, ""},
        {"diz_subalgo_face_beauty_makeup", "doFBMakeupProcess", "diz_algo_face_beauty", "bufferClasp", 1, 3, true,
         {"doFacebeautyProcess"}, 1, {4}, false, true, 2, "modifyFace"},
        {"diz_subalgo_face_rectify", "faceRectifyPreProcess", "diz_algo_face_rectify", "Upper", 0, 2, false,
         {"faceRectifyRegisterV3", "faceRectifySegmentRegister", "faceRectifyFaceDetectRegister"}, 1, {2}, false, true,
         2, "modifyFace"},
        {"diz_subalgo_cfr", "cfrPreProcess", "diz_algo_cfr", "bufferClasp", 0, 2, false,
         {"cfrRegister", "endCaptureParallelProc"}, 1, {2}, false, true, 2, "modifyNoFace"},
        {"diz_subalgo_raw2yuv", "rtoyProcessParallel", "diz_algo_copyframe_r2y", "NONE", 0, 3, true, {" "}, 1, {4},
         false, true, 5, "modifyBoth"},
        {"diz_subalgo_single_portrait", "dvAridoRefineProcess", "diz_algo_single_portrait", "NONE", 5, 3, true,
         {"dvAridoRenderProcess", "dvAridoDofmaskProcess", "doFacebeautyProcess"}, 1, {4}, false, true, 2, "modifyNoFace"},
        {"diz_subalgo_portrait_supernight", "frontNightProcess", "diz_algo_portrait_supernight", "bufferClasp", 0, 3,
         true, {"frontNightRegister", "endCaptureParallelProc"}, 0, {}, true, false, 1, "modifyNoFace"},
        {"diz_subalgo_ipe", "ipeProcess", "diz_algo_ipe", "NONE", 0, 3, true, {" "}, 1, {4}, false, true, 4,
         "modifyBoth"},
        {"diz_subalgo_mask_refine", "refineProcess", "diz_algo_mask_refine", "bufferClasp", 0, 2, false,
         {"refineRegister"}, 1, {2}, false, true, 2, "modifyFace"},
        {"diz_subalgo_blurless", "blurlessProcess", "diz_algo_blurless", "bufferClasp", 0, 3, true,
         {"blurlessRegister", " "}, 0, {}, true, false, 2, "modifyNoFace"},
        {"diz_subalgo_ai_rectify", "landscapeRectifyUnregister", "diz_algo_ai_rectify", "Lower", 0, 1, false,
         {"landscapeRectifyProcess"}, 0, {}, false, false, 0, ""},
        {"diz_subalgo_ai_rectify", "landscapeRectifyProcess", "diz_algo_ai_rectify", "bufferClasp", 0, 3, true,
         {"landscapeRectifyRegister"}, 1, {4}, false, true, 2, "modifyNoFace"},
        {"diz_subalgo_aigc_copy", "doCopyGroupItf", "diz_algo_aigc", "NONE", 0, 3, true, {"endCaptureParallelProc"}, 1,
         {4}, false, true, 5, "modifyNoFace"},
        {"diz_subalgo_aigc_r2j", "rtojGroupProcess", "diz_algo_aigc", "NONE", 0, 2, false, {"doCopyGroupItf"}, 0, {},
         false, false, 0, ""},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.function);
        AlgoUnitCreator create = creatorOf(s.subAlgo, s.function);
        ASSERT_NE(create, nullptr);
        std::shared_ptr<AlgoUnit> u = create();
        EXPECT_EQ(u->algoName, s.algo);
        EXPECT_EQ(u->subAlgoName, s.subAlgo);
        EXPECT_EQ(u->algoFuncName, s.function);
        EXPECT_EQ(u->group, s.group);
        EXPECT_EQ(u->count, s.count);
        EXPECT_EQ(u->funcType, s.funcType);
        EXPECT_EQ(u->isProcess, s.flag);
        EXPECT_EQ(u->dependency, s.deps);
        EXPECT_EQ(u->frameNum, s.frameNum);
        std::vector<int> types;
        for (const FrameDependency& r : u->frameDependency) types.push_back(r.dataType);
        EXPECT_EQ(types, s.recordTypes);
        EXPECT_EQ(u->needFrameNum, s.flagA);
        EXPECT_EQ(u->hasFrameNum, s.flagB);
        EXPECT_EQ(u->dataType, s.dataType);
        EXPECT_EQ(u->modifyMode, s.modifyMode);
    }
}

TEST(UnitFactories, HostStepUnitsPointAtTheHostFunctions) {
    EXPECT_EQ(creatorOf("diz_subalgo_aigc_y2j", "jpegCodecGroupProcess")()->func, &android::jpegCodecGroupProcess);
    EXPECT_EQ(creatorOf("diz_subalgo_aigc_r2j", "rtojGroupProcess")()->func, &android::rtojGroupProcess);
}

}  // namespace
