// The ZSL EXIF copy of the second version's captures: with "com.tavro.diz.zslexif.enable"
// configured, the request's ZSL metadata becomes a copy of frame 0's metadata (taken before the
// fused frame takes another frame's metadata) or none, by the first value and the bracket mode; a
// copy held before is released; unconfigured, the slot is left alone. The request's destructor
// frees the copy (nothing left in the memory trace).
#include <gtest/gtest.h>

#include "DIZAlgoEntries.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZMemTrace.h"
#include "GlueScenario.h"
#include "HybridRawRequest.h"
#include "hybridraw/HybridRawPass.h"

namespace {

TEST(HybridRawZslExif, CopyOfFrameZeroByTheSwitchAndBracketMode) {
    struct Case {
        const char* what;
        int capMode;
        const char* enable;  // null: not configured
        int bracket;
        bool held;           // the request holds a copy before the run
        const char* expected;
    };
    const Case cases[] = {
        {"not configured", 0, nullptr, 0, true, "kept"},
        {"on, bracket 0", 0, "[1]", 0, false, "copy of frame 0"},
        {"on, bracket 26", 0, "[1]", 26, false, "copy of frame 0"},
        {"on, bracket 27, a copy held", 0, "[1]", 27, true, "copy of frame 0"},
        {"on, bracket 28", 0, "[1]", 28, true, "none"},
        {"off", 0, "[0]", 0, true, "none"},
        {"professional, bracket 12", 33, "[1]", 12, false, "copy of frame 0"},
        {"professional, bracket 37", 33, "[1]", 37, true, "none"},
        {"library fails", 0, "[1]", 0, true, "kept"},  // no copy after a failed pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gluetest::Fixture f;
        f.json = {{"com.tavro.diz.hybridraw.support.version", "2"}};
        if (c.enable != nullptr) f.json.emplace_back("com.tavro.diz.zslexif.enable", c.enable);
        if (std::string(c.what) == "library fails") f.controls = {{"libTZAlgoCamHybridRaw", "{\"fail_status\": -5}"}};
        const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
            android::hybridraw::setPassTimeoutMs(2000);
            s.params().setValue("total_memory", "10000000001");
            android::hybridRawRegisterItf(&s.request());
            const size_t native = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
            {
                hrtest::Request r(4, 64, 48);
                r->capMode = static_cast<android::DIZCapMode>(c.capMode);
                for (int i = 0; i < 4; ++i) r.standard<int32_t>(i, ANDROID_SENSOR_SENSITIVITY, {100 * (i + 1)});
                r.trackMetadata();
                camera_metadata* held = c.held ? android::DIZMetadata::copyMetadata(r->logicMeta[3]) : nullptr;
                r->zslMetadata = held;
                r.params().set<int>("crop_width", 32);
                r.params().set<int>("crop_height", 24);
                r.params().set<int>("ref_frame_index", 1);
                r.params().set<int>("decision_bracket_mode", c.bracket);
                android::Quorvel host;
                r->pAlgoInterface = &host;
                android::hybridRawProcessItf(r.get());
                camera_metadata* z = r->zslMetadata;
                camera_metadata_ro_entry_t e{};
                if (z == nullptr) {
                    s.note("none");
                } else if (z == held) {
                    s.note("kept");
                } else if (find_camera_metadata_ro_entry(z, ANDROID_SENSOR_SENSITIVITY, &e) == 0 && e.count == 1) {
                    s.note(e.data.i32[0] == 100 ? "copy of frame 0" : "copy of another frame");
                } else {
                    s.note("copy without sensitivity");
                }
            }
            s.note("native " + std::to_string(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native));
            s.note("trace errors " + std::to_string(DIZMemTrace::errorCount()));
            android::hybridRawUnregisterItf(&s.request());
        });
        EXPECT_EQ(lines, (std::vector<std::string>{c.expected, "native 0", "trace errors 0"}));
    }
}

}  // namespace
