// Automatic pipelines: units registered at load, made by name, ordered, pruned, and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "AlgoUnitStatusMgr.h"
#include "DIZParamsHolder.h"
#include "FuncContainer.h"
#include "PipelineConstructor.h"
#include "PipelineRunner.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;
using namespace android::pipeline;

namespace {

// Steps run on the runner's worker threads, so each push into gRan takes this mutex. The tests
// read gRan without it, which works because they do so only after run() has returned.
std::mutex gRanMutex;
std::vector<std::string> gRan;
// Returning 0 marks the step as successful, so a run made of these functions can end with
// PIPELINE_RUN_OK.
int ran(const char* n) {
    std::lock_guard<std::mutex> lock(gRanMutex);
    gRan.push_back(n);
    return 0;
}
int testRegister(AlgoProcessData*) { return ran("testRegister"); }
int testProcess(AlgoProcessData*) { return ran("testProcess"); }
int testUnregister(AlgoProcessData*) { return ran("testUnregister"); }
int bProcess(AlgoProcessData*) { return ran("bProcess"); }

// Factories in the shape of the library's: constructor, dependencies, settings.
std::shared_ptr<AlgoUnit> objCreatortestRegister() {
    auto u = std::make_shared<AlgoUnit>("diz_algo_test", "diz_subalgo_test_a", "testRegister", testRegister, "Upper",
                                        ALGO_FUNC_INIT, false);
    // A single blank name means the unit waits for nothing. It must not come out as a real
    // dependency, as no stage could ever satisfy it.
    u->regDependency({" "});
    return u;
}
std::shared_ptr<AlgoUnit> objCreatortestProcess() {
    auto u = std::make_shared<AlgoUnit>("diz_algo_test", "diz_subalgo_test_a", "testProcess", testProcess,
                                        "bufferClasp", 0, ALGO_FUNC_PROCESS, true);
    // The second name belongs to no unit registered here. It is still kept as a wait:
    // clearDataDependency does not count it as dangling, and the runner accepts it without a
    // matching stage.
    u->regDependency({"testRegister", "endCaptureParallelProc"});
    u->modifyMode = "modifyFace";
    u->setDataType(DIZ_DATA_TYPE_2);
    return u;
}
std::shared_ptr<AlgoUnit> objCreatortestUnregister() {
    auto u = std::make_shared<AlgoUnit>("diz_algo_test", "diz_subalgo_test_a", "testUnregister", testUnregister,
                                        "Lower", ALGO_FUNC_UNINIT, false);
    u->regDependency({"testProcess"});
    return u;
}
std::shared_ptr<AlgoUnit> objCreatorbProcess() {
    auto u = std::make_shared<AlgoUnit>("diz_algo_test_b", "diz_subalgo_test_b", "bProcess", bProcess, "bufferClasp",
                                        1, ALGO_FUNC_PROCESS, true);
    // One wait crosses into another sub-algorithm's list, and the other names a unit that does not
    // exist. The second has to be stripped before running, because the runner refuses a set with
    // an unknown dependency.
    u->regDependency({"testProcess", "notBuiltUnit"});
    return u;
}
std::shared_ptr<AlgoUnit> objCreatorImpostor() {
    // This reuses the testRegister name with a different algorithm name and a null function. If it
    // displaced the first registration, both the creator address check and the "diz_algo_test"
    // check would fail.
    return std::make_shared<AlgoUnit>("impostor", "diz_subalgo_test_a", "testRegister", nullptr, "NONE",
                                      ALGO_FUNC_INIT, false);
}

// Registered while the test program loads, as the library's initialisers do.
const bool kRegistered = [] {
    // The units of the first sub-algorithm are registered last-to-run first, so a correct order in
    // the tests cannot come from registration order.
    FuncContainer::registerFunc("diz_subalgo_test_a", "testUnregister", objCreatortestUnregister);
    FuncContainer::registerFunc("diz_subalgo_test_a", "testProcess", objCreatortestProcess);
    FuncContainer::registerFunc("diz_subalgo_test_a", "testRegister", objCreatortestRegister);
    FuncContainer::registerFunc("diz_subalgo_test_a", "testRegister", objCreatorImpostor);  // ignored
    FuncContainer::registerFunc("diz_subalgo_test_b", "bProcess", objCreatorbProcess);
    return true;
}();

std::vector<std::string> names(const AlgoUnitList& units) {
    std::vector<std::string> out;
    for (const auto& u : units) out.push_back(u->algoFuncName);
    return out;
}

class PipelineConstructorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gRan.clear();
        // The ruler is one shared object, so a black list left by an earlier test would drop units
        // in the next one. The returned value is not needed.
        PipelineRuler::getRuler()->takeBlackList();
    }
    // The third name has no registered units and must give an empty list without disturbing the
    // other two.
    std::vector<std::string> flags{"diz_subalgo_test_a", "diz_subalgo_test_b", "diz_subalgo_unknown"};
};

