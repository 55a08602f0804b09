// The stand-in host's deferred-job callback object and status function.
#include "IAPSDeferJobStatusCallback.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "DIZCommon.h"
#include "HostCoreLog.h"
#include "dizcommon/AlgoProcessData.h"

namespace android {

// Records what a deferred-job service reports to its host and answers its access questions with a
// preset reply. The callback object stores the identity of each request it is notified of, while
// statusFunction calls the answer function named in the data and stores the question. Both write
// to one state behind a mutex, which the getters read and reset clears. An answer must be set
// before the status call it is meant for.
IAPSDeferJobStatusCallback::~IAPSDeferJobStatusCallback() = default;
void IAPSDeferJobStatusCallback::reserved2() {}
void IAPSDeferJobStatusCallback::reserved3() {}
void IAPSDeferJobStatusCallback::reserved4() {}
void IAPSDeferJobStatusCallback::reserved5() {}
void IAPSDeferJobStatusCallback::reserved6() {}

namespace DIZDeferJobHost {

namespace {

struct State {
    std::mutex mutex;
    Answer answer = Answer::Allow;
    std::vector<int64_t> notified;
    std::vector<Question> questions;
};

State& state() {
    static State s;
    return s;
}

class RecordingCallback final : public IAPSDeferJobStatusCallback {
public:
    void notifyDoNextDeferJob(AlgoProcessData* request) override {
        // A null request is recorded as -1, so it still counts as a notification.
        const int64_t id = request != nullptr ? request->identity : -1;
        HOST_LOGI("notifyDoNextDeferJob: request %p identity %lld", static_cast<void*>(request),
                  static_cast<long long>(id));
        std::lock_guard<std::mutex> g(state().mutex);
        state().notified.push_back(id);
    }
};

const std::string* findValue(const params_list_t& list, const char* key) {
    for (const params_key_value_t& kv : list) {
        if (kv.key == key) return &kv.value;
    }
    return nullptr;
}

// The address written as decimal text, or null when the text is no whole number.
template <typename T>
T* addressOf(const std::string* text, bool isSigned) {
    if (text == nullptr || text->empty()) return nullptr;
    // The conversion sets errno on overflow but does not clear it on success, so an old error
    // would otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    // An address with its top bit set may be written as a negative number; reading it signed and
    // casting restores the same bits, so "-1" becomes the address with all bits set.
    uintptr_t value = isSigned ? static_cast<uintptr_t>(std::strtoll(text->c_str(), &end, 10))
                               : static_cast<uintptr_t>(std::strtoull(text->c_str(), &end, 10));
    // The whole text must be one number in range: "12x" stops at x and gives null, and so does
    // "0".
    if (errno != 0 || end == nullptr || *end != '\0' || value == 0) return nullptr;
    return reinterpret_cast<T*>(value);
}

}  // namespace

IAPSDeferJobStatusCallback* callback() {
    static RecordingCallback instance;
    return &instance;
}

void statusFunction(int status, const std::vector<callback_data_t>& data, void* /*user*/,
                    const std::vector<params_key_value_t>& /*params*/) {
    Question q;
    q.status = status;
    Answer answer;
    {
        std::lock_guard<std::mutex> g(state().mutex);
        // The answer is copied and the lock dropped before the answer function runs, so that
        // function may call back into this host without a deadlock.
        answer = state().answer;
    }
    if (status == kDeferJobStatusAccessQuestion) {
        // The addresses are looked up in the last data entry; earlier entries are ignored.
        const params_list_t* pairs = data.empty() ? nullptr : &data.back().params;
        auto* fn = pairs != nullptr ? addressOf<DIZDeferJobAnswerFunction>(findValue(*pairs, "output_params_cb_ptr"), false)
                                    : nullptr;
        auto* request = pairs != nullptr ? addressOf<params_list_t>(findValue(*pairs, "cb_result_ptr"), true) : nullptr;
        // The pairs are copied, so the stored question does not depend on how long the caller's
        // list lives.
        if (request != nullptr) q.request = *request;
        // Covers a missing address as well as a function object that holds no target.
        if (fn == nullptr || !*fn) {
            HOST_LOGE("deferJobStatus %d: no answer function", status);
        } else if (answer != Answer::None) {
            // Allow replies "1", Refuse replies "0", and EmptyList sends the key with no values.
            // With None the function is not called and the question stays unanswered.
            std::map<std::string, std::vector<std::string>> reply;
            if (answer == Answer::Allow) reply["job_proc_access"] = {"1"};
            if (answer == Answer::Refuse) reply["job_proc_access"] = {"0"};
            if (answer == Answer::EmptyList) reply["job_proc_access"] = {};
            (*fn)(reply);
            q.answered = true;
        }
    }
    HOST_LOGI("deferJobStatus %d: %zu request pairs, answered %d", status, q.request.size(), q.answered ? 1 : 0);
    std::lock_guard<std::mutex> g(state().mutex);
    // Every status is stored, not just access questions; for the others the request pairs stay
    // empty.
    state().questions.push_back(std::move(q));
}

void setAnswer(Answer a) {
    std::lock_guard<std::mutex> g(state().mutex);
    state().answer = a;
}

Answer answer() {
    std::lock_guard<std::mutex> g(state().mutex);
    return state().answer;
}

size_t notifyCount() {
    std::lock_guard<std::mutex> g(state().mutex);
    return state().notified.size();
}

std::vector<int64_t> notifiedIdentities() {
    std::lock_guard<std::mutex> g(state().mutex);
    return state().notified;
}

size_t questionCount() {
    std::lock_guard<std::mutex> g(state().mutex);
    return state().questions.size();
}

std::vector<Question> questions() {
    std::lock_guard<std::mutex> g(state().mutex);
    return state().questions;
}

// Puts the answer back to Allow, the same as at the start, and forgets all records.
void reset() {
    std::lock_guard<std::mutex> g(state().mutex);
    state().answer = Answer::Allow;
    state().notified.clear();
    state().questions.clear();
}

}  // namespace DIZDeferJobHost
}  // namespace android
