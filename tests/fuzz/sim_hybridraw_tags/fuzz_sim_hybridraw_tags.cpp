// The simulator's "hybrid_raw" section over a 4-frame scenario: any text as the section. It is
// refused with a message naming the field, or every entry it builds holds its block's size and the
// cancels stay in time order within their bounds.
#include <json-c/json.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "HybridRawTags.h"
#include "Scenario.h"

namespace {

// Parses the input as JSON, places it under "hybrid_raw" in a fresh root and has
// sim::parseHybridRawSection fill a scenario that already has four frames. What was accepted is
// then checked: sized() judges the entries of the scenario and of each frame, first by the fixed
// counts in kSizes and then by rules for tags of variable length. A ScenarioError is the other
// valid outcome, and its message must start with the section's name.
struct Size {
    const char* tag;
    size_t count;
};
constexpr Size kSizes[] = {{"com.tavro.diz.capture.HalInputFaceROI", 12072}, {"com.tavro.PlatformFaceROIInfoDIZ", 12072},
                           {"com.tavro.DolExposureInfo", 48},               {"com.tavro.gamma.info", 256},
                           {"com.tavro.face.1D.LUT", 258},                  {"com.tavro.bps.gamma.info", 256},
                           {"com.tavro.gtmcurve.info", 256}};

// Returns at the first rule that matches the entry. A tag without a rule falls through to false
// and ends the run, so a tag newly emitted by the parser needs a rule here.
bool sized(const sim::MetaEntry& e) {
    for (const Size& z : kSizes)
        if (e.tagName == z.tag) return e.count() == z.count;
    const size_t n = e.count();
    if (e.tagName == "com.tavro.InputMetadataOpticalZoomDIZ") return n == 20 + 4 * 13896;
    // Accepts 12 plus one to four times 136, that is 148, 284, 420 or 556. The lower bound also
    // keeps the unsigned n - 12 from wrapping.
    if (e.tagName == "com.tavro.diz.optical.zoom.param") return n >= 148 && n <= 12 + 4 * 136 && (n - 12) % 136 == 0;
    if (e.tagName == "com.tavro.snapshot.outputshift.list") return n >= 2 && n <= 2 * sim::kMaxShiftPairs && n % 2 == 0;
    // At least one value has to come before the closing zero.
    if (e.tagName == "com.tavro.SensorName") return n >= 2 && e.ints.back() == 0;
    if (e.byNumber) return n >= 4 && n <= 4 * sim::kMaxLscPoints && n % 4 == 0 && e.reals.size() == n;
    // The staged blobs: their record's size, or the "size" they were cut or padded to.
    for (const char* t : {"com.tavro.camera.gyro.base.startOfExposure", "com.tavro.camera.ois.value.oistoeis",
                          "com.tavro.local.gain.to.lsc", "com.tavro.diz.capture.HalInputMultiObjects",
                          "com.tavro.localAWB.debug"})
        if (e.tagName == t) return n >= 1 && n <= 65536;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Parsing stops at the first NUL in the text. Malformed text and the literal null both give a
    // null pointer, so no section is added and the parser must report it as not present.
    json_object* section = json_tokener_parse(text.c_str());
    json_object* root = json_object_new_object();
    // The root takes over the section's reference, so releasing the root at the end frees both.
    if (section != nullptr) json_object_object_add(root, "hybrid_raw", section);
    sim::Scenario s;
    s.frames.resize(4);
    try {
        sim::parseHybridRawSection(root, &s);
        if (s.hybridRaw.present != (section != nullptr)) std::abort();
        if (s.hybridRaw.classes.size() > 2) std::abort();
        if (s.hybridRaw.cancels.size() > sim::kMaxCancels) std::abort();
        for (size_t i = 0; i < s.hybridRaw.cancels.size(); ++i) {
            const sim::HybridRawCancel& c = s.hybridRaw.cancels[i];
            if (c.afterMs < 0 || c.afterMs > sim::kMaxCancelDelayMs) std::abort();
            // Equal delays are allowed: 5, 5, 9 passes, while 9, 5 aborts.
            if (i > 0 && c.afterMs < s.hybridRaw.cancels[i - 1].afterMs) std::abort();
        }
        for (const sim::MetaEntry& e : s.staticMetadata)
            if (!e.byNumber || e.count() < 1 || e.count() > 4) std::abort();
        for (const sim::MetaEntry& e : s.metadata)
            if (!sized(e)) std::abort();
        for (const sim::FrameSpec& f : s.frames)
            for (const sim::MetaEntry& e : f.metadata)
                if (!sized(e)) std::abort();
    } catch (const sim::ScenarioError& e) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (e.what()[0] == '\0' || std::string(e.what()).rfind("hybrid_raw", 0) != 0) std::abort();
    }
    json_object_put(root);
    return 0;
}
