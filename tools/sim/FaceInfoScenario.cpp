// Reading the face-information parts of a scenario.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "FaceInfoSpec.h"
#include "Scenario.h"
#include "ScenarioJson.h"

namespace sim {

using namespace sj;

namespace {

// Boxes are half-open, so [0, 0, 1, 1] covers one pixel and [10, 20, 10, 40] is refused as empty.
// Coordinates are checked against kMaxDimension and not against the frame, whose size this parser
// does not receive. The list order is kept.
std::vector<FaceBox> boxes(json_object* v, const std::string& where) {
    expectType(v, json_type_array, where);
    std::vector<FaceBox> out;
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        const std::string w = idx(where, i);
        json_object* b = expectType(json_object_array_get_idx(v, i), json_type_array, w);
        if (json_object_array_length(b) != 4) fail(w, "must be [left, top, right, bottom]");
        int e[4];
        // The 0..kMaxDimension range is enforced before the cast, so narrowing to int loses
        // nothing.
        for (size_t k = 0; k < 4; ++k) e[k] = int(getInt(json_object_array_get_idx(b, k), idx(w, k), 0, kMaxDimension));
        if (e[2] <= e[0] || e[3] <= e[1]) fail(w, "right and bottom must exceed left and top");
        out.push_back({e[0], e[1], e[2], e[3]});
    }
    return out;
}

// The file's bytes as a byte metadata entry of the tag.
MetaEntry byteEntry(ByteTagSpec* spec, const std::string& where) {
    // Opened before it is examined, so the type and size checked below belong to the very file
    // that is then read.
    FILE* fp = std::fopen(spec->path.c_str(), "rb");
    if (fp == nullptr) fail(where + ".file", "cannot open \"" + spec->path + "\": " + std::strerror(errno));
    struct stat st {};
    // The sign of st_size is tested before the cast to uint64_t, where a negative size would turn
    // into a huge one. An empty file is refused too, so a returned entry holds at least one byte
    // and at most 1048576.
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        uint64_t(st.st_size) > kMaxByteTagBytes) {
        // fp is a plain pointer with no destructor, so it must be closed before fail() leaves the
        // function by exception. The code after each fail() relies on it not returning.
        std::fclose(fp);
        fail(where + ".file", "\"" + spec->path + "\" must be a regular file of 1.." +
                                  std::to_string(kMaxByteTagBytes) + " bytes");
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    std::fclose(fp);
    if (!ok) fail(where + ".file", "cannot read \"" + spec->path + "\"");
    // The size goes back through the caller's spec, which is why the caller stores its copy of the
    // spec after this call.
    spec->bytes = bytes.size();
    MetaEntry e;
    e.tagName = spec->tag;
    e.type = MetaType::Byte;
    // One element of ints per file byte, taken from unsigned values.
    e.ints.assign(bytes.begin(), bytes.end());
    return e;
}

// "simulation_inputs": [{"file", "name"}] and "switches": {name: integer} of the section.
void parseFaceDebugFiles(json_object* f, const std::string& baseDir, const std::string& w, FaceInfoSpec* out) {
    // Both keys are optional and a missing one leaves its list empty. The input files are not
    // opened here; their paths are just resolved against baseDir.
    if (json_object* v = field(f, "simulation_inputs")) {
        const std::string lw = sub(w, "simulation_inputs");
        expectType(v, json_type_array, lw);
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string iw = idx(lw, i);
            json_object* e = expectType(json_object_array_get_idx(v, i), json_type_object, iw);
            checkKeys(e, {"file", "name"}, iw);
            const std::string n = getNonEmptyString(requireField(e, "name", iw), sub(iw, "name"));
            // The name becomes a single entry of a directory under the device root, so anything
            // that could point elsewhere is refused: "a/b.bin" and ".." fail, "b.bin" passes.
            if (n.find('/') != std::string::npos || n == "." || n == "..") fail(sub(iw, "name"), "must be a plain file name");
            out->simulationInputs.push_back({joinPath(baseDir, getNonEmptyString(requireField(e, "file", iw), sub(iw, "file"))), n});
        }
    }
    if (json_object* v = field(f, "switches")) {
        const std::string sw = sub(w, "switches");
        expectType(v, json_type_object, sw);
        // Switch names are free-form, unlike the section's own keys, which are checked against a
        // fixed list. A value must be an integer that fits 32 bits, so the cast to int keeps it.
        json_object_object_foreach(v, key, value) {
            out->switches.push_back({key, int(getInt(value, sub(sw, key), INT32_MIN, INT32_MAX))});
        }
    }
}

}  // namespace

