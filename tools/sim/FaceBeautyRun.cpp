/*
 * Turns the scenario's face_beauty section into calls of the glue exports on one shared request
 * and reports what each call did. Parsing checks step names against the same table that later
 * yields the symbols. The run writes the switch file, hangs planes it owns on the request, takes
 * baselines of the image, the native block count and the journal length, then calls the steps in
 * order. Differences from those baselines make up much of the report, and the request's pointers
 * to the planes are cleared before the planes go away.
 */
#include <json-c/json.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "FaceBeautySpec.h"
#include "Library.h"
#include "Scenario.h"
#include "ScenarioJson.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace sim {

namespace {

// Exports of the glue, as the host resolves them.
struct GlueStep {
    const char* name;
    const char* symbol;
};
// The order here is also the order faceBeautySteps() returns. The symbols are mangled C++ names,
// so a change to an export's name or parameter types needs a new string here, or the step is
// reported as missing.
constexpr GlueStep kGlue[] = {
    {"faceBeautyRegister", "_ZN7android18faceBeautyRegisterEPNS_15AlgoProcessDataE"},
    {"faceBeautyGetInfoFunc", "_ZN7android21faceBeautyGetInfoFuncEPNS_12AlgoInfoDataE"},
    {"faceBeautyProcess", "_ZN7android17faceBeautyProcessEPNS_15AlgoProcessDataE"},
    {"faceBeautyUnregister", "_ZN7android20faceBeautyUnregisterEPNS_15AlgoProcessDataE"},
    {"hasRegistered", "_ZN7android13hasRegisteredEv"},
};

// Null means the step is unknown. The parser relies on that to refuse a name, so the run only
// looks up steps that have a symbol.
const char* glueSymbol(const std::string& step) {
    for (const GlueStep& g : kGlue)
        if (step == g.name) return g.symbol;
    return nullptr;
}

// The request image's rows (luma, then chroma) as one byte string, with the luma size.
struct ImageRows {
    // Rows are appended without their stride padding, so two snapshots compare byte for byte
    // whatever the buffer's stride is.
    std::string bytes;
    uint32_t width = 0;
    uint32_t height = 0;
    // Offset of the first chroma byte: 480 luma rows of 640 bytes give 307200.
    size_t lumaBytes = 0;
};

// Copies the pixels, so a snapshot stays as it was when a later step writes to the buffer. A null
// buffer, or one DizHostBuffers has no layout for, gives an empty result with zero sizes.
ImageRows imageRows(android::AlgoProcessData* request) {
    ImageRows out;
    void* buffer = request->dizInputBuff[0].imageBuffer;
    DizHostBufferLayout layout;
    if (buffer == nullptr || !DizHostBuffers::layout(buffer, &layout)) return out;
    out.width = layout.width;
    out.height = layout.height;
    for (uint32_t p = 0; p < layout.planeCount && p < 2; ++p) {
        for (uint32_t y = 0; y < layout.planes[p].rows; ++y) {
            const uint8_t* row = DizHostBuffers::planeRow(buffer, int(p), y);
            if (row != nullptr) out.bytes.append(reinterpret_cast<const char*>(row), layout.planes[p].rowBytes);
        }
        // Taken after plane 0 and before plane 1 is appended; the total length at this point is
        // the luma size.
        if (p == 0) out.lumaBytes = out.bytes.size();
    }
    return out;
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, and the product wraps modulo
// 2^64. The bytes are read as unsigned char because a negative char would be sign-extended and
// disturb the upper bits of the hash.
std::string fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    // Sixteen hex digits and the terminating NUL take 17 of the 24 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// What changed from before to after: counts, the luma box of the change and the summed luma difference.
json_object* describeChange(const ImageRows& before, const ImageRows& after) {
    json_object* o = json_object_new_object();
    int64_t luma = 0, chroma = 0, diff = 0;
    // The box starts inverted, left and top at the far edges and right and bottom at 0, so the
    // first changed pixel sets all four sides.
    uint32_t l = after.width, t = after.height, r = 0, b = 0;
    // Only the common length is compared. Two empty snapshots give no iterations, so the divisions
    // by the width below are not reached with a zero width.
    const size_t n = std::min(before.bytes.size(), after.bytes.size());
    for (size_t i = 0; i < n; ++i) {
        const int d = int(uint8_t(after.bytes[i])) - int(uint8_t(before.bytes[i]));
        if (d == 0) continue;
        // Chroma bytes are only counted; the box and the summed difference cover luma alone.
        if (i >= after.lumaBytes) {
            ++chroma;
            continue;
        }
        ++luma;
        diff += d < 0 ? -d : d;
        // The packed index is split into column and row, one luma byte to a pixel: with width 100,
        // index 250 is x 50, y 2. Right and bottom are exclusive, so that single pixel gives the
        // box 50, 2, 51, 3.
        const uint32_t x = uint32_t(i % after.width), y = uint32_t(i / after.width);
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x + 1), b = std::max(b, y + 1);
    }
    json_object_object_add(o, "luma_changed", json_object_new_int64(luma));
    json_object_object_add(o, "chroma_changed", json_object_new_int64(chroma));
    json_object_object_add(o, "luma_abs_diff", json_object_new_int64(diff));
    // Without a luma change the box is still inverted and means nothing, so the key is left out.
    if (luma > 0) {
        json_object* box = json_object_new_array();
        for (uint32_t v : {l, t, r, b}) json_object_array_add(box, json_object_new_int(int(v)));
        json_object_object_add(o, "changed_box", box);
    }
    // The hash covers the later image in full, luma and chroma, and is written even when nothing
    // changed.
    json_object_object_add(o, "hash", json_object_new_string(fnv1a(after.bytes).c_str()));
    return o;
}

// The planes handed with the request, owned here for the steps.
struct RequestPlanes {
    // The request gets raw pointers into these vectors and records. The object therefore has to
    // stay in place and alive from attach until detach.
    std::vector<uint8_t> dof, front, rear;
    SkinMaskData dofMask{};
    FbFrontDepthInfo frontInfo{};
    FbRearDepthInfo rearInfo{};
    // The request receives the address of this member, not just its value, which is one more
    // reason the object must not be moved while attached.
    void* source = nullptr;

