/*
 * Extends a preview node's process data with one or two slave images, a calibration blob and a
 * focus record, then measures how far the node's output departs from the master image. checkDual
 * validates the scenario object and registers the two vendor tags, so it has to run before
 * addDualInputs looks them up. addDualInputs runs before the node processes the data, and
 * dualReport afterwards on the same data. The optional settings are not stored in between: each
 * function reads them again from the JSON, so defaults repeated across functions have to agree.
 */
#include "NodeRoadDual.h"

#include <json-c/json.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "ScenarioJson.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"

namespace sim {

namespace {

using namespace sj;

// Used both as the payload's length and as the size declared in the header, which keeps the two
// equal.
constexpr uint32_t kCalibPayload = 2048;

// Reads an array of exactly n integers, each from 0 to 8192. When the key is absent, def comes
// back without a length check, so a caller that indexes the result must pass n defaults; an empty
// def suits calls made only to validate.
std::vector<int32_t> ints(json_object* dual, const char* key, size_t n, const std::vector<int32_t>& def) {
    json_object* v = field(dual, key);
    if (v == nullptr) return def;
    const std::string where = sub("node_road.dual", key);
    expectType(v, json_type_array, where);
    if (json_object_array_length(v) != n) fail(where, "needs " + std::to_string(n) + " values");
    std::vector<int32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back(int32_t(getInt(json_object_array_get_idx(v, i), idx(where, i), 0, 8192)));
    return out;
}

// The range applies only to a value present in the JSON; def is returned as it is.
int intField(json_object* dual, const char* key, int def, int lo, int hi) {
    json_object* v = field(dual, key);
    return v == nullptr ? def : int(getInt(v, sub("node_road.dual", key), lo, hi));
}

std::string textField(json_object* dual, const char* key, const std::string& def) {
    json_object* v = field(dual, key);
    return v == nullptr ? def : getString(v, sub("node_road.dual", key));
}

// Headerless bytes 0, 1, 2, ... or a valid header of the vendor before them.
std::vector<uint8_t> calibration(const std::string& kind) {
    // The byte pattern wraps at 256, so the 2048 bytes hold it eight times.
    std::vector<uint8_t> payload(kCalibPayload);
    for (size_t i = 0; i < payload.size(); ++i) payload[i] = uint8_t(i);
    if (kind == "plain") return payload;
    // Zero-filling leaves checkSum at 0 while the sum is taken and clears any vendor bytes the
    // name does not fill.
    android::PacketHeader h{};
    std::memcpy(h.vendor, kind.data(), std::min(kind.size(), sizeof(h.vendor)));  // a fixed field, not a C string
    h.caliDataSize = kCalibPayload;
    const auto* b = reinterpret_cast<const uint8_t*>(&h);
    uint32_t sum = 0;
    // The header's last byte is left out of the sum. The checksum is the inverted low byte: a sum
    // of 0x1234 gives 0xCB.
    for (size_t i = 0; i + 1 < sizeof(h); ++i) sum += b[i];
    h.checkSum = uint8_t(~sum & 0xFF);
    std::vector<uint8_t> blob(sizeof(h));
    std::memcpy(blob.data(), &h, sizeof(h));
    blob.insert(blob.end(), payload.begin(), payload.end());
    return blob;
}

// Copies the first plane into tightly packed rows, dropping stride padding, so pixel (x, y) sits
// at y * width + x. A null buffer or failed lock gives an empty vector and leaves *w and *h
// untouched.
std::vector<uint8_t> lumaOf(void* buffer, uint32_t* w, uint32_t* h) {
    DizBufferPlanes p;
    std::vector<uint8_t> out;
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &p, 51, -1) != 0) return out;
    for (uint32_t y = 0; y < p.height; ++y) {
        const auto* row = static_cast<const uint8_t*>(p.planes[0].data) + size_t(y) * p.planes[0].rowStride;
        out.insert(out.end(), row, row + p.width);
    }
    *w = p.width;
    *h = p.height;
    camDizBufferUnlock(buffer, nullptr);
    return out;
}

}  // namespace

void checkDual(json_object* dual) {
    android::DIZVendorTags::registerTag("com.tavro.bokeh.dual.calibration", TYPE_BYTE);
    android::DIZVendorTags::registerTag("com.tavro.InputMetadataBokehDIZ", TYPE_BYTE);
    expectType(dual, json_type_object, "node_road.dual");
    checkKeys(dual, {"master_role", "slave_role", "slave_format", "slave_size", "calibration", "af_roi", "inputs"},
              "node_road.dual");
    // The results of these reads are discarded; the calls serve for their type and range checks.
    dualMasterRole(dual);
    intField(dual, "slave_role", 2, 0, 64);
    const std::string f = textField(dual, "slave_format", "NV21");
    if (f != "NV21" && f != "Y8") fail("node_road.dual.slave_format", "must be \"NV21\" or \"Y8\"");
    ints(dual, "slave_size", 2, {});
    const std::string c = textField(dual, "calibration", "plain");
    if (c != "none" && c != "plain" && c != "ruvi" && c != "tavro")
        fail("node_road.dual.calibration", "must be \"none\", \"plain\", \"ruvi\" or \"tavro\"");
    ints(dual, "af_roi", 4, {});
    intField(dual, "inputs", 2, 2, 3);
}

