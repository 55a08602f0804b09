/*
 * Reads the scenario's "blurless" section, draws and blurs textured frames, and calls the
 * library's blurless entry points on a request. Parsing comes after the frames, since it checks
 * lists against their count and adds face records to their metadata. A BlurlessRun then goes
 * through prepare, which applies the spec to the request, runSteps, which makes the calls in the
 * listed order, and report, which gathers the results as JSON. The run keeps a bare pointer to the
 * request from prepare on, so the request has to outlive it. Without the section the request is
 * left alone and report returns null.
 */
#include "BlurlessBurst.h"
#include "HybridRawBlocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "BlurlessBuilds.h"
#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZMemTrace.h"
#include "Frames.h"
#include "Library.h"
#include "OutputGeometry.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace sim {

using namespace sj;
using blurlesstest::mix;

namespace {

constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";

// Moves a P010 slot's image into a buffer of the platform's P010 variant.
void toPlatformP010(android::AlgoProcessData* r, int slot) {
    void* old = r->dizInputBuff[slot].imageBuffer;
    DizBufferPlanes from, to;
    if (old == nullptr || camDizBufferLockPlanes(old, &from, 0x3, -1) != 0) return;
    void* fresh = nullptr;
    // The chain stops at the first failure, and a slot in another format fails before anything is
    // allocated. In all those cases the code after the block cleans up and the slot keeps its old
    // buffer.
    if (from.format == DIZ_FMT_P010 &&
        DIZMemTrace::HardwareBuff::allocate(from.width, from.height, DIZ_FMT_P010_QC, &fresh, 0x20003, "sim", __LINE__) == 0 &&
        camDizBufferLockPlanes(fresh, &to, 0x3, -1) == 0) {
        for (int p = 0; p < 2; ++p) {
            // The two layouts may pad rows and planes differently, so the copy goes row by row
            // with the smaller of both sizes; one large copy would shift the rows wherever the
            // strides differ.
            const uint32_t rows = std::min(from.planes[p].scanline, to.planes[p].scanline);
            const size_t bytes = std::min(from.planes[p].rowStride, to.planes[p].rowStride);
            for (uint32_t y = 0; y < rows; ++y)
                std::memcpy(static_cast<uint8_t*>(to.planes[p].data) + size_t(y) * to.planes[p].rowStride,
                            static_cast<uint8_t*>(from.planes[p].data) + size_t(y) * from.planes[p].rowStride, bytes);
        }
        camDizBufferUnlock(fresh, -1);
        r->dizInputBuff[slot].imageBuffer = fresh;
        camDizBufferUnlock(old, -1);
        DIZMemTrace::HardwareBuff::release(old, "sim", __LINE__);
        return;
    }
    if (fresh != nullptr) DIZMemTrace::HardwareBuff::release(fresh, "sim", __LINE__);
    camDizBufferUnlock(old, -1);
}

int clampSample(int v, int max) { return v < 0 ? 0 : (v > max ? max : v); }

// The platform face record of the detection frame.
std::vector<uint8_t> faceRecordBytes(const FaceRecordSpec& r) {
    hrblocks::FaceRoi f;
    f.captureTag = false;
    for (const auto& face : r.faces) f.faces.push_back({face[0], face[1], face[2], face[3]});
    f.fdWidth = uint32_t(r.fdWidth);
    f.fdHeight = uint32_t(r.fdHeight);
    f.orientation = r.orientation;
    return hrblocks::faceRoiBlock(f);
}

using Entry = int32_t (*)(android::AlgoProcessData*);

struct GlueStep {
    const char* name;
    const char* symbol;
};
// The symbols are C++ mangled names: the number before a part is its length, 16 for
// blurlessRegister, and the end encodes the one AlgoProcessData pointer. The return type is not
// part of the name, so Entry has to be kept in agreement with the library by hand.
constexpr GlueStep kSteps[] = {
    {"blurlessRegister", "_ZN7android16blurlessRegisterEPNS_15AlgoProcessDataE"},
    {"blurlessProcess", "_ZN7android15blurlessProcessEPNS_15AlgoProcessDataE"},
    {"blurlessCancel", "_ZN7android14blurlessCancelEPNS_15AlgoProcessDataE"},
    {"blurlessUnregister", "_ZN7android18blurlessUnregisterEPNS_15AlgoProcessDataE"},
};

// Null marks an unknown step. The parser refuses such names, so runSteps can use the result
// without a check.
const char* stepSymbol(const std::string& step) {
    for (const GlueStep& g : kSteps)
        if (step == g.name) return g.symbol;
    return nullptr;
}

// The values are read as 64-bit numbers within lo and hi and then cast, so the bounds have to fit
// T. The list may be shorter than maxCount; a caller that needs an exact length checks it itself.
template <typename T>
std::vector<T> numbers(json_object* v, const std::string& where, int64_t lo, int64_t hi, size_t maxCount) {
    expectType(v, json_type_array, where);
    if (json_object_array_length(v) > maxCount) fail(where, "holds more than " + std::to_string(maxCount) + " values");
    std::vector<T> out;
    for (size_t i = 0; i < json_object_array_length(v); ++i)
        out.push_back(T(getInt(json_object_array_get_idx(v, i), idx(where, i), lo, hi)));
    return out;
}

}  // namespace