    // Sets the request fields the steps read. A plane the section leaves out has set == false, and
    // its request fields are not touched.
    void attach(const FaceBeautySpec& spec, android::AlgoProcessData* r) {
        r->faceBeautyDoneBySinglePortrait = spec.singlePortraitDone ? 1 : 0;
        if (spec.meshRecord) {
            // The record outlives the request, which releases the mesh it is given.
            static FbMeshRecord mesh;
            // The record is static, so values from an earlier run would still be in it without
            // this reset.
            mesh = FbMeshRecord();
            mesh.enable = 1;
            r->pFbMesh = &mesh;
        }

        r->fbStageMode = spec.stage;
        if (spec.dofMask.set) {
            dof.assign(size_t(spec.dofMask.width) * size_t(spec.dofMask.height), uint8_t(spec.dofMask.value));
            dofMask = SkinMaskData{dof.data(), nullptr, spec.dofMask.width, spec.dofMask.height, spec.dofMask.width,
                                   spec.dofMask.height};
            r->dofMaskData = &dofMask;
            r->dofMaskDataEnable = spec.dofMask.enable ? 1 : 0;
        }
        if (spec.frontDepth.set) {
            front.assign(size_t(spec.frontDepth.width) * size_t(spec.frontDepth.height), uint8_t(spec.frontDepth.value));
            frontInfo = FbFrontDepthInfo();
            frontInfo.images[0].data = front.data();
            frontInfo.images[0].size = static_cast<int32_t>(front.size());
            frontInfo.imageSize[0][0] = spec.frontDepth.width;
            frontInfo.imageSize[0][1] = spec.frontDepth.height;
            r->frontDepthInfo = &frontInfo;
        }
        if (spec.rearDepth.set) {
            // The buffer length comes from size, which may differ from width times height; a
            // 256x192 map without a size gets 49152 bytes, while an explicit size wins.
            rear.assign(size_t(spec.rearDepth.size), uint8_t(spec.rearDepth.value));
            rearInfo = FbRearDepthInfo{rear.data(), spec.rearDepth.size, spec.rearDepth.width, spec.rearDepth.height};
            r->portraitBlock.rearDepthInfo = &rearInfo;
        }
        if (spec.frontDepth.set || spec.rearDepth.set) {
            // Frame 0 is the blur-edit source of either generation.
            r->portraitBlock.srcImg = source = r->dizInputBuff[0].imageBuffer;
            r->fbBeautyOutput.srcImage = &source;
        }
    }
    // Clears the pointers into this object. The mesh record and the output buffer stay on the
    // request, since they are released with it and requestMeshBlocks still counts them afterwards.
    void detach(android::AlgoProcessData* r) {
        r->fbBeautyOutput.srcImage = nullptr;
        r->dofMaskData = nullptr;
        r->dofMaskDataEnable = 0;
        r->frontDepthInfo = nullptr;
        r->portraitBlock = FbPortraitBlock{};
    }
};

// Whether a block holds a non-zero float, and the first one.
void describeFloats(json_object* o, const void* buffer, int32_t size) {
    // This flag says only that the pointer is set, whatever the block holds.
    json_object_object_add(o, "buffer", json_object_new_boolean(buffer != nullptr));
    // Fewer than four bytes do not hold a whole float, so first_float is left out. The copy by
    // memcpy makes no demand on the buffer's alignment.
    if (buffer == nullptr || size < 4) return;
    float first = 0.0f;
    std::memcpy(&first, buffer, sizeof(first));
    json_object_object_add(o, "first_float", json_object_new_double(first));
}

// The request's mesh record and face beauty's output record after the steps.
json_object* describeMesh(const android::AlgoProcessData* r) {
    json_object* o = json_object_new_object();
    // The "mesh" key appears only when the request has a mesh record, while "output" is always
    // written.
    if (const FbMeshRecord* mesh = r->pFbMesh) {
        json_object* m = json_object_new_object();
        describeFloats(m, mesh->buffer, mesh->size);
        json_object_object_add(m, "size", json_object_new_int(mesh->size));
        json_object_object_add(m, "face_count", json_object_new_int(mesh->faceCount));
        json_object_object_add(m, "triangle_count", json_object_new_int(mesh->triangleCount));
        json_object_object_add(o, "mesh", m);
    }
    const FbBeautyOutput& out = r->fbBeautyOutput;
    json_object* b = json_object_new_object();
    describeFloats(b, out.buffer, out.size);
    json_object_object_add(b, "size", json_object_new_int(out.size));
    json_object_object_add(b, "scale", json_object_new_double(out.scale));
    json_object_object_add(b, "face_count", json_object_new_int(out.faceCount));
    json_object* header = json_object_new_array();
    for (int32_t w : out.meshHeader) json_object_array_add(header, json_object_new_int(w));
    json_object_object_add(b, "mesh_header", header);
    json_object_object_add(o, "output", b);
    return o;
}

// Mesh buffers the request holds (released with it).
size_t requestMeshBlocks(const android::AlgoProcessData* r) {
    // Gives 0, 1 or 2. The run subtracts it from the native block count, so that buffers owned by
    // the request do not look like blocks the library kept.
    return (r->pFbMesh != nullptr && r->pFbMesh->buffer != nullptr ? 1 : 0) + (r->fbBeautyOutput.buffer != nullptr ? 1 : 0);
}

// Changed bytes of a depth plane against its fill value: count and first and last offsets.
json_object* describeDepth(const std::vector<uint8_t>& plane, int value) {
    json_object* o = json_object_new_object();
    int64_t changed = 0, first = -1, last = -1;
    for (size_t i = 0; i < plane.size(); ++i) {
        if (plane[i] == uint8_t(value)) continue;
        ++changed;
        if (first < 0) first = int64_t(i);
        last = int64_t(i);
    }
    json_object_object_add(o, "changed", json_object_new_int64(changed));
    json_object_object_add(o, "first_changed", json_object_new_int64(first));
    json_object_object_add(o, "last_changed", json_object_new_int64(last));
    return o;
}

// The in-house beauty library's journal since the run began (its file under the device root).
json_object* libraryJournal(size_t skip) {
    // Without the variable, the paths are taken from the current directory.
    const char* root = std::getenv("QUORVEL_DEVICE_ROOT");
    std::ifstream in(std::string(root != nullptr ? root : ".") + "/standin/journal/libTZAlgoCamRiveDezoduZur.log");
    json_object* lines = json_object_new_array();
    // The count runs over every line, but only those from index skip on are kept: skip 3 on a file
    // of five lines returns the last two. A file that cannot be opened gives an empty array, which
    // journalLines then counts as 0.
    size_t n = 0;
    for (std::string line; std::getline(in, line); ++n)
        if (n >= skip) json_object_array_add(lines, json_object_new_string(line.c_str()));
    return lines;
}

size_t journalLines() {
    json_object* all = libraryJournal(0);
    const size_t n = json_object_array_length(all);
    // The array is only needed for its length; this put drops the sole reference and frees it.
    json_object_put(all);
    return n;
}

// Has to run before the first step, so that the switches are on disk when the library is called.
void writeSwitches(const FaceBeautySpec& spec) {
    // Without switches the file is left exactly as it is, not even truncated.
    if (spec.switches.empty()) return;
    const char* root = std::getenv("QUORVEL_DEVICE_ROOT");
    const std::string path = std::string(root != nullptr ? root : ".") + "/odm/etc/camera/config/fbparam.txt";
    // Appending keeps the lines face_info has already put in this file; otherwise an older file is
    // replaced.
    std::ofstream out(path, spec.appendSwitches ? std::ios::app : std::ios::trunc);
    out << "FbParams:\n";
    // Each switch takes two lines, the name and then its value, in the order of the scenario.
    for (const auto& s : spec.switches) out << s.first << "\n" << s.second << "\n";
}

// The two flags widen the set of accepted keys, so "size" is taken only for the rear depth and
// "enable" only for the mask. Width and height are required; value stays 0 when absent.
FaceBeautyPlaneSpec parsePlane(json_object* v, const std::string& w, bool withSize, bool withEnable) {
    sj::expectType(v, json_type_object, w);
    std::set<std::string> keys{"width", "height", "value"};
    if (withSize) keys.insert("size");
    if (withEnable) keys.insert("enable");
    sj::checkKeys(v, keys, w);
    FaceBeautyPlaneSpec p;
    p.set = true;
    p.width = int(sj::getInt(sj::requireField(v, "width", w), w + ".width", 1, 8192));
    p.height = int(sj::getInt(sj::requireField(v, "height", w), w + ".height", 1, 8192));
    if (json_object* x = sj::field(v, "value")) p.value = int(sj::getInt(x, w + ".value", 0, 255));
    // The default must be set before "size" is looked at, as an explicit size replaces it. The
    // upper limit for that, 64 << 20 or 67108864 bytes, equals 8192 times 8192, the largest
    // default possible here.
    p.size = p.width * p.height;
    if (withSize)
        if (json_object* x = sj::field(v, "size")) p.size = int(sj::getInt(x, w + ".size", 1, 64 << 20));
    if (withEnable)
        if (json_object* x = sj::field(v, "enable")) p.enable = sj::getBool(x, w + ".enable");
    return p;
}

}  // namespace

