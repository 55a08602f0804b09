// The capture trigger facade against a recording manager: strong definitions of the manager's
// operations and of the decision factory replace their placeholders in this test only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "DIZCaptureAlgoTriggerInterface.h"
#include "DIZCommon.h"
#include "placeholders/subsystem_04.h"

namespace {

// Notes the arguments of the manager operations defined here, so a test can compare what the
// facade passed on with what it was given. Each definition appends one entry to gCalls: the
// operation's name, up to two addresses and one integer. Two counters follow manager fetches and
// client creation. The first test races eight threads to build the facade and checks that this
// adds no entry; the second empties the list, calls the ten operations and compares the entries in
// call order.
struct Call {
    std::string op;
    const void* a = nullptr;
    const void* b = nullptr;
    int64_t n = 0;
};

// Guards gCalls; record and takeCalls are the only places that touch the list, and both take the
// lock.
std::mutex gMutex;
std::vector<Call> gCalls;
// Atomic because the eight threads of the first test may reach the manager and the factory at the
// same time.
std::atomic<int> gManagerFetches{0};
std::atomic<int> gClientsCreated{0};
int gClientToken;

void record(Call c) {
    std::lock_guard<std::mutex> g(gMutex);
    gCalls.push_back(std::move(c));
}

// Swapping under the lock empties the list as it is read, so a second call returns only what was
// recorded in between.
std::vector<Call> takeCalls() {
    std::lock_guard<std::mutex> g(gMutex);
    std::vector<Call> out;
    out.swap(gCalls);
    return out;
}

// The address of an int serves as the client's identity: the pointer may be compared but not
// dereferenced.
DIZCaptureAlgoTriggerDecision* clientToken() { return reinterpret_cast<DIZCaptureAlgoTriggerDecision*>(&gClientToken); }

void statusFunc(int, const std::vector<callback_data_t>&, void*, const std::vector<params_key_value_t>&) {}

}  // namespace

// The static is built once even under concurrent calls, while the counter rises on each call, the
// tests' own direct ones included.
DIZCaptureAlgoTriggerMgr* DIZCaptureAlgoTriggerMgr::getInstance() {
    static DIZCaptureAlgoTriggerMgr instance;
    ++gManagerFetches;
    return &instance;
}
DIZCaptureAlgoTriggerDecision* DIZCaptureAlgoTriggerDecisionFactory::createClient() {
    ++gClientsCreated;
    return clientToken();
}
void DIZCaptureAlgoTriggerMgr::addExecuteJob(android::AlgoProcessData* r) { record({"addExecuteJob", r}); }
void DIZCaptureAlgoTriggerMgr::removeExecuteJob(android::AlgoProcessData* r) { record({"removeExecuteJob", r}); }
// Keeps the list's address, not its contents: a facade that passed on a copy would fail the
// comparison.
void DIZCaptureAlgoTriggerMgr::updateExecuteJob(int64_t id, const std::vector<params_key_value_t>& l) {
    record({"updateExecuteJob", &l, nullptr, id});
}
void DIZCaptureAlgoTriggerMgr::addReadyJob(const std::vector<params_key_value_t>& l, const std::vector<AlgoType>& t) {
    record({"addReadyJob", &l, &t});
}
void DIZCaptureAlgoTriggerMgr::removeReadyJob(int64_t seq) { record({"removeReadyJob", nullptr, nullptr, seq}); }
void DIZCaptureAlgoTriggerMgr::clearReadyJob() { record({"clearReadyJob"}); }
void DIZCaptureAlgoTriggerMgr::setDeferJobRunningStatusCallback(
    android::IAPSDeferJobStatusCallback* cb,
    void (*f)(int, const std::vector<callback_data_t>&, void*, const std::vector<params_key_value_t>&)) {
    // A function pointer does not convert to const void* by itself; the expected entry uses the
    // same cast, so the two compare equal.
    record({"setDeferJobRunningStatusCallback", cb, reinterpret_cast<const void*>(f)});
}
void DIZCaptureAlgoTriggerMgr::subAlgoProcessBegin(android::pipeline::ProcPipeline* p, int i, android::AlgoProcessData* r) {
    // The integer goes last, into n, so the order here differs from the parameter order: p, r, i.
    record({"subAlgoProcessBegin", p, r, i});
}
void DIZCaptureAlgoTriggerMgr::subAlgoProcessEnd(android::pipeline::ProcPipeline* p, int i, android::AlgoProcessData* r) {
    record({"subAlgoProcessEnd", p, r, i});
}
void DIZCaptureAlgoTriggerMgr::getAllPipelineNodes(android::AlgoCaptureProcessDataInfo* info) {
    record({"getAllPipelineNodes", info});
}