void parseBurstPattern(json_object* g, const std::string& where, BurstPatternSpec* out) {
    if (json_object* v = field(g, "blur")) out->blur = int(getInt(v, sub(where, "blur"), 0, 16));
}

// An absent section leaves the spec as it was, while an empty one already enables the run.
void parseBlurlessSection(json_object* root, Scenario* s) {
    json_object* v = field(root, "blurless");
    if (v == nullptr) return;
    const std::string w = "blurless";
    expectType(v, json_type_object, w);
    checkKeys(v, {"roles", "frame_ids", "selection", "face_records", "steps", "clean", "p010_format"}, w);
    BlurlessSpec& b = s->blurless;
    b.enabled = true;
    const size_t frames = s->frames.size();
    if (json_object* r = field(v, "roles")) b.roles = numbers<int32_t>(r, sub(w, "roles"), 0, 255, frames);
    if (json_object* r = field(v, "frame_ids"))
        b.frameIds = numbers<int64_t>(r, sub(w, "frame_ids"), 0, INT64_MAX, frames);
    if (json_object* sel = field(v, "selection")) {
        const std::string sw = sub(w, "selection");
        expectType(sel, json_type_object, sw);
        checkKeys(sel, {"flag", "frames"}, sw);
        b.hasSelection = true;
        b.selectionFlag = int(getInt(requireField(sel, "flag", sw), sub(sw, "flag"), 0, 2));
        // prepare copies these into the fixed array selectedFrames, so the limit on the count
        // guards that array. The indices are bounded by kMaxFrames, not by the number of frames in
        // the scenario.
        b.selected = numbers<int>(requireField(sel, "frames", sw), sub(sw, "frames"), 0, kMaxFrames - 1,
                                  size_t(android::PicBestProcResult::kMaxSelected));
    }
    if (json_object* list = field(v, "face_records")) {
        const std::string lw = sub(w, "face_records");
        expectType(list, json_type_array, lw);
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string ew = idx(lw, i);
            json_object* e = json_object_array_get_idx(list, i);
            expectType(e, json_type_object, ew);
            checkKeys(e, {"frame", "faces", "fd_width", "fd_height", "orientation"}, ew);
            FaceRecordSpec r;
            r.frame = int(getInt(requireField(e, "frame", ew), sub(ew, "frame"), 0, int64_t(frames) - 1));
            r.fdWidth = int(getInt(requireField(e, "fd_width", ew), sub(ew, "fd_width"), 1, kMaxDimension));
            r.fdHeight = int(getInt(requireField(e, "fd_height", ew), sub(ew, "fd_height"), 1, kMaxDimension));
            if (json_object* o = field(e, "orientation")) r.orientation = int(getInt(o, sub(ew, "orientation"), 0, 360));
            json_object* faces = requireField(e, "faces", ew);
            const std::string fw = sub(ew, "faces");
            expectType(faces, json_type_array, fw);
            if (json_object_array_length(faces) > 10) fail(fw, "a face record holds at most 10 faces");
            for (size_t k = 0; k < json_object_array_length(faces); ++k) {
                const std::vector<uint32_t> box =
                    numbers<uint32_t>(json_object_array_get_idx(faces, k), idx(fw, k), 0, kMaxDimension, 4);
                // The helper has already refused more than four values; this catches fewer, such
                // as [10, 20, 30], before box[3] is read.
                if (box.size() != 4) fail(idx(fw, k), "must be [left, top, width, height]");
                r.faces.push_back({box[0], box[1], box[2], box[3]});
            }
            // The record also goes into the frame's own metadata list, as a byte entry with one
            // item per byte, next to whatever metadata the frame already has.
            MetaEntry m;
            m.tagName = kFaceTag;
            m.type = MetaType::Byte;
            for (uint8_t byte : faceRecordBytes(r)) m.ints.push_back(byte);
            s->frames[size_t(r.frame)].metadata.push_back(std::move(m));
            // The move empties r, so it comes after the bytes are built and the frame number is
            // read.
            b.faceRecords.push_back(std::move(r));
        }
    }
    if (json_object* st = field(v, "steps")) {
        const std::string stw = sub(w, "steps");
        expectType(st, json_type_array, stw);
        for (size_t i = 0; i < json_object_array_length(st); ++i) {
            const std::string name = getNonEmptyString(json_object_array_get_idx(st, i), idx(stw, i));
            if (stepSymbol(name) == nullptr)
                fail(idx(stw, i), "unknown step \"" + name + "\" (expected blurlessRegister, blurlessProcess, "
                                  "blurlessCancel or blurlessUnregister)");
            b.steps.push_back(name);
        }
    }
    if (json_object* c = field(v, "clean")) b.clean = getBool(c, sub(w, "clean"));
    if (json_object* p = field(v, "p010_format")) {
        const std::string name = getString(p, sub(w, "p010_format"));
        if (name != "standard" && name != "platform") fail(sub(w, "p010_format"), "must be \"standard\" or \"platform\"");
        b.platformP010 = name == "platform";
    }
}

