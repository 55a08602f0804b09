// The host's deferred-job interfaces: the callback object through which the library asks the
// host to start its next deferred capture, and the status function through which it asks
// whether it may (status 19), registered together with setDeferJobRunningStatusCallback.
//
// Status 19: the record's last key/value list holds "output_params_cb_ptr" (the address of a
// std::function<void(const std::map<std::string, std::vector<std::string>>&)>, decimal unsigned)
// and "cb_result_ptr" (the address of the question, a std::vector<params_key_value_t>, decimal
// signed). The host answers during the call through the function, with "job_proc_access"
// mapped to {"1"} (allow) or {"0"} (refuse). Both addresses are valid only during the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dizcommon/DIZExifCallback.h"
#include "dizcommon/DIZKeyValue.h"

namespace android {

struct AlgoProcessData;

class IAPSDeferJobStatusCallback {
public:
    virtual ~IAPSDeferJobStatusCallback();
    virtual void reserved2();
    virtual void reserved3();
    virtual void reserved4();
    virtual void reserved5();
    virtual void reserved6();
    // Slot 7: start the next deferred capture (the request is the capture that allows it).
    virtual void notifyDoNextDeferJob(AlgoProcessData* request) = 0;
};

using DIZDeferJobStatusFunction = void (*)(int status, const std::vector<callback_data_t>& data, void* user,
                                           const std::vector<params_key_value_t>& params);
using DIZDeferJobAnswerFunction = std::function<void(const std::map<std::string, std::vector<std::string>>&)>;

constexpr int kDeferJobStatusAccessQuestion = 19;

// The stand-in host's side of the protocol: one process-wide callback object that counts the
// notifications, and a status function that answers the status-19 question as configured and
// keeps what was asked. Thread-safe.
namespace DIZDeferJobHost {

enum class Answer {
    Allow,      // {"1"}
    Refuse,     // {"0"}
    None,       // the answer function is not called
    EmptyList,  // "job_proc_access" mapped to an empty list
};

IAPSDeferJobStatusCallback* callback();
void statusFunction(int status, const std::vector<callback_data_t>& data, void* user,
                    const std::vector<params_key_value_t>& params);

void setAnswer(Answer answer);
Answer answer();

struct Question {
    int status = 0;
    std::vector<params_key_value_t> request;  // the pairs behind "cb_result_ptr"
    bool answered = false;                    // the answer function was called
};

size_t notifyCount();
std::vector<int64_t> notifiedIdentities();  // request identities, in call order
size_t questionCount();
std::vector<Question> questions();
// Back to Allow with no calls recorded.
void reset();

}  // namespace DIZDeferJobHost

}  // namespace android
