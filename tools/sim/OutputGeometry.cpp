/*
 * Carries the crop rectangle and EXIF choice from the scenario JSON into the request, and
 * describes the request and its images afterwards. parseOutputGeometry stores checked values in
 * the Scenario, and applyOutputGeometry copies them to the request once its frames are in place.
 * After the run describeOutputGeometry adds the rectangles and parameters to a report. The image
 * writers lock a host buffer, pack its rows without padding and save a raw file and a JPEG.
 */
#include "OutputGeometry.h"

#include <system/camera_metadata.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "DIZCommon.h"
#include "DIZBufferAccess.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "Frames.h"

namespace sim {

std::map<std::string, std::string> paramValueMap(const android::AlgoProcessData* r) {
    std::map<std::string, std::string> out;
    if (r == nullptr || r->pParamsHolder == nullptr) return out;
    // "key=value;" pairs in key order.
    const std::string all = r->pParamsHolder->dumpValues();
    size_t pos = 0;
    while (pos < all.size()) {
        // Each piece is split at its first '=', so "a=1;b=x=y;" gives a = "1" and b = "x=y". A
        // piece without '=' is skipped, a last piece without ';' is still read, and a repeated key
        // keeps its last value.
        const size_t end = all.find(';', pos);
        const std::string pair = all.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos) out[pair.substr(0, eq)] = pair.substr(eq + 1);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return out;
}

void parseOutputGeometry(json_object* root, Scenario& s) {
    json_object* v = nullptr;
    if (json_object_object_get_ex(root, "exif_metadata", &v)) {
        if (!json_object_is_type(v, json_type_boolean)) throw ScenarioError("exif_metadata: expected a boolean");
        s.exifMetadata = json_object_get_boolean(v) != 0;
    }
    if (json_object_object_get_ex(root, "crop_rect", &v)) {
        if (!json_object_is_type(v, json_type_array) || json_object_array_length(v) != 4) {
            throw ScenarioError("crop_rect: expected [left, top, right, bottom]");
        }
        for (size_t i = 0; i < 4; ++i) {
            json_object* e = json_object_array_get_idx(v, i);
            // Read as 64 bits so that a value such as 3000000000 is seen and refused below instead
            // of being narrowed first. The type test still decides whether the number counts.
            const int64_t n = json_object_get_int64(e);
            if (!json_object_is_type(e, json_type_int) || n < std::numeric_limits<int32_t>::min() ||
                n > std::numeric_limits<int32_t>::max()) {
                throw ScenarioError("crop_rect[" + std::to_string(i) + "]: expected a 32-bit integer");
            }
            s.cropRect[i] = int32_t(n);
        }
        // Set only after all four numbers have passed. An absent key leaves the flag alone, and
        // applyOutputGeometry then does not touch the request's rectangle.
        s.hasCropRect = true;
    }
}

void applyOutputGeometry(const Scenario& s, android::AlgoProcessData* r) {
    // Without metadata for frame 0 the EXIF wish is passed over without an error; a failed copy
    // does throw.
    if (s.exifMetadata && r->logicMeta[0] != nullptr) {
        // The request gets a block of its own, so frame 0's metadata and the EXIF block can be
        // changed and freed separately.
        r->pExifMetadata = android::DIZMetadata::copyMetadata(r->logicMeta[0]);
        if (r->pExifMetadata == nullptr) throw ScenarioError("cannot allocate the EXIF metadata");
    }
    if (s.hasCropRect) {
        r->cropRect.left = s.cropRect[0];
        r->cropRect.top = s.cropRect[1];
        r->cropRect.right = s.cropRect[2];
        r->cropRect.bottom = s.cropRect[3];
    }
}

void describeOutputGeometry(const android::AlgoProcessData* r, json_object* report) {
    json_object* crop = json_object_new_array();
    // The order left, top, right, bottom matches the scenario's "crop_rect", so the two can be
    // compared directly. Adding an array to the report hands its ownership over.
    for (int32_t v : {r->cropRect.left, r->cropRect.top, r->cropRect.right, r->cropRect.bottom}) {
        json_object_array_add(crop, json_object_new_int(v));
    }
    json_object_object_add(report, "cropRect", crop);
    json_object* src = json_object_new_array();
    const android::DIZSrcCropRect& sc = r->srcCropRect;
    for (int32_t v : {sc.left, sc.top, sc.right, sc.bottom, sc.pictureWidth, sc.pictureHeight}) {
        json_object_array_add(src, json_object_new_int(v));
    }
    json_object_object_add(report, "srcCropRect", src);
    json_object* values = json_object_new_object();
    for (const auto& [key, value] : paramValueMap(r))
        json_object_object_add(values, key.c_str(), json_object_new_string(value.c_str()));
    json_object_object_add(report, "paramValues", values);
}

}  // namespace sim