// The picture depends on nothing but format and size, with no random state, so report can draw
// frame 0 again. Values are worked out in 8 bits and scaled by 4 for P010.
Frame generateTexturedFrame(PixelFormat format, int width, int height) {
    Frame f;
    f.format = format;
    f.width = width;
    f.height = height;
    const bool wide = format == PixelFormat::P010;
    const int bytes = wide ? 2 : 1;
    const int scale = wide ? 4 : 1;
    f.stride = width * bytes;
    f.data.assign(size_t(f.stride) * size_t(height + height / 2), 0);
    // P010 holds the 10-bit values in the high bits.
    auto put = [&](size_t offset, int v) {
        // The top 8-bit value 255 becomes 1020 in 10 bits and 65280 once shifted. For 8-bit
        // formats one byte is copied, the low one on a little-endian host.
        const uint16_t s = uint16_t(wide ? v << 6 : v);
        std::memcpy(&f.data[offset], &s, size_t(bytes));
    };
    // The waves separate into a column and a row factor.
    std::vector<double> columns(static_cast<size_t>(width)), rows(static_cast<size_t>(height));
    for (int x = 0; x < width; ++x) columns[size_t(x)] = 55.0 * std::sin(x * 0.9);
    for (int y = 0; y < height; ++y) rows[size_t(y)] = std::cos(y * 0.7);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double wave = columns[size_t(x)] * rows[size_t(y)];
            // The grain is -30..30 and fixed by the position. With a wave of at most 55 either way
            // the luma stays within 43..213, so the limit at 255 is not reached and the texture is
            // not flattened.
            const int grain = int(mix(uint32_t(y * 7919 + x)) % 61) - 30;
            put(size_t(y) * size_t(f.stride) + size_t(x) * size_t(bytes), clampSample(128 + int(wave) + grain, 255) * scale);
        }
    }
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            put(f.chromaOffset() + size_t(y) * size_t(f.stride) + size_t(x) * size_t(bytes),
                ((x % 2 == 0 ? 110 : 150) + (x / 2 + y) % 16) * scale);
    return f;
}

