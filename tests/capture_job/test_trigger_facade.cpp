// The capture trigger facade: one shared object, its export's log line, and the host's order of
// its operations. That each operation reaches the manager is shown in the trigger suite.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DIZCaptureAlgoTriggerDecision.h"
#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCaptureAlgoTriggerMgr.h"
#include "DIZMemTrace.h"
#include "JobTestUtil.h"

using namespace jobtest;

namespace {

class TriggerFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DIZCaptureAlgoTriggerInterface::getInstance();  // construction lines stay out of the tests
        log.mark();
        from = log.mark();
    }
    LogsOn logsOn;
    LogWatch log;
    size_t from = 0;
};

// Built with the factory's client, the object logs no error (each test runs in a process of its
// own, so this one builds it).
TEST(TriggerFacadeBuild, AClientGivesNoErrorLine) {
    LogsOn logsOn;
    LogWatch log;
    const size_t from = log.mark();
    ASSERT_NE(DIZCaptureAlgoTriggerInterface::getInstance(), nullptr);
    EXPECT_EQ(log.count({"[ERROR]"}, from), 0u);
}

// A decision the host made before the first use of the facade is replaced by the facade's own
// client; the replaced one is freed and leaves the memory trace with it.
TEST(TriggerFacadeBuild, AnEarlierDecisionIsReleased) {
    DIZCaptureAlgoTriggerMgr* mgr = DIZCaptureAlgoTriggerMgr::getInstance();
    if (mgr->mCaptureAlgoTriggerDecision != nullptr) GTEST_SKIP() << "the facade was built earlier in this process";
    DIZCaptureAlgoTriggerDecision* early = mgr->createAlgoTriggerDecision();
    ASSERT_TRUE(DIZMemTrace::isAllocated(early));
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count;
    ASSERT_NE(DIZCaptureAlgoTriggerInterface::getInstance(), nullptr);
    DIZCaptureAlgoTriggerDecision* held = mgr->mCaptureAlgoTriggerDecision;
    EXPECT_NE(held, early);
    EXPECT_TRUE(DIZMemTrace::isAllocated(held));
    EXPECT_FALSE(DIZMemTrace::isAllocated(early));
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, before)
        << DIZMemTrace::report(DIZMemTrace::Kind::Object);
}

// The replaced decision is destroyed, not only struck from the trace.
TEST(TriggerFacadeBuild, AnEarlierDecisionIsDestroyed) {
    struct Early : DIZCaptureAlgoTriggerDecision {
        explicit Early(int* out) : destroyed(out) {}
        ~Early() override { ++*destroyed; }
        int* destroyed;
    };
    DIZCaptureAlgoTriggerMgr* mgr = DIZCaptureAlgoTriggerMgr::getInstance();
    if (mgr->mCaptureAlgoTriggerDecision != nullptr) GTEST_SKIP() << "the facade was built earlier in this process";
    int destroyed = 0;
    auto* early = new Early(&destroyed);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(early, sizeof(Early), "test_trigger_facade.cpp", __LINE__));
    mgr->mCaptureAlgoTriggerDecision = early;
    ASSERT_NE(DIZCaptureAlgoTriggerInterface::getInstance(), nullptr);
    EXPECT_NE(mgr->mCaptureAlgoTriggerDecision, early);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TriggerFacadeTest, AccessorsShareOneObjectAndOnlyTheExportLogs) {
    DIZCaptureAlgoTriggerInterface* first = getAlgoTriggerInstance();
    DIZCaptureAlgoTriggerInterface* plain = DIZCaptureAlgoTriggerInterface::getInstance();
    DIZCaptureAlgoTriggerInterface* second = getAlgoTriggerInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, plain);
    EXPECT_EQ(first, second);
    EXPECT_EQ(log.count({"[INFO][ LOGIC ]", "get getAlgoTriggerInstance"}, from), 2u);

    g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] = 0;
    const size_t quiet = log.mark();
    EXPECT_EQ(getAlgoTriggerInstance(), first);
    EXPECT_EQ(log.count({"get getAlgoTriggerInstance"}, quiet), 0u);
}

// Virtual slot of a pointer to a virtual member function (Itanium and ARM C++ ABIs).
template <typename F>
long slotOf(F f) {
    struct {
        uintptr_t ptr;
        ptrdiff_t adj;
    } r;
    static_assert(sizeof(f) == sizeof(r), "member function pointer layout");
    std::memcpy(&r, &f, sizeof(r));
#if defined(__aarch64__) || defined(__arm__)
    return (r.adj & 1) ? static_cast<long>(r.ptr / sizeof(void*)) : -1;
#else
    return (r.ptr & 1) ? static_cast<long>((r.ptr - 1) / sizeof(void*)) : -1;
#endif
}

TEST(TriggerFacadeLayout, HostCallsTheOperationsInTableOrder) {
    using I = DIZCaptureAlgoTriggerInterface;
    const long slots[] = {
        slotOf(&I::addExecuteJob),   slotOf(&I::removeExecuteJob),
        slotOf(&I::updateExecuteJob), slotOf(&I::addReadyJob),
        slotOf(&I::removeReadyJob),  slotOf(&I::clearReadyJob),
        slotOf(&I::setDeferJobRunningStatusCallback), slotOf(&I::subAlgoProcessBegin),
        slotOf(&I::subAlgoProcessEnd), slotOf(&I::getAllPipelineNodes),
    };
    for (long i = 0; i < 10; ++i) EXPECT_EQ(slots[i], i + 2) << "operation " << i;  // after the two destructors
    EXPECT_EQ(sizeof(I), sizeof(void*));  // no data besides the table pointer
}

}  // namespace