namespace sim {

// Returns a new JSON object that the caller owns. error must not be null, as the failure paths
// write to it without a test.
json_object* writeHostBufferImage(void* buffer, const std::string& base, const std::string& outDir, std::string* error) {
    DizBufferPlanes view;
    // Past this test the buffer is locked, so each way out below has to unlock it once.
    if (buffer == nullptr || camDizBufferLockPlanes(buffer, &view, 0x3, -1) != 0) {
        *error = "no readable buffer for " + base;
        return nullptr;
    }
    Frame f;
    // Formats not listed are reported by number and not written, because the copy below needs to
    // know the sample size and whether there is a chroma plane.
    bool known = true;
    switch (view.format) {
        case DIZ_FMT_NV21: f.format = PixelFormat::NV21; break;
        case DIZ_FMT_YCBCR_420_888: f.format = PixelFormat::NV12; break;
        case DIZ_FMT_P010:
        case DIZ_FMT_P010_QC: f.format = PixelFormat::P010; break;
        case DIZ_FMT_RAW16: f.format = PixelFormat::RAW16; break;
        default: known = false; break;
    }
    if (!known) {
        camDizBufferUnlock(buffer, -1);
        *error = base + ": format " + std::to_string(view.format) + " cannot be written";
        return nullptr;
    }
    f.width = int(view.width);
    f.height = int(view.height);
    // The stride is in bytes and holds no padding, so the file is tightly packed even when the
    // buffer's rows are wider.
    f.stride = f.width * bytesPerSample(f.format);
    const bool chroma = f.format != PixelFormat::RAW16;
    // RAW16 has a single plane. The others add half as many rows of interleaved chroma, each as
    // long as a luma row: at one byte a sample, 1920 x 1080 takes 1920 * (1080 + 540) = 3110400
    // bytes.
    const size_t rows = size_t(f.height) + (chroma ? size_t(f.height / 2) : 0);
    f.data.assign(size_t(f.stride) * rows, 0);
    // Copied row by row because source and target strides may differ; one large memcpy would carry
    // the padding along and shift the rows.
    for (int y = 0; y < f.height; ++y) {
        std::memcpy(&f.data[size_t(y) * f.stride], static_cast<uint8_t*>(view.planes[0].data) + size_t(y) * view.planes[0].rowStride,
                    size_t(f.stride));
    }
    for (int y = 0; chroma && y < f.height / 2; ++y) {
        std::memcpy(&f.data[f.chromaOffset() + size_t(y) * f.stride],
                    static_cast<uint8_t*>(view.planes[1].data) + size_t(y) * view.planes[1].rowStride, size_t(f.stride));
    }
    // The pixels are now in f, so the buffer is given back before the slow file work.
    camDizBufferUnlock(buffer, -1);
    const std::string raw = base + "." + formatExtension(f.format), jpeg = base + ".jpg";
    FILE* fp = std::fopen((outDir + "/" + raw).c_str(), "wb");
    // A short write counts as a failure just as a file that cannot be opened does.
    const bool ok = fp != nullptr && std::fwrite(f.data.data(), 1, f.data.size(), fp) == f.data.size();
    if (fp != nullptr) std::fclose(fp);
    if (!ok) {
        *error = "cannot write " + raw;
        return nullptr;
    }
    // A failure here returns null although the raw file has already been written and stays in
    // outDir.
    if (!writeJpeg(f, outDir + "/" + jpeg, 90, error)) return nullptr;
    json_object* o = json_object_new_object();
    json_object_object_add(o, "raw", json_object_new_string(raw.c_str()));
    json_object_object_add(o, "jpeg", json_object_new_string(jpeg.c_str()));
    json_object_object_add(o, "format", json_object_new_string(formatName(f.format)));
    json_object_object_add(o, "width", json_object_new_int(f.width));
    json_object_object_add(o, "height", json_object_new_int(f.height));
    return o;
}

json_object* writeFirstSlotResult(const android::AlgoProcessData* r, const std::string& outDir, std::string* error) {
    // An empty slot needs no test here: writeHostBufferImage reports a null buffer through *error.
    return writeHostBufferImage(r->dizInputBuff[0].imageBuffer, "result_00", outDir, error);
}

}  // namespace sim