// Replaces each luma sample by the mean of the square of side 2r + 1 around it, cut at the frame's
// edges; chroma is left as it is. Running sums keep the work per sample independent of r.
void blurLuma(Frame* f, int r) {
    if (r <= 0 || f->format == PixelFormat::RAW16) return;
    const int width = f->width, height = f->height;
    const bool wide = f->format == PixelFormat::P010;
    const size_t bytes = wide ? 2 : 1, w = size_t(width);
    auto at = [&](int x, int y) -> uint8_t* { return &f->data[size_t(y) * size_t(f->stride) + size_t(x) * bytes]; };
    std::vector<int> luma(w * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint16_t v = 0;
            std::memcpy(&v, at(x, y), bytes);
            luma[size_t(y) * w + size_t(x)] = wide ? v >> 6 : v;
        }
    // The sum over the window's rows of its row sums, over the samples inside the frame.
    std::vector<int> across(luma.size());
    for (int y = 0; y < height; ++y) {
        const int* in = &luma[size_t(y) * w];
        int sum = 0;
        // The first window is 0..r; after that a step adds the sample entering on the right and
        // drops the one leaving on the left. For r = 1 and the row 1, 2, 3, 4 the sums are 3, 6,
        // 9, 7.
        for (int x = 0; x <= r && x < width; ++x) sum += in[x];
        for (int x = 0; x < width; ++x) {
            across[size_t(y) * w + size_t(x)] = sum;
            if (x + r + 1 < width) sum += in[x + r + 1];
            if (x - r >= 0) sum -= in[x - r];
        }
    }
    for (int x = 0; x < width; ++x) {
        // Near an edge fewer samples count: for r = 2 the window has 3 columns at x = 0, 4 at x =
        // 1 and 5 further in. Dividing by the real count keeps the border from darkening.
        const int nx = std::min(x + r, width - 1) - std::max(x - r, 0) + 1;
        int sum = 0;
        for (int y = 0; y <= r && y < height; ++y) sum += across[size_t(y) * w + size_t(x)];
        for (int y = 0; y < height; ++y) {
            const int ny = std::min(y + r, height - 1) - std::max(y - r, 0) + 1;
            const uint16_t v = uint16_t(wide ? (sum / (nx * ny)) << 6 : sum / (nx * ny));
            std::memcpy(at(x, y), &v, bytes);
            if (y + r + 1 < height) sum += across[size_t(y + r + 1) * w + size_t(x)];
            if (y - r >= 0) sum -= across[size_t(y - r) * w + size_t(x)];
        }
    }
}

struct BlurlessRun::Impl {
    BlurlessSpec spec;
    android::AlgoProcessData* request = nullptr;
    // The request holds a pointer to this member, so it has to live as long as the request may
    // read it.
    android::PicBestProcResult selection;
    const Library* lib = nullptr;
    json_object* steps = nullptr;
};

BlurlessRun::BlurlessRun() : impl_(std::make_unique<Impl>()) {}

BlurlessRun::~BlurlessRun() {
    // Without this the request would be left pointing into the freed Impl.
    if (impl_->request != nullptr) impl_->request->setPicBestProcResult(nullptr);
    if (impl_->steps != nullptr) json_object_put(impl_->steps);
}

void BlurlessRun::prepare(const Scenario& s, android::AlgoProcessData* request) {
    Impl& m = *impl_;
    m.spec = s.blurless;
    if (!m.spec.enabled) return;
    m.request = request;
    for (size_t i = 0; i < m.spec.roles.size(); ++i) request->dizInputBuff[i].role = m.spec.roles[i];
    for (size_t i = 0; i < m.spec.frameIds.size(); ++i) request->dizInputBuff[i].frameId = m.spec.frameIds[i];
    if (m.spec.platformP010)
        for (int i = 0; i < request->frameNum; ++i) toPlatformP010(request, i);
    if (m.spec.hasSelection) {
        m.selection.picBestProcessFlag = m.spec.selectionFlag;
        m.selection.selectNum = int32_t(m.spec.selected.size());
        for (size_t i = 0; i < m.spec.selected.size(); ++i) m.selection.selectedFrames[i] = m.spec.selected[i];
        // The request gets the selection twice, as its own copy and as a pointer to the member, so
        // a later change has to reach both.
        request->picBestSelection() = m.selection;
        request->setPicBestProcResult(&m.selection);
    }
}