const std::vector<std::string>& faceBeautySteps() {
    // Built from the table on the first call and kept, so the returned reference stays valid for
    // the rest of the program.
    static const std::vector<std::string> steps = [] {
        std::vector<std::string> v;
        for (const GlueStep& g : kGlue) v.push_back(g.name);
        return v;
    }();
    return steps;
}

// An absent section returns before anything is written, which leaves enabled at false and makes
// the run return null.
void parseFaceBeautySection(json_object* root, Scenario* s) {
    json_object* f = sj::field(root, "face_beauty");
    if (f == nullptr) return;
    const std::string w = "face_beauty";
    sj::expectType(f, json_type_object, w);
    sj::checkKeys(f, {"steps", "info_width", "info_height", "camera_ids", "single_portrait_done", "stage", "dof_mask",
                      "front_depth", "rear_depth", "switches", "mesh_record"},
                  w);
    FaceBeautySpec* out = &s->faceBeauty;
    out->enabled = true;
    // The default list does not process the image: it registers, asks for the state, gets the
    // info, unregisters and asks again. A "steps" array replaces the whole list.
    out->steps = {"faceBeautyRegister", "hasRegistered", "faceBeautyGetInfoFunc", "faceBeautyUnregister",
                  "hasRegistered"};
    if (json_object* v = sj::field(f, "info_width")) out->infoWidth = int(sj::getInt(v, w + ".info_width", 1, 65535));
    if (json_object* v = sj::field(f, "info_height"))
        out->infoHeight = int(sj::getInt(v, w + ".info_height", 1, 65535));
    if (json_object* v = sj::field(f, "camera_ids")) {
        sj::expectType(v, json_type_array, w + ".camera_ids");
        for (size_t i = 0; i < json_object_array_length(v); ++i)
            out->cameraIds.push_back(int(sj::getInt(json_object_array_get_idx(v, i), sj::idx(w + ".camera_ids", i), 0, 255)));
    }
    if (json_object* v = sj::field(f, "single_portrait_done"))
        out->singlePortraitDone = sj::getBool(v, w + ".single_portrait_done");
    if (json_object* v = sj::field(f, "stage")) out->stage = int(sj::getInt(v, w + ".stage", 0, 255));
    if (json_object* v = sj::field(f, "mesh_record")) out->meshRecord = sj::getBool(v, w + ".mesh_record");
    if (json_object* v = sj::field(f, "dof_mask")) out->dofMask = parsePlane(v, w + ".dof_mask", false, true);
    if (json_object* v = sj::field(f, "front_depth")) out->frontDepth = parsePlane(v, w + ".front_depth", false, false);
    if (json_object* v = sj::field(f, "rear_depth")) out->rearDepth = parsePlane(v, w + ".rear_depth", true, false);
    if (json_object* v = sj::field(f, "switches")) {
        sj::expectType(v, json_type_object, w + ".switches");
        // json-c walks an object in insertion order, so the switches keep the order of the
        // scenario text.
        json_object_object_foreach(v, key, value) {
            out->switches.emplace_back(key, int(sj::getInt(value, w + ".switches." + key, INT32_MIN, INT32_MAX)));
        }
    }
    // Reads face_info's switches as they stand now, so that section has to be parsed before this
    // one. If it came later, the run would truncate the file face_info wrote.
    out->appendSwitches = !s->faceInfo.switches.empty();
    if (json_object* v = sj::field(f, "steps")) {
        sj::expectType(v, json_type_array, w + ".steps");
        // The defaults go first, so an empty array is a valid way to call no step and still get
        // the report.
        out->steps.clear();
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string sw = sj::idx(w + ".steps", i);
            const std::string step = sj::getString(json_object_array_get_idx(v, i), sw);
            // Refusing an unknown name here stops the scenario before any export is called, with
            // the index of the bad entry in the message.
            if (glueSymbol(step) == nullptr) sj::fail(sw, "unknown face-beauty step \"" + step + "\"");
            out->steps.push_back(step);
        }
    }
}

