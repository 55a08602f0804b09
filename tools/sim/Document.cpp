#include "Document.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZJpegRecord.h"
#include "DIZMemTrace.h"
#include "HostBuffers.h"
#include "Library.h"
#include "ScenarioJson.h"

namespace sim {

namespace {

using AfterProcessFn = int (*)(android::AlgoProcessData*);
using JoinJpegFn = int (*)(android::DIZJpegRecord*, android::DIZJpegRecord*, const float*, int, void*);

constexpr int64_t kJoinExtraBytes = 94;  // the block and the trailer around the two JPEGs
constexpr uint64_t kBlobUsage = 0x20003;
constexpr uint64_t kCpuUsage = 0x33;

struct DocumentSpec {
    std::vector<std::string> steps;
    std::string resultJpeg, originJpeg;
    float corners[8] = {};
    int value = 0;
    int64_t outputBytes = -1;
};

void readFloats(json_object* v, float* out, const std::string& where) {
    sj::expectType(v, json_type_array, where);
    if (json_object_array_length(v) != 8) sj::fail(where, "needs 8 numbers");
    for (size_t i = 0; i < 8; ++i) out[i] = float(sj::getNumber(json_object_array_get_idx(v, i), sj::idx(where, i)));
}

DocumentSpec specOf(json_object* d, const std::string& baseDir) {
    const std::string where = "document";
    sj::expectType(d, json_type_object, where);
    sj::checkKeys(d, {"steps", "result_jpeg", "origin_jpeg", "corners", "value", "output_bytes"}, where);
    DocumentSpec s;
    if (json_object* v = sj::field(d, "steps")) {
        sj::expectType(v, json_type_array, "document.steps");
        for (size_t i = 0; i < json_object_array_length(v); ++i) {
            const std::string step = sj::getString(json_object_array_get_idx(v, i), sj::idx("document.steps", i));
            if (step != "afterProcess" && step != "joinJpeg") sj::fail(sj::idx("document.steps", i), "unknown step \"" + step + "\"");
            s.steps.push_back(step);
        }
    } else {
        s.steps = {"afterProcess", "joinJpeg"};
    }
    if (json_object* v = sj::field(d, "result_jpeg")) s.resultJpeg = sj::joinPath(baseDir, sj::getNonEmptyString(v, "document.result_jpeg"));
    if (json_object* v = sj::field(d, "origin_jpeg")) s.originJpeg = sj::joinPath(baseDir, sj::getNonEmptyString(v, "document.origin_jpeg"));
    if (json_object* v = sj::field(d, "corners")) readFloats(v, s.corners, "document.corners");
    if (json_object* v = sj::field(d, "value")) s.value = int(sj::getInt(v, "document.value", INT32_MIN, INT32_MAX));
    if (json_object* v = sj::field(d, "output_bytes")) s.outputBytes = sj::getInt(v, "document.output_bytes", 1, int64_t(1) << 30);
    for (const std::string& step : s.steps)
        if (step == "joinJpeg" && (s.resultJpeg.empty() || s.originJpeg.empty()))
            sj::fail(where, "joinJpeg needs result_jpeg and origin_jpeg");
    return s;
}

std::vector<uint8_t> readBytes(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read \"" + path + "\"";
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::string& path, const uint8_t* data, size_t n) {
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (fp == nullptr) return false;
    const bool ok = std::fwrite(data, 1, n, fp) == n;
    return std::fclose(fp) == 0 && ok;
}

// A blob buffer of n bytes (at least 1) holding bytes; null when the host refuses it.
void* blobWith(size_t n, const std::vector<uint8_t>& bytes) {
    void* b = nullptr;
    if (DIZMemTrace::HardwareBuff::allocate(uint32_t(n == 0 ? 1 : n), 1, DIZ_FMT_BLOB, &b, kBlobUsage) != 0) return nullptr;
    void* base = nullptr;
    if (!bytes.empty() && camDizBufferLock(b, &base, kCpuUsage, -1) == 0) {
        std::memcpy(base, bytes.data(), std::min(n, bytes.size()));
        camDizBufferUnlock(b, -1);
    }
    return b;
}

// The image rows of a YUV buffer without padding: luma, then chroma.
bool writePage(void* buffer, const std::string& path) {
    DizBufferPlanes view;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 0x3, -1) != 0) return false;
    std::vector<uint8_t> rows;
    auto add = [&rows](const DizBufferPlane& p, size_t rowBytes, size_t count) {
        const auto* base = static_cast<const uint8_t*>(p.data);
        for (size_t y = 0; base != nullptr && y < count; ++y) rows.insert(rows.end(), base + y * p.rowStride, base + y * p.rowStride + rowBytes);
    };
    add(view.planes[0], size_t(view.width) * view.planes[0].colStride, view.height);
    if (view.planeCount > 1) add(view.planes[1], size_t(view.width / 2) * view.planes[1].colStride, view.height / 2);
    camDizBufferUnlock(buffer, -1);
    return writeBytes(path, rows.data(), rows.size());
}

// The report entry of a step; *fn null (entry "missing") when the library lacks the export.
json_object* startStep(const Library& lib, const char* name, void** fn, std::string* line) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "step", json_object_new_string(name));
    *fn = lib.symbol(name);
    if (*fn == nullptr) {
        json_object_object_add(o, "status", json_object_new_string("missing"));
        *line = "missing";
    }
    return o;
}

