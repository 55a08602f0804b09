// The capture trigger facade with the manager that is still a placeholder: every operation
// reaches the manager operation of its name, and the manager's failure shows in the log.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "JobTestUtil.h"
#include "placeholders/QuorvelPlaceholders.h"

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

bool managerIsPlaceholder() {
    for (const std::string& n : quorvelPlaceholderNames()) {
        if (n == "DIZCaptureAlgoTriggerMgr::addExecuteJob") return true;
    }
    return false;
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

TEST_F(TriggerFacadeTest, EveryOperationReachesTheManagerOperationOfItsName) {
    if (!managerIsPlaceholder()) GTEST_SKIP() << "the trigger manager is built";
    DIZCaptureAlgoTriggerInterface* facade = getAlgoTriggerInstance();
    auto req = request(5);
    std::vector<params_key_value_t> list = {{"job_level", "1"}};
    std::vector<AlgoType> algos = {static_cast<AlgoType>(3)};
    struct Row {
        const char* op;
        std::function<void()> call;
    } rows[] = {
        {"addExecuteJob", [&] { facade->addExecuteJob(req.get()); }},
        {"removeExecuteJob", [&] { facade->removeExecuteJob(req.get()); }},
        {"updateExecuteJob", [&] { facade->updateExecuteJob(5, list); }},
        {"addReadyJob", [&] { facade->addReadyJob(list, algos); }},
        {"removeReadyJob", [&] { facade->removeReadyJob(5); }},
        {"clearReadyJob", [&] { facade->clearReadyJob(); }},
        {"setDeferJobRunningStatusCallback", [&] { facade->setDeferJobRunningStatusCallback(nullptr, nullptr); }},
        {"subAlgoProcessBegin", [&] { facade->subAlgoProcessBegin(nullptr, 0, req.get()); }},
        {"subAlgoProcessEnd", [&] { facade->subAlgoProcessEnd(nullptr, 0, req.get()); }},
        {"getAllPipelineNodes", [&] { facade->getAllPipelineNodes(nullptr); }},
    };
    for (const Row& r : rows) {
        const size_t at = log.mark();
        r.call();
        // The manager is fetched on every call, then the operation of the same name fails.
        EXPECT_EQ(log.count({"DIZCaptureAlgoTriggerMgr::getInstance: not built"}, at), 1u) << r.op;
        EXPECT_EQ(log.count({std::string("DIZCaptureAlgoTriggerMgr::") + r.op + ": not built"}, at), 1u) << r.op;
        EXPECT_EQ(log.count({"not built"}, at), 2u) << r.op;
    }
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
