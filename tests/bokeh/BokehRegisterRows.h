// Register row bodies shared by the two generations' register tests.
#pragma once

#include <functional>
#include <string>

#include "DIZMemTrace.h"
#include "GlueScenario.h"

namespace bokehtest {

// Registers the rear and then the front context with the context's own allocation failing, and
// notes both statuses, whether a context was left, how often the two failure lines were logged
// and the blocks left.
template <typename Ctx>
std::function<void(gluetest::Session&)> failedContextAllocation(int (*rear)(android::AlgoProcessData*),
                                                                 int (*front)(android::AlgoProcessData*), Ctx*& rearCtx,
                                                                 Ctx*& frontCtx) {
    return [rear, front, &rearCtx, &frontCtx](gluetest::Session& s) {
        auto blocks = [] { return DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count; };
        const size_t before = blocks();
        gluetest::setMode(s, 2, 0);
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        const int r = rear(&s.request());
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        const int f = front(&s.request());
        DIZMemTrace::clearFaults();
        s.note("register " + std::to_string(r) + ", " + std::to_string(f) + ", contexts " +
               (rearCtx != nullptr || frontCtx != nullptr ? "some" : "none") + ", lines " +
               std::to_string(s.logged("malloc fail!")) + std::to_string(s.logged("failed to register!! ret:-1")) +
               ", blocks left " + std::to_string(blocks() - before));
    };
}

// Notes the library version text a register copied (the stand-in's is 'v' repeated past the
// record): its length, whether it is the record's 255 bytes, and how often that text and a
// longer one were logged.
inline void noteVersionText(gluetest::Session& s, const std::string& text) {
    s.note("version " + std::to_string(text.size()) + " bytes, " +
           (text == std::string(255, 'v') ? "the record's" : "other") + ", lines " +
           std::to_string(s.logged("version: " + std::string(255, 'v'))) + ", longer " +
           std::to_string(s.logged(std::string(256, 'v'))));
}

}  // namespace bokehtest
