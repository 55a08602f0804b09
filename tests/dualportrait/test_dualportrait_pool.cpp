// The dual-portrait capture bokeh's global objects on the stand-in library: a request takes one
// from the pool and gives it back when it is destroyed; the init stage loads once, refreshes the
// per-request payloads and re-initialises only by its rule; cancel and the progress callback.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "BokehCaptureFixture.h"
#include "DIZDeferBoost.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "GlueScenario.h"
#include "bokeh/BokehNpuNotice.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

using gluetest::Fixture;
using gluetest::Row;
using gluetest::Session;

namespace {

using namespace android;

constexpr const char* kDualLib = "libTZAlgoCamCaptureDualPortrait";

struct DualRequest {
    std::unique_ptr<AlgoProcessData> r = std::make_unique<AlgoProcessData>();
    explicit DualRequest(std::vector<std::pair<std::string, std::string>> params = {}) {
        r->pParamsHolder = new DIZParamsHolder();
        r->rtBokehOutputMsg = 1;
        for (auto& [k, v] : params) r->pParamsHolder->setValue(k, v);
    }
    AlgoProcessData* get() { return r.get(); }
    void set(const std::string& k, const std::string& v) { r->pParamsHolder->setValue(k, v); }
    void end() { r.reset(); }
};

// Journal lines of the stand-in from line `from` that start with one of the prefixes.
std::string dualJournal(std::vector<std::string> prefixes, size_t from = 0) {
    std::string out;
    char buf[512];
    for (size_t i = from; standin_journal_line(kDualLib, i, buf, sizeof(buf)) >= 0; ++i) {
        const std::string line(buf);
        for (const std::string& p : prefixes) {
            if (line.compare(0, p.size(), p) == 0) {
                out += (out.empty() ? "" : " | ") + std::regex_replace(line, std::regex("IMG[0-9]+"), "IMG#");
                break;
            }
        }
    }
    return out;
}

size_t journalSize() {
    char buf[8];
    size_t n = 0;
    while (standin_journal_line(kDualLib, n, buf, sizeof(buf)) >= 0) ++n;
    return n;
}

std::string objectText(AlgoProcessData* r) { return r->pParamsHolder->getValue(tavrv::kObjectKey); }

TEST(DualPortraitPool, RequestsShareThePooledObjectAndReInitialiseByTheRule) {
    std::vector<Row> rows = {
        {"first capture loads, the next reuses the object without a load",
         Fixture{},
         [](Session& s) {
             const size_t blocks = bokehtest::nativeBlocks();
             std::string first;
             {
                 DualRequest a({{"picture_title", "IMG_1"}, {"job_level", "3"}});
                 s.note("init stage " + std::to_string(checkInitProcess(a.get())));
                 first = objectText(a.get());
                 auto* obj = tavrv::objectOf(a.get());
                 s.note(std::string("handle to hr ") +
                        (a.get()->pParamsHolder->get<long>("bokeh_handle_to_hr", 0L) ==
                                 static_cast<long>(reinterpret_cast<uintptr_t>(obj->gTavrvAridoObj))
                             ? "adapter"
                             : "other"));
                 s.note(dualJournal({"init", "param"}));
             }
             s.note("pooled " + std::to_string(tavrv::pool().freeCount()));
             {
                 DualRequest b;
                 const size_t from = journalSize();
                 s.note("init stage " + std::to_string(checkInitProcess(b.get())));
                 s.note(std::string("same object ") + (objectText(b.get()) == first ? "yes" : "no"));
                 s.note("then " + dualJournal({"init", "param"}, from));
             }
             DualRequest none;
             s.note("uninit all " + std::to_string(doTavrvAridoUinit(none.get())));
             s.note("pooled " + std::to_string(tavrv::pool().freeCount()));
             none.end();
             s.note("blocks left " + std::to_string(bokehtest::nativeBlocks() - blocks));
         },
         {"init stage 0", "handle to hr adapter",
          "init masterType=0 second=1 fallback=0 callback=1 | param 1 caliType=0 calib=1 | "
          "param 7 rtb=1 title=IMG# job=3 | param 9 request=1",
          "pooled 1", "init stage 0", "same object yes",
          "then param 1 caliType=0 calib=1 | param 7 rtb=1 title=IMG# job=5 | param 9 request=1", "uninit all 0",
          "pooled 0", "blocks left 0"}},
    };
    gluetest::runRows(rows);
}

}  // namespace
