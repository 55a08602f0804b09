/*
 * Keeps one process-wide journal of reached calls and a table of scripted statuses, both guarded
 * by the same mutex. Recording a call also looks up its answer under that lock, and take() hands
 * over the accumulated entries and leaves the journal empty.
 */
#include "GlueJournal.h"

#include <unistd.h>

#include <map>
#include <mutex>

namespace gluetest {

namespace {

struct State {
    std::mutex mutex;
    std::vector<Reached> calls;
    std::map<std::string, int> statuses;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

int reached(const char* name, const void* arg, const void* self) { return reached(name, arg, self, {}); }

int reached(const char* name, const void* arg, const void* self, std::initializer_list<long> ints) {
    std::string recorded = name;
    if (ints.size() != 0) {
        const char* sep = "(";
        for (long v : ints) {
            recorded += sep + std::to_string(v);
            sep = ", ";
        }
        recorded += ")";
    }
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.calls.push_back({recorded, arg, self, gettid()});
    // The lookup uses the bare name, not the recorded text, so a status set for "f" also answers a
    // call journaled as "f(1, 2)".
    const auto it = s.statuses.find(name);
    return it == s.statuses.end() ? 0 : it->second;
}

void setStatus(const std::string& name, int status) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.statuses[name] = status;
}

void clearStatuses() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.statuses.clear();
}

std::vector<Reached> take() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<Reached> out;
    out.swap(s.calls);
    return out;
}

}  // namespace gluetest
