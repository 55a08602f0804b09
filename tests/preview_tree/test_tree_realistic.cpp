// The realistic configuration (the generator's 120 nodes, as committed for the simulator and
// the benchmark): it is accepted whole, and frames of different scenes walk different nodes; the
// configurations asking for a project's variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <filesystem>

#include "DIZJsonParser.h"
#include "TreeConfigGen.h"
#include "TreeFrameRig.h"
#include "TreeRig.h"
#include "ProcessTempDir.h"

namespace {

const std::vector<AlgoType> kAlgos = {DIZ_ALGO_HDR,       DIZ_ALGO_MFNR,      DIZ_ALGO_MERGE_HDR,     DIZ_ALGO_SUPERNIGHT,
                                      DIZ_ALGO_TURBO_HDR, DIZ_ALGO_AINR,      DIZ_ALGO_FUSION,        DIZ_ALGO_RECTIFY,
                                      DIZ_ALGO_WATERMARK, DIZ_ALGO_UPSCALE,   DIZ_ALGO_ROTATE_MIRROR};

TEST(TreeRealistic, CommittedFixtureIsTheGenerators) {
    const std::string path = treeFixture("config_realistic.json");
    if (std::getenv("QUORVEL_UPDATE_GOLDEN") != nullptr) std::ofstream(path) << makeTreeConfig(120);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), makeTreeConfig(120));
}

TEST(TreeRealistic, AcceptedAndScenesChooseDifferentLevels) {
    DIZJsonParser::clearJsonValues();
    TreeRig rig("params_realistic.json", "config_realistic.json");
    ASSERT_NE(rig.decision->mMultiAlgoHeadNode, nullptr);
    ASSERT_NE(rig.decision->mSingleAlgoHeadNode, nullptr);
    EXPECT_EQ(DizPreviewDecisionTreeInstance::getInstance().parser()->mAllJsonNodes.size(), 120u);
    rig.init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
    std::set<std::vector<std::string>> lists;
    std::set<int> scenes;
    for (int scope : {0, 25, 45, 70}) {
        for (int iso : {100, 3000}) {
            FrameMeta m = defaultScene();
            m.tag(ANDROID_SENSOR_SENSITIVITY, {iso}).i32("com.qti.stats_control.hdr_detected", {scope > 40});
            m.text("com.tavro.diz.result.data",
                   "ASD_scene_icon;a;1;ASD_hdr_scope;b;" + std::to_string(scope) + ";ASD_hdr_scene;c;1;");
            const decisionResult_info_t& r = rig.frame(m, {{"watermark_enable", "1"}});
            EXPECT_GE(r.mMultiFrameCount, 1);
            lists.insert(r.mDizAlgoFlag);
            scenes.insert(r.mDizDecisionSceneMode);
            EXPECT_EQ(rig.decision->mAllDecisionResult.algoParamsLevelList.empty(), false);
        }
    }
    EXPECT_GE(scenes.size(), 3u);
    EXPECT_GE(lists.size(), 3u);
}

// Each project class computes every variable it registers on the chosen node's plans, and the
// asking plans leave the frame's result as the plain configuration gives it.
TEST(TreeRealistic, ProjectConfigurationsAskForEveryVariable) {
    const std::string dir = testutil::processTempDir() + "tree_realistic_vars";
    std::filesystem::create_directories(dir);
    struct Digest {
        std::vector<std::string> algos;
        int frames = 0, scene = 0;
        size_t params = 0;
        bool operator==(const Digest& o) const {
            return algos == o.algos && frames == o.frames && scene == o.scene && params == o.params;
        }
    };
    auto digest = [](const decisionResult_info_t& r) {
        return Digest{r.mDizAlgoFlag, r.mMultiFrameCount, r.mDizDecisionSceneMode, r.resultVector.size()};
    };
    // The projects whose variables are rows of the shared table.
    for (const char* code : {"51203", "51327", "52813", "51406", "53041", "51425"}) {
        Digest plain;
        {
            const std::string path = dir + "/plain.json";
            std::ofstream(path) << makeTreeConfig(100);
            TreeRig rig("params_realistic.json", path, code);
            rig.init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
            plain = digest(rig.frame(defaultScene(), {{"watermark_enable", "1"}}));
        }
        const std::vector<std::string> names = projectVariables(code);
        ASSERT_FALSE(names.empty()) << code;
        TreeRig rig("params_realistic.json", writeTreeConfig(dir, 100, code), code);
        rig.init(android::DIZ_CAPMODE_REAR_NORMAL, kAlgos);
        const Digest asking = digest(rig.frame(defaultScene(), {{"watermark_enable", "1"}}));
        // A computing function sets every variable of its group; each holds a value now.
        for (const std::string& name : names) {
            ConditionVal v;
            EXPECT_TRUE(DizPreviewDecisionTree::findValueByKeyInKeyValuePairTable(name, &v))
                << code << ": " << name << " was not computed";
        }
        EXPECT_TRUE(asking == plain) << code;
    }
}

}  // namespace
