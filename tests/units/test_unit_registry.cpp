// The unit registry after load: every factory under its two names, the first registration of a
// pair staying, and the host's pipeline constructor building pipelines from it.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DIZPipelineConstructor.h"
#include "PipelineConstructor.h"
#include "PipelineRunner.h"
#include "ProcPipeline.h"
#include "unit_rows.h"

using namespace android;
using namespace android::pipeline;

namespace {

// The test compares factories by address, so this function's identity is what counts. The odd algo
// name would also show up if the unit were built.
std::shared_ptr<AlgoUnit> objCreatorEarly() {
    return makeAlgoUnit("diz_algo_early", kEarlySubAlgo, kEarlyFunction, nullptr, "Upper", ALGO_FUNC_INIT, false);
}

// Runs before the library's default-priority initialisers in this binary.
struct EarlyRegistration {
    // Registering in a constructor makes a namespace-scope object enter the pair during static
    // initialisation, before main and before a test can run.
    EarlyRegistration() { FuncContainer::registerFunc(kEarlySubAlgo, kEarlyFunction, objCreatorEarly); }
};
// Lower priorities are constructed first and objects without the attribute come after them, so 200
// wins whatever the link order. The registry must already be usable at this point; a map
// constructed later would lose the entry.
__attribute__((init_priority(200))) EarlyRegistration gEarlyRegistration;

std::shared_ptr<AlgoUnit> objCreatorImpostor() {
    return makeAlgoUnit("diz_algo_impostor", "diz_subalgo_impostor", "impostor", nullptr, "NONE", ALGO_FUNC_INIT, false);
}

// The outer map's size counts sub-algo names (67), so the pairs have to be summed over the inner
// maps (193).
size_t entryCount() {
    size_t n = 0;
    for (const auto& outer : FuncContainer::sAlgoUnitMap) n += outer.second.size();
    return n;
}

TEST(UnitRegistry, HoldsEveryFactoryUnderItsNames) {
    const AlgoUnitRegistry& reg = FuncContainer::sAlgoUnitMap;
    // The early registration does not raise these totals, because its pair is one the library has
    // too. Both numbers change when the unit table gains or loses rows.
    EXPECT_EQ(reg.size(), 67u);
    EXPECT_EQ(entryCount(), 193u);
    for (const UnitRow& row : unitRows()) {
        auto outer = reg.find(row.subAlgo);
        ASSERT_NE(outer, reg.end()) << row.subAlgo;
        auto inner = outer->second.find(row.function);
        ASSERT_NE(inner, outer->second.end()) << row.subAlgo << "/" << row.function;
        EXPECT_NE(inner->second, nullptr);
    }

    // Maps the number of functions under a name to how many names have that many. The expected
    // histogram agrees with both totals: 10 + 47 + 8 + 2 = 67 names and 10 x 1 + 47 x 3 + 8 x 4 +
    // 2 x 5 = 193 pairs.
    std::map<size_t, int> sizes;
    for (const auto& outer : reg) ++sizes[outer.second.size()];
    EXPECT_EQ(sizes, (std::map<size_t, int>{{1, 10}, {3, 47}, {4, 8}, {5, 2}}));
    for (const char* name : {"diz_subalgo_face_rectify", "diz_subalgo_single_portrait"}) {
        EXPECT_EQ(reg.at(name).size(), 5u) << name;
    }
    for (const char* name : {"diz_subalgo_face_beauty_makeup", "diz_subalgo_face_beauty_morph", "diz_subalgo_raw2yuv",
                             "diz_subalgo_copyframe", "diz_subalgo_post_process", "diz_subalgo_ipe",
                             "diz_subalgo_aigc_copy", "diz_subalgo_aigc_r2y", "diz_subalgo_aigc_y2j",
                             "diz_subalgo_aigc_r2j"}) {
        EXPECT_EQ(reg.at(name).size(), 1u) << name;
    }
    // Keys are byte-exact.
    EXPECT_EQ(reg.count("diz_subalgo_serialProc"), 1u);
    // The all-lower-case spelling must miss, or names that differ only in case would share one
    // entry.
    EXPECT_EQ(reg.count("diz_subalgo_serialproc"), 0u);
    EXPECT_EQ(reg.at("diz_subalgo_rectify").count("RectifyRegister"), 1u);
    EXPECT_EQ(reg.at("diz_subalgo_motionBlur").size(), 3u);
}

TEST(UnitRegistry, PairPresentBeforeLoadKeepsItsFactory) {
    const AlgoUnitCreatorMap& mfnr = FuncContainer::sAlgoUnitMap.at(kEarlySubAlgo);
    // Keeping the first factory is the rule under test: the library's own registration of this
    // pair came second and had to be ignored.
    EXPECT_EQ(mfnr.at(kEarlyFunction), &objCreatorEarly);
    // The library's other units of that name were still entered.
    ASSERT_EQ(mfnr.size(), 3u);
    // Here the factories are called, since the library's own creators are not known by address;
    // the algo name of the built unit tells them from the early one.
    EXPECT_EQ(mfnr.at("mfnrProcess")()->algoName, "diz_algo_mfnr");
    EXPECT_EQ(mfnr.at("mfnrUnregister")()->algoName, "diz_algo_mfnr");
}

TEST(UnitRegistry, RegisterFuncKeepsTheFirstFactory) {
    AlgoUnitRegistry& reg = FuncContainer::sAlgoUnitMap;
    // A copy, not a reference: it has to keep the old state while the registry changes below.
    const AlgoUnitCreatorMap before = reg.at("diz_subalgo_rotate_mirror");

    FuncContainer::registerFunc(std::string("diz_subalgo_rotate_mirror"), std::string("rotateMirrorRegister"),
                                objCreatorImpostor);
    // Comparing whole maps covers keys and factories, so an overwritten factory fails here as
    // surely as an added one.
    EXPECT_EQ(reg.at("diz_subalgo_rotate_mirror"), before);

    // A new function joins an existing name and leaves its entries alone.
    FuncContainer::registerFunc("diz_subalgo_rotate_mirror", "rotateMirrorExtra", objCreatorImpostor);
    const AlgoUnitCreatorMap& joined = reg.at("diz_subalgo_rotate_mirror");
    EXPECT_EQ(joined.size(), before.size() + 1);
    for (const auto& e : before) EXPECT_EQ(joined.at(e.first), e.second) << e.first;

    // A new name gets a map of one; a name differing only in case is another name.
    FuncContainer::registerFunc("diz_subalgo_Rotate_mirror", "rotateMirrorRegister", objCreatorImpostor);
    ASSERT_EQ(reg.count("diz_subalgo_Rotate_mirror"), 1u);
    EXPECT_EQ(reg.at("diz_subalgo_Rotate_mirror"), (AlgoUnitCreatorMap{{"rotateMirrorRegister", objCreatorImpostor}}));

    // The entries of this test only.
    reg.at("diz_subalgo_rotate_mirror").erase("rotateMirrorExtra");
    // The registry is static and shared by the tests of this binary. Entries left behind would
    // break the totals of 67 and 193 in a test that runs later, for instance under shuffling or
    // repetition.
    reg.erase("diz_subalgo_Rotate_mirror");
    EXPECT_EQ(entryCount(), 193u);
}

TEST(UnitTable, RowsKeepTheFamilyRules) {
    const std::vector<UnitRow>& rows = unitRows();
    ASSERT_EQ(rows.size(), 193u);
    std::set<std::string> functions;
    std::map<std::string, std::string> algoOfSub;
    for (const UnitRow& r : rows) {
        // insert reports false for a name already present, so a function name may appear in one
        // row only, even across different sub-algos.
        EXPECT_TRUE(functions.insert(r.function).second) << "twice: " << r.function;
        // emplace keeps the first algo seen for a sub-algo and returns that entry, so the
        // comparison below fails when two rows of one sub-algo name different algos.
        auto algo = algoOfSub.emplace(r.subAlgo, r.algo);
        EXPECT_EQ(algo.first->second, r.algo) << r.function;
    }
    EXPECT_EQ(algoOfSub.size(), 67u);

    int waitsForFrames = 0, longer = 0, frameNums = 0, flagAs = 0, dataTypeAlone = 0;
    for (const UnitRow& r : rows) {
        SCOPED_TRACE(r.function);
        // rfind with position 0 tries the start of the string only, which makes it a prefix test:
        // 0 on a match, npos otherwise.
        EXPECT_EQ(r.subAlgo.rfind("diz_subalgo_", 0), 0u);
        EXPECT_EQ(r.algo.rfind("diz_algo_", 0), 0u);
        EXPECT_TRUE(std::set<std::string>({"Upper", "Lower", "bufferClasp", "NONE"}).count(r.group));
        EXPECT_TRUE(r.funcType >= 0 && r.funcType <= 3);
        // The list is never empty: a unit that waits for nothing carries a single blank " ", which
        // the loop below passes over.
        ASSERT_GE(r.deps.size(), 1u);
        EXPECT_LE(r.deps.size(), 4u);
        for (const std::string& d : r.deps) {
            EXPECT_NE(d, r.function) << "waits on itself";
            if (d == "endCaptureParallelProc") {
                ++waitsForFrames;
            } else if (d != " ") {
                EXPECT_EQ(functions.count(d), 1u) << "waits for a unit nobody makes: " << d;
            }
        }
        // The optional columns go together: a count exactly with flag 1, a frame number exactly
        // with a modify mode, and flagA 1 exactly with frame number 0.
        EXPECT_EQ(r.count != -1, r.flag == 1);
        EXPECT_EQ(r.frameNum != -1, r.modifyMode != nullptr);
        // The reverse does not hold. 71 rows have both values and 3 have a data type alone, so 74
        // rows carry a data type.
        if (r.frameNum != -1) EXPECT_NE(r.dataType, -1);
        EXPECT_EQ(r.flagA == 1, r.frameNum == 0);
        longer += r.count != -1;
        frameNums += r.frameNum != -1;
        flagAs += r.flagA;
        dataTypeAlone += r.dataType != -1 && r.frameNum == -1;
    }
    // No unit waits, directly or through others, on itself: all units can be ordered.
    std::set<std::string> placed;
    // Each pass places the rows whose dependencies are placed already; names outside the table
    // count as met. The loop ends after a pass that places nothing, so units waiting on each other
    // in a ring stay out and the sizes below differ.
    for (bool progress = true; progress;) {
        progress = false;
        for (const UnitRow& r : rows) {
            if (placed.count(r.function)) continue;
            bool ready = true;
            for (const std::string& d : r.deps) ready = ready && (!functions.count(d) || placed.count(d));
            if (ready) progress = placed.insert(r.function).second;
        }
    }
    EXPECT_EQ(placed.size(), rows.size()) << "dependency cycle";

    EXPECT_EQ(waitsForFrames, 22);
    EXPECT_EQ(longer, 63);
    EXPECT_EQ(frameNums, 71);
    EXPECT_EQ(flagAs, 17);
    EXPECT_EQ(dataTypeAlone, 3);
}

std::vector<std::string> names(const AlgoUnitList& units) {
    std::vector<std::string> out;
    for (const auto& u : units) out.push_back(u->algoFuncName);
    return out;
}

TEST(UnitPipeline, RotateMirrorAndPostProcessFromFlags) {
    std::vector<std::string> flags{"diz_subalgo_rotate_mirror", "diz_subalgo_post_process"};
    PipelineConstructor pc(flags, nullptr);
    std::vector<std::string> order;
    for (const std::string& f : flags) {
        for (const std::string& n : names(pc.getAlgoUnitSpListBySubAlgoName(f))) order.push_back(n);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"rotateMirrorRegister", "rotateMirrorProcess", "rotateMirrorUnregister",
                                               "postProcess"}));

    AlgoUnitPipelineMap map;
    // Three rotate-mirror units and one post-process unit make 4.
    ASSERT_EQ(pc.createPipeline(map), 4);
    EXPECT_EQ(pc.clearDataDependency(map), 0);  // every name it waits for is built
    // Keyed by function name, so the checks do not depend on how the map groups or orders the
    // units. A unit that was not built reads as an empty list and fails its comparison.
    std::map<std::string, std::vector<std::string>> deps;
    std::vector<ProcPipeline> stages;
    for (auto& entry : map) {
        for (auto& unit : entry.second) {
            deps[unit->algoFuncName] = unit->dependency;
            stages.emplace_back(unit);
        }
    }
    EXPECT_EQ(deps["rotateMirrorRegister"], std::vector<std::string>{" "});
    EXPECT_EQ(deps["rotateMirrorProcess"], (std::vector<std::string>{"rotateMirrorRegister", "endCaptureParallelProc"}));
    EXPECT_EQ(deps["rotateMirrorUnregister"], std::vector<std::string>{"rotateMirrorProcess"});
    EXPECT_EQ(deps["postProcess"], std::vector<std::string>{"endCaptureParallelProc"});

    PipelineRunner runner(2);
    // Two of the four stages wait for endCaptureParallelProc, which none of them provides, and the
    // check must still accept the set.
    PipelineRunResult checked = runner.check(stages);
    EXPECT_EQ(checked.status, PIPELINE_RUN_OK) << checked.error;
}

}  // namespace
