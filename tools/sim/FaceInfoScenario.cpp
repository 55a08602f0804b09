// Reading the face-information parts of a scenario.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "FaceInfoSpec.h"
#include "Scenario.h"

namespace sim {

namespace {

[[noreturn]] void fail(const std::string& where, const std::string& what) { throw ScenarioError(where + ": " + what); }

json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

void onlyKeys(json_object* o, const std::set<std::string>& keys, const std::string& where) {
    json_object_object_foreach(o, key, val) {
        (void)val;
        if (!keys.count(key)) {
            std::string list;
            for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
            fail(where + "." + key, "unknown field (expected one of: " + list + ")");
        }
    }
}

bool boolean(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_boolean)) fail(where, "must be true or false");
    return json_object_get_boolean(v) != 0;
}

std::string text(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_string) || json_object_get_string_len(v) == 0)
        fail(where, "must be a non-empty text");
    return json_object_get_string(v);
}

std::string joined(const std::string& baseDir, const std::string& p) {
    return baseDir.empty() || p.empty() || p[0] == '/' ? p : baseDir + "/" + p;
}

std::vector<FaceBox> boxes(json_object* v, const std::string& where) {
    if (!json_object_is_type(v, json_type_array)) fail(where, "must be a list of [left, top, right, bottom]");
    std::vector<FaceBox> out;
    for (size_t i = 0; i < json_object_array_length(v); ++i) {
        const std::string w = where + "[" + std::to_string(i) + "]";
        json_object* b = json_object_array_get_idx(v, i);
        if (!json_object_is_type(b, json_type_array) || json_object_array_length(b) != 4)
            fail(w, "must be [left, top, right, bottom]");
        int e[4];
        for (size_t k = 0; k < 4; ++k) {
            json_object* n = json_object_array_get_idx(b, k);
            if (!json_object_is_type(n, json_type_int) || json_object_get_int64(n) < 0 ||
                json_object_get_int64(n) > kMaxDimension)
                fail(w, "edges must be integers within 0.." + std::to_string(kMaxDimension));
            e[k] = json_object_get_int(n);
        }
        if (e[2] <= e[0] || e[3] <= e[1]) fail(w, "right and bottom must exceed left and top");
        out.push_back({e[0], e[1], e[2], e[3]});
    }
    return out;
}

// The file's bytes as a byte metadata entry of the tag.
MetaEntry byteEntry(ByteTagSpec* spec, const std::string& where) {
    FILE* fp = std::fopen(spec->path.c_str(), "rb");
    if (fp == nullptr) fail(where + ".file", "cannot open \"" + spec->path + "\": " + std::strerror(errno));
    struct stat st {};
    if (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
        uint64_t(st.st_size) > kMaxByteTagBytes) {
        std::fclose(fp);
        fail(where + ".file", "\"" + spec->path + "\" must be a regular file of 1.." +
                                  std::to_string(kMaxByteTagBytes) + " bytes");
    }
    std::vector<uint8_t> bytes(size_t(st.st_size));
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    std::fclose(fp);
    if (!ok) fail(where + ".file", "cannot read \"" + spec->path + "\"");
    spec->bytes = bytes.size();
    MetaEntry e;
    e.tagName = spec->tag;
    e.type = MetaType::Byte;
    e.ints.assign(bytes.begin(), bytes.end());
    return e;
}

// "simulation_inputs": [{"file", "name"}] and "switches": {name: integer} of the section.
void parseFaceDebugFiles(json_object* f, const std::string& baseDir, const std::string& w, FaceInfoSpec* out) {
    if (json_object* v = member(f, "simulation_inputs")) {
        if (!json_object_is_type(v, json_type_array)) fail(w + ".simulation_inputs", "must be a list");
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string iw = w + ".simulation_inputs[" + std::to_string(i) + "]";
            json_object* e = json_object_array_get_idx(v, i);
            if (!json_object_is_type(e, json_type_object)) fail(iw, "must be {\"file\", \"name\"}");
            onlyKeys(e, {"file", "name"}, iw);
            json_object* file = member(e, "file");
            json_object* name = member(e, "name");
            if (file == nullptr || name == nullptr) fail(iw, "needs \"file\" and \"name\"");
            const std::string n = text(name, iw + ".name");
            if (n.empty() || n.find('/') != std::string::npos || n == "." || n == "..")
                fail(iw + ".name", "must be a plain file name");
            out->simulationInputs.push_back({joined(baseDir, text(file, iw + ".file")), n});
        }
    }
    if (json_object* v = member(f, "switches")) {
        if (!json_object_is_type(v, json_type_object)) fail(w + ".switches", "must be an object");
        json_object_object_foreach(v, key, value) {
            if (!json_object_is_type(value, json_type_int)) fail(w + ".switches." + key, "must be an integer");
            out->switches.push_back({key, json_object_get_int(value)});
        }
    }
}

}  // namespace