TEST_F(PipelineConstructorTest, MakesUnitsPerNameInDependencyOrder) {
    ASSERT_TRUE(kRegistered);
    // Comparing creator addresses shows which registration was kept. The lookup needs the pair to
    // match: bProcess exists, but under the other sub-algorithm, so asking for it here gives null.
    EXPECT_EQ(PipelineConstructor::findCreator("diz_subalgo_test_a", "testRegister"), &objCreatortestRegister);
    EXPECT_EQ(PipelineConstructor::findCreator("diz_subalgo_test_a", "bProcess"), nullptr);
    EXPECT_EQ(PipelineConstructor::findCreator("diz_subalgo_none", "testRegister"), nullptr);

    PipelineConstructor pc(flags, nullptr);
    EXPECT_EQ(pc.mAlgoFlagNameList, flags);
    // Registry order is by name (testProcess, testRegister, testUnregister); units follow their waits.
    EXPECT_EQ(names(pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_test_a")),
              (std::vector<std::string>{"testRegister", "testProcess", "testUnregister"}));
    EXPECT_EQ(pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_test_a")[0]->algoName, "diz_algo_test");
    EXPECT_TRUE(pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_unknown").empty());
    EXPECT_TRUE(pc.getAlgoUnitSpListBySubAlgoName("not_listed").empty());

    // Every constructor makes its own units.
    PipelineConstructor other(flags, nullptr);
    // This compares pointers, not contents. Separate units matter because a unit can be edited in
    // place, as the dropped-units test does, and such an edit must not show up in another
    // constructor's pipeline.
    EXPECT_NE(other.getAlgoUnitSpListBySubAlgoName("diz_subalgo_test_b")[0],
              pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_test_b")[0]);
}

TEST_F(PipelineConstructorTest, BuiltUnitsRunAsStagesInOrder) {
    PipelineConstructor pc(flags, nullptr);
    pc.setEndCaptureDataType(DIZ_DATA_TYPE_4);
    EXPECT_EQ(pc.getEndCaptureDataType(), DIZ_DATA_TYPE_4);
    AlgoUnitPipelineMap map;
    // The count covers all the lists together: three units from the first sub-algorithm, one from
    // the second and none from the unknown one.
    EXPECT_EQ(pc.createPipeline(map), 4);
    EXPECT_EQ(pc.clearDataDependency(map), 1);  // "notBuiltUnit"
    std::vector<ProcPipeline> stages;
    // The map's lists are flattened into one set, since the wait of bProcess on testProcess
    // crosses lists and the runner resolves names only within the set it is given.
    for (auto& entry : map) {
        for (auto& unit : entry.second) stages.emplace_back(unit);
    }
    ASSERT_EQ(stages.size(), 4u);

    auto request = std::make_unique<AlgoProcessData>();
    DIZParamsHolder holder;
    request->pParamsHolder = &holder;
    PipelineRunner runner(2);
    PipelineRunResult r = runner.run(&stages, request.get());
    // Locals are destroyed in reverse order, so holder goes before request. Clearing the pointer
    // once the run is over keeps request from holding a dangling one.
    request->pParamsHolder = nullptr;
    ASSERT_EQ(r.status, PIPELINE_RUN_OK) << r.error;
    ASSERT_EQ(gRan.size(), 4u);
    // Only the first two positions are fixed. With two workers the last two units may finish in
    // either order, so they are checked by count alone.
    EXPECT_EQ(gRan[0], "testRegister");
    EXPECT_EQ(gRan[1], "testProcess");  // bProcess and testUnregister both wait for it
    EXPECT_EQ(r.stages[0].steps[0].funcName, "testRegister");
}

TEST_F(PipelineConstructorTest, DroppedUnitsHandTheirWaitsOn) {
    PipelineConstructor pc(flags, nullptr);
    // Three units are dropped, each by a different route: testProcess by the remove list, bProcess
    // by the ruler's black list and testRegister by its algorithm name. Of the four units, one is
    // left.
    std::vector<std::string> remove{"testProcess"};
    pc.setRemoveAlgoUnitList(remove);
    PipelineRuler::getRuler()->setBlackList("bProcess");
    // Index 0 is testRegister because the list is already in dependency order. The edit has to
    // come before createPipeline, which reads the name to decide what to leave out.
    pc.getAlgoUnitSpListBySubAlgoName("diz_subalgo_test_a")[0]->algoName = kSubAlgoNone;  // testRegister off

    AlgoUnitPipelineMap map;
    EXPECT_EQ(pc.createPipeline(map), 1);
    EXPECT_FALSE(PipelineRuler::getRuler()->isBlackListed("bProcess"));  // consumed
    ASSERT_EQ(names(map["diz_subalgo_test_a"]), std::vector<std::string>{"testUnregister"});
    // Indexing the map adds an empty list when the key is absent, so this holds whether the
    // emptied sub-algorithm keeps its entry or loses it.
    EXPECT_TRUE(map["diz_subalgo_test_b"].empty());
    // testUnregister waited for testProcess, which waited for testRegister (off) and the frames.
    EXPECT_EQ(map["diz_subalgo_test_a"][0]->realDependencies(), std::vector<std::string>{"endCaptureParallelProc"});
}

TEST(AlgoUnitStatusMgrTest, RecordsAndRemovesInitStatus) {
    AlgoUnitStatusMgr* mgr = AlgoUnitStatusMgr::getInstance();
    EXPECT_EQ(mgr, AlgoUnitStatusMgr::getInstance());
    // The manager is a single shared instance, so the test clears it before counting entries and
    // again at the end.
    mgr->clear();
    mgr->addInitStatusLocked(DIZ_ALGO_HDR, DIZ_SUB_ALGO_HDR, testUnregister, nullptr, false);
    mgr->addInitStatusLocked(DIZ_ALGO_MERGE_HDR, DIZ_SUB_ALGO_MHDR, testUnregister, nullptr, true);
    AlgoUnitStatusMgr::InitStatus s;
    ASSERT_TRUE(mgr->getInitStatus(DIZ_SUB_ALGO_HDR, &s));
    EXPECT_EQ(s.algoType, DIZ_ALGO_HDR);
    EXPECT_EQ(s.uninitFunc, &testUnregister);
    EXPECT_EQ(mgr->getAllInitStatus().size(), 2u);
    // Entries are keyed by sub-algorithm. The second, repeated removal must leave the other entry
    // alone, so the count goes from 2 to 1 and stays there.
    mgr->removeInitStatusLocked(DIZ_SUB_ALGO_HDR);
    mgr->removeInitStatusLocked(DIZ_SUB_ALGO_HDR);  // absent: a warning, nothing else
    EXPECT_FALSE(mgr->getInitStatus(DIZ_SUB_ALGO_HDR, &s));
    EXPECT_EQ(mgr->getAllInitStatus().size(), 1u);
    mgr->clear();
}

}  // namespace
