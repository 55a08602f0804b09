// The stand-in host's deferred-job protocol: the status-19 question answered as configured
// during the call, and the counted notifications.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "IAPSDeferJobStatusCallback.h"
#include "dizcommon/AlgoProcessData.h"

using namespace android;

namespace {

// Asks the way the library does; returns the access value the answer set (0 when none).
int ask(int status, const std::vector<params_key_value_t>& request) {
    int result = 0;
    DIZDeferJobAnswerFunction answer = [&](const std::map<std::string, std::vector<std::string>>& reply) {
        auto it = reply.find("job_proc_access");
        if (it != reply.end() && !it->second.empty()) result = std::stoi(it->second[0]);
    };
    callback_data_t record;
    record.params.push_back({"output_params_cb_ptr", std::to_string(reinterpret_cast<uintptr_t>(&answer))});
    record.params.push_back({"cb_result_ptr", std::to_string(reinterpret_cast<intptr_t>(&request))});
    DIZDeferJobHost::statusFunction(status, {record}, nullptr, {});
    return result;
}

TEST(DeferJobHost, AnswersTheAccessQuestionDuringTheCall) {
    const std::vector<params_key_value_t> request = {
        {"decision_type", "algo_parallel"}, {"trigger_type", "specified"}, {"adjacent_last_job", "0"}};
    struct Case {
        DIZDeferJobHost::Answer answer;
        int access;
        bool answered;
    } cases[] = {
        {DIZDeferJobHost::Answer::Allow, 1, true},
        {DIZDeferJobHost::Answer::Refuse, 0, true},
        {DIZDeferJobHost::Answer::None, 0, false},
        {DIZDeferJobHost::Answer::EmptyList, 0, true},
    };
    for (const Case& c : cases) {
        DIZDeferJobHost::reset();
        DIZDeferJobHost::setAnswer(c.answer);
        EXPECT_EQ(ask(kDeferJobStatusAccessQuestion, request), c.access);
        const auto qs = DIZDeferJobHost::questions();
        ASSERT_EQ(qs.size(), 1u);
        EXPECT_EQ(qs[0].answered, c.answered);
        ASSERT_EQ(qs[0].request.size(), 3u);
        EXPECT_EQ(qs[0].request[1].value, "specified");
    }
    // Another status is recorded and not answered.
    DIZDeferJobHost::reset();
    EXPECT_EQ(ask(7, request), 0);
    EXPECT_FALSE(DIZDeferJobHost::questions().at(0).answered);
}

TEST(DeferJobHost, MalformedAddressesAreNotFollowed) {
    DIZDeferJobHost::reset();
    callback_data_t record;
    record.params.push_back({"output_params_cb_ptr", "12abc"});
    record.params.push_back({"cb_result_ptr", ""});
    DIZDeferJobHost::statusFunction(kDeferJobStatusAccessQuestion, {record}, nullptr, {});
    DIZDeferJobHost::statusFunction(kDeferJobStatusAccessQuestion, {}, nullptr, {});
    const auto qs = DIZDeferJobHost::questions();
    ASSERT_EQ(qs.size(), 2u);
    EXPECT_FALSE(qs[0].answered);
    EXPECT_TRUE(qs[0].request.empty());
}

TEST(DeferJobHost, NotificationsAreCountedWithTheirRequest) {
    DIZDeferJobHost::reset();
    AlgoProcessData request;
    request.identity = 42;
    IAPSDeferJobStatusCallback* cb = DIZDeferJobHost::callback();
    ASSERT_NE(cb, nullptr);
    cb->notifyDoNextDeferJob(&request);
    cb->notifyDoNextDeferJob(nullptr);
    EXPECT_EQ(DIZDeferJobHost::notifyCount(), 2u);
    EXPECT_EQ(DIZDeferJobHost::notifiedIdentities(), (std::vector<int64_t>{42, -1}));
}

}  // namespace