const std::vector<std::string>& faceInfoSteps() {
    // This one list is both the default sequence and the set of accepted names. Adding a name here
    // therefore also makes it run in scenarios that give no "steps". Being static, it outlives the
    // returned reference's users.
    static const std::vector<std::string> steps = {"faceInfoRegister", "faceInfoProcess", "faceInfoGetInfoFunc",
                                                   "faceInfoUnregister"};
    return steps;
}

void parseFacePattern(json_object* g, const std::string& where, const std::string& pattern, bool yuv,
                      FacePatternSpec* out) {
    const bool boxesGiven = field(g, "faces") || field(g, "occluders") || field(g, "bodies");
    // Boxes given with another pattern are an error rather than silently ignored. This test comes
    // before the YUV test, so a non-YUV frame with an ordinary pattern passes.
    if (pattern != "faces") {
        if (boxesGiven) fail(where, "faces, occluders and bodies belong to the \"faces\" pattern");
        return;
    }
    if (!yuv) fail(where + ".pattern", "the \"faces\" pattern needs a YUV format (NV21, NV12 or P010)");
    // Each list is optional; a missing one stays empty and paints nothing.
    if (json_object* v = field(g, "faces")) out->faces = boxes(v, sub(where, "faces"));
    if (json_object* v = field(g, "occluders")) out->occluders = boxes(v, sub(where, "occluders"));
    if (json_object* v = field(g, "bodies")) out->bodies = boxes(v, sub(where, "bodies"));
}

void parseFaceInfoSection(json_object* root, const std::string& baseDir, Scenario* s) {
    json_object* f = field(root, "face_info");
    // Without the section s->faceInfo keeps its defaults, with enabled false, and the metadata is
    // left alone.
    if (f == nullptr) return;
    FaceInfoSpec* out = &s->faceInfo;
    const std::string w = "face_info";
    expectType(f, json_type_object, w);
    // Rejects unknown keys, so a misspelt option is reported instead of quietly leaving its
    // default. A new option needs its name added here as well as a read below.
    checkKeys(f, {"requests", "concurrent", "steps", "block", "group_records", "single_portrait_done",
                  "thread_manager_lock", "byte_tags", "simulation_inputs", "switches"},
              w);
    parseFaceDebugFiles(f, baseDir, w, out);
    out->enabled = true;
    // Set before "steps" is looked at, so leaving the key out means the full usual sequence.
    out->steps = faceInfoSteps();
    if (json_object* v = field(f, "requests")) out->requests = int(getInt(v, sub(w, "requests"), 1, kMaxFaceRequests));
    if (json_object* v = field(f, "concurrent")) out->concurrent = getBool(v, sub(w, "concurrent"));
    if (json_object* v = field(f, "group_records")) out->groupRecords = getBool(v, sub(w, "group_records"));
    if (json_object* v = field(f, "single_portrait_done")) out->singlePortraitDone = getBool(v, sub(w, "single_portrait_done"));
    if (json_object* v = field(f, "thread_manager_lock")) out->threadManagerLock = getBool(v, sub(w, "thread_manager_lock"));
    if (json_object* v = field(f, "block")) out->blockFile = joinPath(baseDir, getNonEmptyString(v, sub(w, "block")));
    if (json_object* v = field(f, "steps")) {
        expectType(v, json_type_array, sub(w, "steps"));
        // A given list replaces the default instead of extending it: "steps": [] runs nothing.
        // Order and repeats are kept, so a scenario can name faceInfoProcess twice.
        out->steps.clear();
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string sw = idx(sub(w, "steps"), i);
            const std::string step = getNonEmptyString(json_object_array_get_idx(v, i), sw);
            bool known = false;
            for (const std::string& k : faceInfoSteps()) known = known || k == step;
            if (!known) fail(sw, "unknown face-information step \"" + step + "\"");
            out->steps.push_back(step);
        }
    }
    if (json_object* v = field(f, "byte_tags")) {
        expectType(v, json_type_array, sub(w, "byte_tags"));
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string bw = idx(sub(w, "byte_tags"), i);
            json_object* e = expectType(json_object_array_get_idx(v, i), json_type_object, bw);
            checkKeys(e, {"tag", "file"}, bw);
            ByteTagSpec spec{getNonEmptyString(requireField(e, "tag", bw), sub(bw, "tag")),
                             joinPath(baseDir, getNonEmptyString(requireField(e, "file", bw), sub(bw, "file")))};
            // byteEntry fills spec.bytes, so it has to run before the spec is copied into
            // byteTags; in the other order the stored size would stay 0. The contents go to the
            // scenario's metadata, while byteTags keeps the tag, path and size.
            s->metadata.push_back(byteEntry(&spec, bw));
            out->byteTags.push_back(spec);
        }
    }
}

}  // namespace sim
