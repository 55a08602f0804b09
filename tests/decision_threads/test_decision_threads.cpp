// Capture decisions constructed on several threads while other threads look builders up: the
// project table is read by one of them, the registrations and lookups of the builder map do not
// race, and every mode ends with the builder of a project that registered it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionMode.h"
#include "DizCaptureDecision.h"
#include "DizFeatureFactory.h"

DizCaptureDecision* objectCreator51516();
DizCaptureDecision* objectCreator51609();

namespace {

void release(DizCaptureDecision* d) {
    ASSERT_NE(d, nullptr);
    delete d;
}

std::string builderAt(int mode) {
    DizCapDecisionMode* m = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, mode);
    if (m == nullptr) return "";
    std::string name = typeid(*m).name();
    delete m;
    return name;
}

// Starts every job at once and joins them.
void together(const std::vector<std::function<void()>>& jobs) {
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (const auto& job : jobs) {
        threads.emplace_back([&go, job] {
            while (!go.load()) std::this_thread::yield();
            job();
        });
    }
    go = true;
    for (auto& t : threads) t.join();
}

TEST(DecisionThreads, DecisionsMadeOnTwoThreadsWhileBuildersAreLookedUp) {
    DIZJsonParser::setJsonValue("com.tavro.diz.decision.override", "[\"53041\"]");
    DizCaptureDecision* made[2] = {nullptr, nullptr};
    std::atomic<int> lookups{0};
    auto lookUp = [&] {
        for (int i = 0; i < 200; ++i) {
            DizCapDecisionMode* m = GetFactory<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, i % 4);
            delete m;
            ++lookups;
        }
    };
    together({[&] { made[0] = DizCaptureDecisionFactory::createClient(); }, [&] { made[1] = DizCaptureDecisionFactory::createClient(); },
              lookUp});
    EXPECT_EQ(lookups.load(), 200);
    EXPECT_EQ(builderAt(0), "29DizCapDecisionRearNormal53041");
    EXPECT_EQ(builderAt(3), "29DizCapDecisionFrontBokeh53041");
    release(made[0]);
    release(made[1]);

    // Two projects at once: each mode holds the builder of one of them.
    DizCaptureDecision* projects[2] = {nullptr, nullptr};
    together({[&] { projects[0] = objectCreator51516(); }, [&] { projects[1] = objectCreator51609(); }, lookUp});
    for (int mode = 0; mode < 4; ++mode) {
        const std::string name = builderAt(mode);
        EXPECT_TRUE(name.find("51516") != std::string::npos || name.find("51609") != std::string::npos) << mode << " " << name;
    }
    EXPECT_EQ(builderAt(28), "29DizCapDecisionRearNormal51516");
    release(projects[0]);
    release(projects[1]);
}

}  // namespace
