// The host's algorithm-to-flag names against the unit registry the automatic road builds from.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "DIZCommon.h"
#include "DIZHostUtils.h"
#include "FuncContainer.h"
#include "unit_rows.h"

using namespace android;
using namespace android::pipeline;

namespace {

TEST(FlagNames, EveryAlgorithmWithUnitsNamesARegistryKey) {
    // Algorithm name -> the registry keys its units stand under.
    std::map<std::string, std::set<std::string>> keysOf;
    for (const UnitRow& row : unitRows()) keysOf[row.algo].insert(row.subAlgo);
    size_t checked = 0;
    for (int t = 1; t < DIZ_ALGO_MAX; ++t) {
        const std::string algo = algoTypeToString(static_cast<AlgoType>(t));
        auto it = keysOf.find(algo);
        if (it == keysOf.end()) continue;
        const std::string flag = algoFlagNameToSubAlgoFlagName(algo);
        EXPECT_EQ(FuncContainer::sAlgoUnitMap.count(flag), 1u) << algo << " -> " << flag;
        EXPECT_EQ(it->second.count(flag), 1u) << algo << " -> " << flag;
        ++checked;
    }
    EXPECT_GE(checked, 40u);
}

TEST(FlagNames, SpellingsAndNamesWithoutTheAlgorithmPrefix) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"diz_algo_hdr", "diz_subalgo_hdr"},
        {"diz_algo_face_restore", "diz_subalgo_facerestore"},
        {"diz_algo_motion_blur", "diz_subalgo_motionBlur"},
        {"diz_algo_copyframe_r2y", "diz_subalgo_raw2yuv"},
        {"diz_algo_bokeh", "diz_subalgo_bokeh"},  // expanded by the decision's own rule
        {"diz_algo_", "diz_subalgo_none"},
        {"ALGO_66", "diz_subalgo_none"},
        {"", "diz_subalgo_none"},
    };
    for (const Case& c : cases) EXPECT_EQ(algoFlagNameToSubAlgoFlagName(c.in), c.out) << c.in;
}

}  // namespace