namespace {

// Runs first in this process: concurrent first calls build one facade and one client.
TEST(TriggerSeam, ConcurrentFirstCallsBuildOneFacadeThatHandsTheManagerItsClient) {
    std::vector<std::future<DIZCaptureAlgoTriggerInterface*>> calls;
    for (int i = 0; i < 8; ++i) {
        // Without the async policy a call could be deferred until get(), and the first calls would
        // then run one after another. Odd i takes the exported accessor, even i the static one.
        calls.push_back(std::async(std::launch::async, [i] {
            return i % 2 ? getAlgoTriggerInstance() : DIZCaptureAlgoTriggerInterface::getInstance();
        }));
    }
    DIZCaptureAlgoTriggerInterface* first = calls[0].get();
    ASSERT_NE(first, nullptr);
    // Starts at 1 because a future gives its value once and calls[0] has already been read.
    for (size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls[i].get(), first);
    EXPECT_EQ(gClientsCreated.load(), 1);
    EXPECT_EQ(DIZCaptureAlgoTriggerMgr::getInstance()->mCaptureAlgoTriggerDecision, clientToken());
    EXPECT_TRUE(takeCalls().empty());  // building calls no manager operation
}

TEST(TriggerSeam, EachOperationForwardsItsArguments) {
    DIZCaptureAlgoTriggerInterface* facade = getAlgoTriggerInstance();
    // Made-up addresses, distinct so that exchanged arguments show up; the recorder stores them
    // and never dereferences them.
    android::AlgoProcessData* req = reinterpret_cast<android::AlgoProcessData*>(0x1000);
    auto* pipe = reinterpret_cast<android::pipeline::ProcPipeline*>(0x2000);
    auto* info = reinterpret_cast<android::AlgoCaptureProcessDataInfo*>(0x3000);
    auto* cb = reinterpret_cast<android::IAPSDeferJobStatusCallback*>(0x4000);
    std::vector<params_key_value_t> list = {{"seqId", "9"}};
    std::vector<AlgoType> algos;
    takeCalls();
    // Read after the facade exists, so fetches made while building it stay out of the difference.
    const int fetchesBefore = gManagerFetches.load();

    facade->addExecuteJob(req);
    facade->removeExecuteJob(req);
    facade->updateExecuteJob(42, list);
    facade->addReadyJob(list, algos);
    facade->removeReadyJob(-7);
    facade->clearReadyJob();
    facade->setDeferJobRunningStatusCallback(cb, &statusFunc);
    facade->subAlgoProcessBegin(pipe, 3, req);
    facade->subAlgoProcessEnd(pipe, 4, req);
    facade->getAllPipelineNodes(info);

    const std::vector<Call> want = {
        {"addExecuteJob", req},
        {"removeExecuteJob", req},
        {"updateExecuteJob", &list, nullptr, 42},
        {"addReadyJob", &list, &algos},
        {"removeReadyJob", nullptr, nullptr, -7},
        {"clearReadyJob"},
        {"setDeferJobRunningStatusCallback", cb, reinterpret_cast<const void*>(&statusFunc)},
        {"subAlgoProcessBegin", pipe, req, 3},
        {"subAlgoProcessEnd", pipe, req, 4},
        {"getAllPipelineNodes", info},
    };
    const std::vector<Call> got = takeCalls();
    // Stops here on a mismatch, since the loop below indexes got by the size of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].op, want[i].op);
        EXPECT_EQ(got[i].a, want[i].a) << want[i].op;
        EXPECT_EQ(got[i].b, want[i].b) << want[i].op;
        EXPECT_EQ(got[i].n, want[i].n) << want[i].op;
    }
    // Ten operations must give a difference of 10; a facade that kept the manager's pointer would
    // give 0.
    EXPECT_EQ(gManagerFetches.load() - fetchesBefore, 10);  // the manager is fetched on every call
    EXPECT_EQ(gClientsCreated.load(), 1);
}

}  // namespace