const std::vector<std::string>& faceInfoSteps() {
    static const std::vector<std::string> steps = {"faceInfoRegister", "faceInfoProcess", "faceInfoGetInfoFunc",
                                                   "faceInfoUnregister"};
    return steps;
}

void parseFacePattern(json_object* g, const std::string& where, const std::string& pattern, bool yuv,
                      FacePatternSpec* out) {
    const bool boxesGiven = member(g, "faces") || member(g, "occluders") || member(g, "bodies");
    if (pattern != "faces") {
        if (boxesGiven) fail(where, "faces, occluders and bodies belong to the \"faces\" pattern");
        return;
    }
    if (!yuv) fail(where + ".pattern", "the \"faces\" pattern needs a YUV format (NV21, NV12 or P010)");
    if (json_object* v = member(g, "faces")) out->faces = boxes(v, where + ".faces");
    if (json_object* v = member(g, "occluders")) out->occluders = boxes(v, where + ".occluders");
    if (json_object* v = member(g, "bodies")) out->bodies = boxes(v, where + ".bodies");
}

void parseFaceInfoSection(json_object* root, const std::string& baseDir, Scenario* s) {
    json_object* f = member(root, "face_info");
    if (f == nullptr) return;
    FaceInfoSpec* out = &s->faceInfo;
    const std::string w = "face_info";
    if (!json_object_is_type(f, json_type_object)) fail(w, "must be an object");
    onlyKeys(f, {"requests", "concurrent", "steps", "block", "group_records", "single_portrait_done",
                 "thread_manager_lock", "byte_tags", "simulation_inputs", "switches"},
             w);
    parseFaceDebugFiles(f, baseDir, w, out);
    out->enabled = true;
    out->steps = faceInfoSteps();
    if (json_object* v = member(f, "requests")) {
        if (!json_object_is_type(v, json_type_int) || json_object_get_int64(v) < 1 ||
            json_object_get_int64(v) > kMaxFaceRequests)
            fail(w + ".requests", "must be 1.." + std::to_string(kMaxFaceRequests));
        out->requests = json_object_get_int(v);
    }
    if (json_object* v = member(f, "concurrent")) out->concurrent = boolean(v, w + ".concurrent");
    if (json_object* v = member(f, "group_records")) out->groupRecords = boolean(v, w + ".group_records");
    if (json_object* v = member(f, "single_portrait_done"))
        out->singlePortraitDone = boolean(v, w + ".single_portrait_done");
    if (json_object* v = member(f, "thread_manager_lock"))
        out->threadManagerLock = boolean(v, w + ".thread_manager_lock");
    if (json_object* v = member(f, "block")) out->blockFile = joined(baseDir, text(v, w + ".block"));
    if (json_object* v = member(f, "steps")) {
        if (!json_object_is_type(v, json_type_array)) fail(w + ".steps", "must be a list");
        out->steps.clear();
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string sw = w + ".steps[" + std::to_string(i) + "]";
            const std::string step = text(json_object_array_get_idx(v, i), sw);
            bool known = false;
            for (const std::string& k : faceInfoSteps()) known = known || k == step;
            if (!known) fail(sw, "unknown face-information step \"" + step + "\"");
            out->steps.push_back(step);
        }
    }
    if (json_object* v = member(f, "byte_tags")) {
        if (!json_object_is_type(v, json_type_array)) fail(w + ".byte_tags", "must be a list");
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string bw = w + ".byte_tags[" + std::to_string(i) + "]";
            json_object* e = json_object_array_get_idx(v, i);
            if (!json_object_is_type(e, json_type_object)) fail(bw, "must be {\"tag\", \"file\"}");
            onlyKeys(e, {"tag", "file"}, bw);
            json_object* tag = member(e, "tag");
            json_object* file = member(e, "file");
            if (tag == nullptr || file == nullptr) fail(bw, "needs \"tag\" and \"file\"");
            ByteTagSpec spec{text(tag, bw + ".tag"), joined(baseDir, text(file, bw + ".file"))};
            s->metadata.push_back(byteEntry(&spec, bw));
            out->byteTags.push_back(spec);
        }
    }
}

}  // namespace sim
