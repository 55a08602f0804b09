// Factory slots and registrations. Slots 0 and 1 stay empty in this program until a test fills
// them (no preview decision is constructed here), so each case works on a fresh map.
#include <gtest/gtest.h>

#include "AllocFault.h"
#include "DizFeatureFactory.h"
#include "DizPreviewDecision.h"
#include "LogCapture.h"

namespace {

struct Rule {
    virtual ~Rule() = default;
    virtual int kind() const = 0;
};
struct RuleA : Rule {
    int kind() const override { return 1; }
};
struct RuleB : Rule {
    int kind() const override { return 2; }
};

// Restores a slot after a test (the slot functions refuse to replace a map).
struct SlotReset {
    explicit SlotReset(int s) : slot(s) { g_featureFactoryMaps[slot] = nullptr; }
    ~SlotReset() {
        delete static_cast<FeatureMap<Rule>*>(g_featureFactoryMaps[slot]);
        g_featureFactoryMaps[slot] = nullptr;
    }
    int slot;
};

TEST(FeatureSlots, FirstMapStaysAndOutOfRangeSlotsAreRefused) {
    SlotReset reset(0);
    int m1 = 0, m2 = 0;
    EXPECT_TRUE(setFeatureInstance(0, &m1));
    EXPECT_FALSE(setFeatureInstance(0, &m2));
    EXPECT_EQ(getFeatureInstance(0), &m1);
    g_featureFactoryMaps[0] = nullptr;  // not a map: keep the reset from deleting it
    for (int slot : {-1, 4, 1000}) {
        EXPECT_FALSE(setFeatureInstance(slot, &m1)) << slot;
        EXPECT_EQ(getFeatureInstance(slot), nullptr) << slot;
    }
}

// Other callers index the slot array by number (the capture decision reads entry 2 directly).
TEST(FeatureSlots, EachBaseClassHasItsFixedSlot) {
    constexpr struct {
        int slot, number;
    } rows[] = {{kFeatureSlotCapMode, 0}, {kFeatureSlotMultiFeature, 1}, {kFeatureSlotCapDecisionMode, 2},
                {kFeatureSlotTriggerMode, 3}, {kFeatureSlotCount, 4}};
    for (const auto& r : rows) EXPECT_EQ(r.slot, r.number);
}

TEST(FeatureSlots, LaterRegistrationWinsAndLookupsNeverInsert) {
    SlotReset reset(1);
    LogCapture log;
    EXPECT_EQ(GetFactory<Rule>(1, 7), nullptr);  // empty slot: gets an empty map, then fails
    auto* map = static_cast<FeatureMap<Rule>*>(getFeatureInstance(1));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->empty());

    static FeatureRegister<Rule, RuleA> first(1, 3);
    static FeatureRegister<Rule, RuleB> second(1, 3);
    Rule* rule = GetFactory<Rule>(1, 3);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->kind(), 2);
    delete rule;

    log.take();
    EXPECT_EQ(GetFactory<Rule>(1, 20), nullptr);
    EXPECT_EQ(map->size(), 1u);
    auto lines = log.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("GetFactory()  No feature found for index:20"), std::string::npos)
        << lines[0].text;
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_ERROR);
}

TEST(FeatureSlots, FirstRegistrationIntoAnEmptySlotIsKept) {
    SlotReset reset(1);
    static FeatureRegister<Rule, RuleA> only(1, 5);
    Rule* rule = GetFactory<Rule>(1, 5);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->kind(), 1);
    delete rule;
}

// Another map stored while the slot's first map is being made: that one is used, the made one freed.
FeatureMap<Rule>* gWinner = nullptr;

TEST(FeatureSlots, MapStoredMeanwhileWinsAndTheMadeOneIsFreed) {
    SlotReset reset(1);
    static FeatureRegister<Rule, RuleA> kept(1, 6);  // goes into the map the slot gets now
    gWinner = static_cast<FeatureMap<Rule>*>(getFeatureInstance(1));
    g_featureFactoryMaps[1] = nullptr;
    allocfault::resetCount();
    allocfault::atSize(sizeof(FeatureMap<Rule>), [] { setFeatureInstance(1, gWinner); });
    IFeatureRegister<Rule>* found = FindRegistration<Rule>(1, 6);
    allocfault::atSize(0, nullptr);
    EXPECT_EQ(found, &kept);
    EXPECT_EQ(getFeatureInstance(1), gWinner);
    EXPECT_EQ(allocfault::count(), 1);
    EXPECT_EQ(allocfault::frees(), 1);
}

TEST(PreviewDecisionCounters, ZeroAtLoad) {
    for (const auto& c : DizPreviewDecision::mAlgoFlagCnt) EXPECT_EQ(c.load(), 0);
}

}  // namespace