int dualMasterRole(json_object* dual) { return intField(dual, "master_role", 0, 0, 64); }

// Needs the master already at inputImages[0]. If it cannot be locked, nothing is added. Every
// buffer created here is also appended to *buffers, which lets the caller release them; none is
// released here.
void addDualInputs(json_object* dual, int index, android::AlgoPreviewProcessData& d, camera_metadata_t* frameMeta,
                   std::vector<void*>* buffers) {
    DizBufferPlanes master;
    if (camDizBufferLockPlanes(d.inputImages[0].imageBuffer, &master, 51, -1) != 0) return;
    const int w = int(master.width), h = int(master.height);
    camDizBufferUnlock(d.inputImages[0].imageBuffer, nullptr);
    // Without slave_size the slave takes the master's dimensions, which is why the master is
    // locked first.
    const std::vector<int32_t> size = ints(dual, "slave_size", 2, {w, h});
    DizHostBufferSpec spec;
    spec.format = textField(dual, "slave_format", "NV21") == "Y8" ? DIZ_FMT_Y8 : DIZ_FMT_NV21;
    spec.width = uint32_t(size[0]);
    spec.height = uint32_t(size[1]);
    image_info_t slave;
    slave.role = intField(dual, "slave_role", 2, 0, 64);
    slave.imageBuffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
    buffers->push_back(slave.imageBuffer);
    slave.metadata = d.inputImages[0].metadata;
    d.inputImages.push_back(slave);
    if (intField(dual, "inputs", 2, 2, 3) == 3) {  // a second slave, as a host misconfigured
        slave.imageBuffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
        buffers->push_back(slave.imageBuffer);
        d.inputImages.push_back(slave);
    }
    // Distinguishes the requests of a run: index 3 gives 1003, which dualReport writes out again.
    d.identity = 1000 + index;

    const std::string kind = textField(dual, "calibration", "plain");
    uint32_t tag = 0;
    if (kind != "none" && android::DIZVendorTags::findTag("com.tavro.bokeh.dual.calibration", &tag) == 0) {
        const std::vector<uint8_t> blob = calibration(kind);
        android::DIZMetadata::setMetadata(frameMeta, tag, blob.data(), int(blob.size()));
    }
    // make_unique value-initialises the record, so members not set below do not hold stray heap
    // bytes when the whole struct is written into the metadata.
    auto meta = std::make_unique<android::InputMetadataBokehDIZ>();
    android::CameraMetadataDIZ& cam = meta->cameraMetadata[0];
    cam.isValid = 1;
    cam.fovRectIFE = {0, 0, w, h};
    // The default is the centre half of the master: 640x480 gives {160, 120, 480, 360}. dualReport
    // repeats this expression, and both must change together or its counts would describe another
    // region.
    const std::vector<int32_t> roi = ints(dual, "af_roi", 4, {w / 4, h / 4, 3 * w / 4, 3 * h / 4});
    cam.afFocusROI = {roi[0], roi[1], roi[2], roi[3]};
    cam.focusDistCm = 55.5f;
    cam.isoSensitivity = 100;
    cam.exposureTime = 10000000;
    if (android::DIZVendorTags::findTag("com.tavro.InputMetadataBokehDIZ", &tag) == 0)
        android::DIZMetadata::setMetadata(d.inputImages[0].metadata, tag, meta.get(), int(sizeof(*meta)));
}

// The caller owns the returned object. The two difference counts are present only when both images
// could be read and have equal dimensions.
json_object* dualReport(json_object* dual, const android::AlgoPreviewProcessData& d) {
    json_object* o = json_object_new_object();
    json_object_object_add(o, "message", json_object_new_int(d.processDataResult.previewResult.result));
    json_object_object_add(o, "identity", json_object_new_int64(d.identity));
    json_object_object_add(o, "time_stamp", json_object_new_int64(d.inputImages[0].frameId));
    uint32_t mw = 0, mh = 0, ow = 0, oh = 0;
    const std::vector<uint8_t> master = lumaOf(d.inputImages[0].imageBuffer, &mw, &mh);
    const std::vector<uint8_t> out = lumaOf(d.outputImages[0].imageBuffer, &ow, &oh);
    // A failed read of the output leaves ow and oh at 0, which cannot match a non-empty master, so
    // this test covers that case too.
    if (master.empty() || mw != ow || mh != oh) return o;
    const int w = int(mw), h = int(mh);
    const std::vector<int32_t> roi = ints(dual, "af_roi", 4, {w / 4, h / 4, 3 * w / 4, 3 * h / 4});
    int64_t insideDiffer = 0, outsideDiffer = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Right and bottom edges are exclusive: {160, 120, 480, 360} covers 320 x 240 pixels.
            const bool inside = x >= roi[0] && x < roi[2] && y >= roi[1] && y < roi[3];
            // Any inequality counts as one pixel, whatever its size; only luma is compared.
            if (out[size_t(y) * mw + size_t(x)] != master[size_t(y) * mw + size_t(x)]) ++(inside ? insideDiffer : outsideDiffer);
        }
    json_object_object_add(o, "focus_differs", json_object_new_int64(insideDiffer));
    json_object_object_add(o, "outside_differs", json_object_new_int64(outsideDiffer));
    return o;
}

}  // namespace sim