void BlurlessRun::runSteps(const Library& lib, std::vector<std::string>* lines) {
    Impl& m = *impl_;
    if (!m.spec.enabled) return;
    m.lib = &lib;
    m.steps = json_object_new_array();
    for (const std::string& step : m.spec.steps) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "step", json_object_new_string(step.c_str()));
        void* fn = lib.symbol(stepSymbol(step));
        std::string line = "blurless " + step + ": ";
        // A missing symbol is recorded and the remaining steps still run. The status "ok" further
        // down means that the function was found and returned; its own verdict is the number under
        // "result".
        if (fn == nullptr) {
            json_object_object_add(e, "status", json_object_new_string("missing"));
            line += "missing";
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            const int rc = reinterpret_cast<Entry>(fn)(m.request);
            const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            json_object_object_add(e, "time_ms", json_object_new_double(ms.count()));
            line += "result " + std::to_string(rc);
        }
        json_object_array_add(m.steps, e);
        lines->push_back(line);
    }
}

json_object* BlurlessRun::report(const Scenario& s, const std::string& outDir) const {
    const Impl& m = *impl_;
    if (!m.spec.enabled || m.request == nullptr) return nullptr;
    json_object* o = json_object_new_object();
    // json_object_object_add takes over a reference, so an extra one is taken for the shared
    // array; the destructor drops the run's own.
    json_object_object_add(o, "steps", m.steps != nullptr ? json_object_get(m.steps) : json_object_new_array());
    const android::AlgoProcessData& r = *m.request;
    json_object_object_add(o, "frame_count", json_object_new_int(r.frameNum));
    json_object* ids = json_object_new_array();
    // An empty slot gives a JSON null, so the position in the list is still the slot number.
    for (int i = 0; i < r.frameNum && i < android::AlgoProcessData::kMaxBuffers; ++i)
        json_object_array_add(ids, r.dizInputBuff[i].imageBuffer != nullptr ? json_object_new_int64(r.dizInputBuff[i].frameId)
                                                                            : nullptr);
    json_object_object_add(o, "frame_ids", ids);
    // -1 stands for a strength that could not be read: the base index is out of range, or the base
    // frame has no metadata or no such tag.
    int strength = -1;
    const int base = r.baseFrameIndex;
    camera_metadata_entry_t e{};
    if (base >= 0 && base < android::AlgoProcessData::kMaxBuffers && r.logicMeta[base] != nullptr &&
        find_camera_metadata_entry(r.logicMeta[base], ANDROID_NOISE_REDUCTION_STRENGTH, &e) == 0 && e.count > 0)
        strength = e.data.u8[0];
    json_object_object_add(o, "noise_reduction_strength", json_object_new_int(strength));
    std::string error;
    if (json_object* result = writeFirstSlotResult(m.request, outDir, &error)) {
        json_object_object_add(o, "result", result);
    } else {
        json_object_object_add(o, "result_error", json_object_new_string(error.c_str()));
    }
    if (m.spec.clean && !s.frames.empty()) {
        const FrameSpec& f0 = s.frames[0];
        const Frame clean = generateTexturedFrame(f0.format, f0.width, f0.height);
        const std::string name = std::string("clean_00.") + formatExtension(f0.format);
        FILE* fp = std::fopen((outDir + "/" + name).c_str(), "wb");
        // A short write counts as a failure, and a failure is reported as an empty file name.
        const bool ok = fp != nullptr && std::fwrite(clean.data.data(), 1, clean.data.size(), fp) == clean.data.size();
        if (fp != nullptr) std::fclose(fp);
        json_object_object_add(o, "clean", json_object_new_string(ok ? name.c_str() : ""));
    }
    return o;
}

}  // namespace sim