json_object* afterProcessStep(const Library& lib, android::AlgoProcessData* r,
                              const std::string& outDir, std::string* line) {
    void* sym = nullptr;
    json_object* o = startStep(lib, "afterProcess", &sym, line);
    if (sym == nullptr) return o;
    auto* fn = reinterpret_cast<AfterProcessFn>(sym);
    const int result = fn(r);
    json_object_object_add(o, "status", json_object_new_string("ok"));
    json_object_object_add(o, "result", json_object_new_int(result));
    json_object_object_add(o, "frame_num", json_object_new_int(r->frameNum));
    const int slot = r->frameNum;
    if (slot >= 0 && slot < android::AlgoProcessData::kMaxBuffers && r->dizInputBuff[slot].imageBuffer != nullptr) {
        void* page = r->dizInputBuff[slot].imageBuffer;
        json_object_object_add(o, "page", describeHostBuffer(page));
        DizBufferDesc desc;
        const bool p010 = camDizBufferDesc(page, &desc) == 0 && desc.format == DIZ_FMT_P010;
        const std::string file = std::string("document_page.") + (p010 ? "p010" : "nv21");
        if (writePage(page, outDir + "/" + file)) json_object_object_add(o, "page_file", json_object_new_string(file.c_str()));
    }
    *line = "result " + std::to_string(result);
    return o;
}

json_object* joinJpegStep(const Library& lib, const DocumentSpec& d, const std::string& outDir, std::string* line) {
    void* sym = nullptr;
    json_object* o = startStep(lib, "joinJpeg", &sym, line);
    if (sym == nullptr) return o;
    auto* fn = reinterpret_cast<JoinJpegFn>(sym);
    std::string error;
    const std::vector<uint8_t> result = readBytes(d.resultJpeg, &error);
    const std::vector<uint8_t> origin = error.empty() ? readBytes(d.originJpeg, &error) : std::vector<uint8_t>();
    if (!error.empty()) {
        json_object_object_add(o, "status", json_object_new_string("error"));
        json_object_object_add(o, "error", json_object_new_string(error.c_str()));
        *line = error;
        return o;
    }
    const int64_t outBytes = d.outputBytes > 0 ? d.outputBytes : int64_t(result.size() + origin.size()) + kJoinExtraBytes;
    void* resultBuf = blobWith(result.size(), result);
    void* originBuf = blobWith(origin.size(), origin);
    void* outBuf = blobWith(size_t(outBytes), {});
    android::DIZJpegRecord resultRec{resultBuf, int32_t(result.size())};
    android::DIZJpegRecord originRec{originBuf, int32_t(origin.size())};
    const int status = fn(&originRec, &resultRec, d.corners, d.value, outBuf);
    json_object_object_add(o, "status", json_object_new_string("ok"));
    json_object_object_add(o, "result", json_object_new_int(status));
    json_object_object_add(o, "origin_length", json_object_new_int(originRec.jpegLength));
    json_object_object_add(o, "origin_names_output", json_object_new_boolean(originRec.imageBuffer == outBuf));
    json_object_object_add(o, "result_buffer_cleared", json_object_new_boolean(resultRec.imageBuffer == nullptr));
    if (status == 0 && originRec.imageBuffer == outBuf) {
        void* base = nullptr;
        if (camDizBufferLock(outBuf, &base, kCpuUsage, -1) == 0) {
            if (writeBytes(outDir + "/document_joined.jpg", static_cast<const uint8_t*>(base), size_t(originRec.jpegLength)))
                json_object_object_add(o, "file", json_object_new_string("document_joined.jpg"));
            camDizBufferUnlock(outBuf, -1);
        }
    }
    // The host owns what the call left in the records, and the output buffer.
    if (resultRec.imageBuffer != nullptr) releaseHostBuffer(resultRec.imageBuffer);
    if (originRec.imageBuffer != nullptr && originRec.imageBuffer != outBuf) releaseHostBuffer(originRec.imageBuffer);
    releaseHostBuffer(outBuf);
    *line = "result " + std::to_string(status) + ", length " + std::to_string(originRec.jpegLength);
    return o;
}

}  // namespace

void parseDocument(json_object* root, const std::string& baseDir, Scenario& s) {
    json_object* d = sj::field(root, "document");
    if (d == nullptr) return;
    specOf(d, baseDir);
    // Paths are kept resolved: the run reads the section again without the scenario's folder.
    json_object* copy = nullptr;
    json_object_deep_copy(d, &copy, nullptr);
    for (const char* key : {"result_jpeg", "origin_jpeg"}) {
        if (json_object* v = sj::field(copy, key))
            json_object_object_add(copy, key, json_object_new_string(sj::joinPath(baseDir, json_object_get_string(v)).c_str()));
    }
    s.document = json_object_to_json_string_ext(copy, JSON_C_TO_STRING_PLAIN);
    json_object_put(copy);
}

json_object* runDocumentSteps(const Library& lib, const Scenario& s, android::AlgoProcessData* r,
                              const std::string& outDir, std::vector<std::string>* lines) {
    if (s.document.empty() || r == nullptr) return nullptr;
    json_object* parsed = json_tokener_parse(s.document.c_str());
    const DocumentSpec d = specOf(parsed, "");
    json_object_put(parsed);
    json_object* o = json_object_new_object();
    json_object* steps = json_object_new_array();
    for (const std::string& step : d.steps) {
        std::string line;
        json_object_array_add(steps, step == "afterProcess" ? afterProcessStep(lib, r, outDir, &line)
                                                            : joinJpegStep(lib, d, outDir, &line));
        lines->push_back(step + ": " + line);
    }
    json_object_object_add(o, "steps", steps);
    return o;
}

}  // namespace sim
