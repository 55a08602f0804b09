// The simulator's scenario reader: any text as a scenario. It is accepted within the limits the
// reader states, or refused with a message naming the field.
#include <json-c/json.h>

#include <cstdlib>
#include <string>

#include "BokehRun.h"
#include "FuzzSupport.h"
#include "Scenario.h"

namespace {

// Whether the scenario's own metadata list names the sensor: its bytes are the scenario's, not a
// section's text.
bool ownSensorEntry(const std::string& text) {
    // The text is parsed a second time, apart from the scenario reader, because the finished
    // scenario does not tell which part of the text an entry came from. Malformed text gives a
    // null root and the answer false.
    json_object* root = json_tokener_parse(text.c_str());
    bool found = false;
    json_object* list = nullptr;
    if (root != nullptr && json_object_object_get_ex(root, "metadata", &list) && json_object_is_type(list, json_type_array)) {
        for (size_t i = 0; i < json_object_array_length(list) && !found; ++i) {
            json_object* tag = nullptr;
            // The lookup fails for an element that is no object or has no tag, and the type test
            // keeps numbers and other values from being compared as text.
            found = json_object_object_get_ex(json_object_array_get_idx(list, i), "tag", &tag) &&
                    json_object_is_type(tag, json_type_string) && std::string(json_object_get_string(tag)) == "com.tavro.SensorName";
        }
    }
    // The list and tags are borrowed from the root, so they must not be used after this. Releasing
    // a null root does nothing.
    json_object_put(root);
    return found;
}

}  // namespace

// All checks sit inside the try block, and only a ScenarioError counts as a refusal; another
// exception type would escape and end the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const sim::Scenario s = sim::parseScenario(text, "/nonexistent-base");
        // At least one frame is required, and later checks measure their lists against this count.
        if (s.frames.empty() || s.frames.size() > static_cast<size_t>(sim::kMaxFrames)) std::abort();
        if (s.threads < 1 || s.threads > sim::kMaxThreads) std::abort();
        // A scenario may have explicit stages, an automatic pipeline or neither, but not both.
        if (s.hasStages && s.hasAutoPipeline) std::abort();
        const sim::BlurlessSpec& b = s.blurless;
        // Per-frame lists may be shorter than the frame list: with three frames, zero to three
        // roles pass and four abort.
        if (b.roles.size() > s.frames.size() || b.frameIds.size() > s.frames.size() || b.selected.size() > 24) std::abort();
        for (const sim::FaceRecordSpec& r : b.faceRecords)
            if (r.frame < 0 || size_t(r.frame) >= s.frames.size() || r.faces.size() > 10) std::abort();
        if (s.stages.size() > static_cast<size_t>(sim::kMaxStages)) std::abort();
        for (const sim::StageSpec& st : s.stages) {
            if (st.name.empty() || st.name.size() > static_cast<size_t>(sim::kStageNameMax)) std::abort();
            if (st.steps.size() > static_cast<size_t>(sim::kMaxStageSteps)) std::abort();
            if (st.dependencies.size() > static_cast<size_t>(sim::kMaxStageDependencies)) std::abort();
        }
        // Rationals come in whole pairs.
        for (const sim::MetaEntry& e : s.metadata)
            if (e.type == sim::MetaType::Rational && e.ints.size() % 2 != 0) std::abort();
        for (const sim::FrameSpec& f : s.frames) {
            // The byte limit is tested for generated frames only.
            if (f.source == sim::FrameSpec::Source::Generate &&
                sim::frameBytes(f.format, f.width, f.height, f.stride, "frame") > sim::kMaxFrameBytes) {
                std::abort();
            }
            const sim::FacePatternSpec& p = f.facePattern;
            // A box in any one of the three lists ties the frame to the "faces" pattern and rules
            // out RAW16.
            const bool boxes = !p.faces.empty() || !p.occluders.empty() || !p.bodies.empty();
            if (boxes && (f.pattern != "faces" || f.format == sim::PixelFormat::RAW16)) std::abort();
            for (const auto* list : {&p.faces, &p.occluders, &p.bodies})
                for (const sim::FaceBox& b : *list)
                    if (b.left < 0 || b.top < 0 || b.right <= b.left || b.bottom <= b.top) std::abort();
        }
        const sim::BokehSpec& bo = s.bokeh;
        // The region is either absent or complete with six values; a partial one aborts.
        if (bo.focusRoi.size() != 0 && bo.focusRoi.size() != 6) std::abort();
        // The pointer is null when there is no such record, and its checks are then skipped.
        if (const sim::BokehAlongsideSpec* a = bo.alongside.get()) {
            if (!a->wrapper.present || a->roles.size() > 24) std::abort();
            if (a->focusRoi.size() != 0 && a->focusRoi.size() != 6) std::abort();
        }
        const sim::FusionSpec& fu = s.fusion;
        if (fu.frames.size() > s.frames.size() || fu.roles.size() > s.frames.size()) std::abort();
        // A fusion section that is present must have a lens; an absent one may leave it null.
        if (fu.present && fu.lens == nullptr) std::abort();
        // Tested whether or not the text sets it, so the default has to lie in the range as well.
        if (s.faceInfo.requests < 1 || s.faceInfo.requests > sim::kMaxFaceRequests) std::abort();
        for (const sim::ByteTagSpec& t : s.faceInfo.byteTags)
            if (t.bytes < 1 || t.bytes > sim::kMaxByteTagBytes) std::abort();
        const sim::FaceBeautySpec& fb = s.faceBeauty;
        // A plane that was not set is skipped, so its fields may hold anything. The value of a set
        // plane must fit in a byte.
        for (const sim::FaceBeautyPlaneSpec* p : {&fb.dofMask, &fb.frontDepth, &fb.rearDepth})
            if (p->set && (p->width < 1 || p->height < 1 || p->size < 1 || p->value < 0 || p->value > 255)) std::abort();
        for (int id : fb.cameraIds)
            if (id < 0 || id > 255) std::abort();
        const sim::FaceEditSpec& fe = s.faceEdit;
        if (fe.present && fe.calls.empty()) std::abort();
        // Width and height are both zero or both given: 0x0 passes, 640x0 aborts.
        if ((fe.width == 0) != (fe.height == 0) || fe.tolerance < 0 || fe.tolerance > 255) std::abort();
        // An Unregister call must carry a negative type; other kinds are not restricted here.
        for (const sim::FaceEditCall& c : fe.calls)
            if (c.threads < 1 || c.threads > 16 || (c.kind == sim::FaceEditCall::Kind::Unregister && c.type >= 0)) std::abort();
        // An edit that writes controls needs a device root to be named.
        if (sim::faceEditWritesControls(fe) && s.deviceRoot.empty()) std::abort();
        const sim::BokehSpec& bk = s.bokeh;
        // Dump and debug properties are accepted only with bokeh enabled, while the generation
        // must be 0 or 1 even when it is off.
        if (bk.generation < 0 || bk.generation > 1 || (!bk.enabled && (bk.dump || bk.debugProperties))) std::abort();
        // A section's sensor name is a text of at most 32 characters.
        for (const sim::MetaEntry& e : s.metadata)
            if (e.tagName == "com.tavro.SensorName" && !ownSensorEntry(text) &&
                (e.ints.size() < 2 || e.ints.size() > 33 || e.ints.back() != 0))
                std::abort();
    } catch (const sim::ScenarioError& e) {
        // A refusal with an empty message counts as a failure, since it would not tell which field
        // was wrong.
        if (e.what()[0] == '\0') std::abort();
    }
    return 0;
}