// The request is changed in place by the steps and by attach. The returned object belongs to the
// caller, who releases it.
json_object* runFaceBeautySteps(const FaceBeautySpec& spec, const Library& lib, android::AlgoProcessData* request,
                                std::vector<std::string>* lines, const std::string& outDir) {
    if (!spec.enabled) return nullptr;
    writeSwitches(spec);
    RequestPlanes planes;
    planes.attach(spec, request);
    // This snapshot serves the overall "image" entry; each process step takes its own one as well.
    const ImageRows start = imageRows(request);
    size_t processed = 0;
    // Both baselines are taken after the planes are attached and before the first step, so only
    // what the steps do shows up in the differences.
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    const size_t journalStart = journalLines();
    json_object* steps = json_object_new_array();
    for (const std::string& step : spec.steps) {
        json_object* e = json_object_new_object();
        json_object_object_add(e, "step", json_object_new_string(step.c_str()));
        // An export the library lacks is reported as "missing" and the remaining steps still run.
        void* fn = lib.symbol(glueSymbol(step));
        std::string line = step + ": ";
        if (fn == nullptr) {
            json_object_object_add(e, "status", json_object_new_string("missing"));
            line += "missing";
        } else if (step == "hasRegistered") {
            // The cast has to match the export's real signature, since nothing checks it at
            // compile time or at run time. The same holds for the casts in the branches below.
            const bool registered = reinterpret_cast<bool (*)()>(fn)();
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "registered", json_object_new_boolean(registered));
            line += registered ? "true" : "false";
        } else if (step == "faceBeautyGetInfoFunc") {
            android::AlgoInfoData info;
            info.width = spec.infoWidth;
            info.height = spec.infoHeight;
            // With this start value, a call that does not write the field is reported as -1.
            info.runTimeMemSize = -1;
            const int rc = reinterpret_cast<AlgoGetInfoFunc>(fn)(&info);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            json_object_object_add(e, "processTimeEstimate", json_object_new_int(info.processTimeEstimate));
            json_object_object_add(e, "runTimeMemSize", json_object_new_int(info.runTimeMemSize));
            line += "result " + std::to_string(rc) + ", " + std::to_string(info.runTimeMemSize) + " MB";
        } else if (step == "faceBeautyProcess") {
            // Camera ids 0 and 2 with three process steps give 0, 2, 2, because the index stops at
            // the last entry. An empty list leaves the request's own camera id alone.
            if (!spec.cameraIds.empty())
                request->cameraId = spec.cameraIds[std::min(processed, spec.cameraIds.size() - 1)];
            ++processed;
            // Taken just before the call, so the entry shows this step's change alone, without
            // that of earlier process steps.
            const ImageRows was = imageRows(request);
            const int rc = reinterpret_cast<AlgoEntryFunc>(fn)(request);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            json_object_object_add(e, "camera_id", json_object_new_int(request->cameraId));
            json_object_object_add(e, "single_portrait_done", json_object_new_int(request->faceBeautyDoneBySinglePortrait));
            json_object_object_add(e, "image", describeChange(was, imageRows(request)));
            line += "result " + std::to_string(rc);
        } else {
            // Register and unregister both take the request and return a status, so they share
            // this branch.
            const int rc = reinterpret_cast<AlgoEntryFunc>(fn)(request);
            json_object_object_add(e, "status", json_object_new_string("ok"));
            json_object_object_add(e, "result", json_object_new_int(rc));
            line += "result " + std::to_string(rc);
        }
        json_object_array_add(steps, e);
        lines->push_back(line);
    }
    json_object* o = json_object_new_object();
    json_object_object_add(o, "steps", steps);
    const ImageRows end = imageRows(request);
    json_object_object_add(o, "image", describeChange(start, end));
    // The file holds the packed rows, luma then chroma, without stride padding.
    if (!outDir.empty()) std::ofstream(outDir + "/face_beauty_out.yuv", std::ios::binary) << end.bytes;
    if (spec.rearDepth.set) json_object_object_add(o, "rear_depth", describeDepth(planes.rear, spec.rearDepth.value));
    if (spec.frontDepth.set) json_object_object_add(o, "front_depth", describeDepth(planes.front, spec.frontDepth.value));
    json_object_object_add(o, "records", describeMesh(request));
    // Done once the steps are over and before planes is destroyed, as the request would otherwise
    // keep pointers to freed memory.
    planes.detach(request);
    // Native blocks the steps left behind (0 after an unregister), apart from the request's meshes.
    const size_t after = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - requestMeshBlocks(request);
    // Signed arithmetic, because steps may release blocks that existed at the start. With 5 blocks
    // before and 7 now, one of them a mesh buffer of the request, the result is 1.
    json_object_object_add(o, "native_held", json_object_new_int64(int64_t(after) - int64_t(before)));
    json_object_object_add(o, "library_journal", libraryJournal(journalStart));
    return o;
}

}  // namespace sim
