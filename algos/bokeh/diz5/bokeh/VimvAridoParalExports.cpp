/*
 * Converts the face rectangles of the capture metadata to frame coordinates, and passes tag and
 * calibration-path lookups on to the shared bokeh helpers. The faces are first scaled from the
 * detection size to the frame, then optionally shrunk to the tele down-size, then optionally
 * mapped through the scaler crop. Each step rewrites the image's face block in place and reads
 * what the step before left there, so their order matters. A FaceFillRule carries the differences
 * between callers, and nothing is kept between calls.
 */
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"

#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/bokeh/VimvAridoParalRecordLog.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v1/bokeh/VimvAridoMetaV1.h"

namespace android {
namespace paral {

namespace {

constexpr int32_t kDownScaleMode = 0x8010;
constexpr const char* kCoordinateKey = "com.tavro.diz.sat.portrait.repair.facecoordinatetype";
constexpr const char* kScalerCropTag = "com.mediatek.control.capture.scalerCropRegion";

// value * num / den in the rule's precision, truncated toward zero.
int32_t ratio(const FaceFillRule& rule, double value, double num, double den) {
    // Both branches form the quotient first and then multiply, so the result is not cut to an
    // integer halfway: 100 * 4000 / 3000 gives 133. The precisions can differ by one where the
    // product lies next to a whole number.
    if (rule.singlePrecision) {
        const float r = static_cast<float>(num) / static_cast<float>(den);
        return bokehTruncInt(static_cast<double>(static_cast<float>(value) * r));
    }
    return bokehTruncInt(num / den * value);
}

// Faces of the metadata scaled to the frame; the count written.
int scaleFaces(const BokehMetaData& meta, const APSRECT& frame, image_metadata_t& out, const FaceFillRule& rule) {
    const ::PlatformFaceROIInfo& f = meta.faceRoi;
    // A face frame without a size gives no faces (the scale would divide by zero).
    const bool sized = f.fdDimensionW > 0 && f.fdDimensionH > 0;
    // The cap keeps the writes inside the face arrays. A count of 0 also ends up in face_num, so
    // faces from an earlier frame do not linger.
    const int count = sized ? static_cast<int>(std::min<uint32_t>(f.faceNum, kBokehMaxFaces)) : 0;
    for (int k = 0; k < count; ++k) {
        const ::PlatformFaceROIInfo::Face& r = f.faces[k];
        // Left and width scale with the frame width, top and height with its height. With a
        // 1000x750 detection size and a 4000x3000 frame, left 100 becomes 400 and top 75 becomes
        // 300.
        out.faces[k][0] = ratio(rule, r.left, frame.width, f.fdDimensionW);
        out.faces[k][1] = ratio(rule, r.top, frame.height, f.fdDimensionH);
        out.faces[k][2] = ratio(rule, r.width, frame.width, f.fdDimensionW);
        out.faces[k][3] = ratio(rule, r.height, frame.height, f.fdDimensionH);
        out.faceAngles[k] = meta.orientation;
    }
    out.face_num = count;
    return count;
}

// The product is formed in 64 bits so that it cannot overflow, and the quotient is held to the
// 32-bit range. The divisor must not be 0, which the caller ensures by testing the image size.
int32_t scaled(int32_t v, int32_t num, int32_t den) {
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(v) * num / den, INT32_MIN, INT32_MAX));
}

// The faces from the capture's scaler crop to the frame; false without a usable crop.
bool fromScalerCrop(AlgoProcessData* r, const APSRECT& frame, image_metadata_t& out, const FaceFillRule& rule) {
    size_t n = 0;
    const int metaFrame = rule.cropFrame >= 0 ? rule.cropFrame : bokehMetaFrameParal(r);
    const auto* crop = static_cast<const int32_t*>(bokehGetFrameMetaParal(r, metaFrame, kScalerCropTag, &n));
    // All four entries are needed: left, top, width and height. On a false return the faces keep
    // the values of the earlier steps.
    if (crop == nullptr || n < 4) {
        DIZ_LOGE(ALGO_BOKEH, "get metadata scalerCropRegion: fail");
        return false;
    }
    DIZ_LOGI(ALGO_BOKEH, "get metadata scalerCropRegion: <%d, %d, %d, %d>", crop[0], crop[1], crop[2], crop[3]);
    if (crop[2] <= 0 || crop[3] <= 0) {
        DIZ_LOGE(ALGO_BOKEH, "scalerCropRegion %dx%d: faces not converted", crop[2], crop[3]);
        return false;
    }
    // (v - origin) / crop size * frame size, in the rule's precision.
    auto convert = [&rule](double v, double origin, double size, double to) {
        if (rule.singlePrecision) {
            const float q = (static_cast<float>(v) - static_cast<float>(origin)) / static_cast<float>(size);
            return bokehTruncInt(static_cast<double>(q * static_cast<float>(to)));
        }
        return bokehTruncInt((v - origin) / size * to);
    };
    for (int k = 0; k < out.face_num; ++k) {
        int32_t* f = out.faces[k];
        DIZ_LOGI(ALGO_BOKEH, "Before convert %d %d %d %d", f[0], f[1], f[2], f[3]);
        // Positions subtract the crop's origin, sizes do not. With crop <500, 0, 2000, 1500> and a
        // 4000x3000 frame, the face (1000, 300, 200, 150) becomes (1000, 600, 400, 300). Nothing
        // is clamped: a left of 400 gives -200.
        f[0] = convert(f[0], crop[0], crop[2], frame.width);
        f[1] = convert(f[1], crop[1], crop[3], frame.height);
        f[2] = convert(f[2], 0, crop[2], frame.width);
        f[3] = convert(f[3], 0, crop[3], frame.height);
        DIZ_LOGI(ALGO_BOKEH, "AFter convert %d %d %d %d", f[0], f[1], f[2], f[3]);
    }
    return true;
}

}  // namespace

void* bokehGetMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags, const char* name) {
    return bokehGetMetaDataV1(meta, tags, name, nullptr);
}

void* bokehGetMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, uint64_t* count) {
    // A local size_t takes the count because the reader's type need not match uint64_t on every
    // platform; the caller may pass null for count.
    size_t n = 0;
    void* data = bokehGetMetaDataV1(meta, tags, name, &n);
    if (count != nullptr) *count = n;
    return data;
}

InputMetadataBokehDIZ* bokehGetInputMetaDataParal(camera_metadata* meta, DIZVendorTagMap* tags) {
    InputMetadataBokehDIZ* record = bokehFindInputMetaData(meta, tags);
    bokehDumpQInputMetadataParal(record);  // once, this generation's way
    return record;
}

void getDIZCalibdataPathParal(char* path) { getDIZCalibdataPath(path); }

void getCalibdataPathParal(char* path) { getCalibdataPath(path); }

// Uses double precision, the request's own metadata frame for the crop, and no log when the
// coordinate key is missing.
int bokehFillFaceInfoParal(BokehMetaData* meta, APSRECT* frame, image_data_t* image, bool allowDownScale,
                           int operationMode, AlgoProcessData* request) {
    return fillFaceInfo(meta, frame, image, allowDownScale, operationMode, request, {false, -1});
}

int fillFaceInfo(BokehMetaData* meta, APSRECT* frame, image_data_t* image, bool allowDownScale, int operationMode,
                 AlgoProcessData* request, const FaceFillRule& rule) {
    // Null arguments also return 0, so the result does not tell whether faces were written.
    if (meta == nullptr || frame == nullptr || image == nullptr) return 0;
    const int32_t dw = meta->teleDownsize[0], dh = meta->teleDownsize[1];
    const bool downScale = dw != 0 && dh != 0 && operationMode == kDownScaleMode;
    DIZ_LOGI(ALGO_BOKEH, "Bokeh isDownScale:%d", downScale);
    image_metadata_t& out = image->meta;
    const int count = scaleFaces(*meta, *frame, out, rule);
    // An image already narrower than the down-size is left alone, and the size tests protect the
    // divisions. With a down-size width of 2000 and an image width of 4000, a left of 400 becomes
    // 200.
    if (downScale && allowDownScale && dw <= image->width && image->width > 0 && image->height > 0) {
        for (int k = 0; k < count; ++k) {
            int32_t* f = out.faces[k];
            f[0] = scaled(f[0], dw, image->width);
            f[2] = scaled(f[2], dw, image->width);
            f[1] = scaled(f[1], dh, image->height);
            f[3] = scaled(f[3], dh, image->height);
        }
    }
    const void* type = nullptr;
    size_t n = 0;
    // The presence of the key triggers the crop mapping; its value is only logged. The mapping's
    // result is ignored because a failure leaves the faces as scaled above.
    if (DIZJsonParser::getJsonMetadata(kCoordinateKey, &type, &n, "") == 0 && type != nullptr && n > 0) {
        DIZ_LOGI(ALGO_PREVIEWDECISION, "current faceCoordinateType = %d", *static_cast<const int32_t*>(type));
        fromScalerCrop(request, *frame, out, rule);
    } else if (rule.logMissingCoordinateKey) {
        DIZ_LOGI(ALGO_BOKEH, "get %s failed", kCoordinateKey);
    }
    for (int k = 0; k < count; ++k)
        DIZ_LOGI(ALGO_BOKEH, "bokeh faceROI (left,top.width,heght): (%d,%d,%d,%d)", out.faces[k][0], out.faces[k][1],
                 out.faces[k][2], out.faces[k][3]);
    DIZ_LOGD(ALGO_BOKEH, "faceInfo.face_num=%d", out.face_num);
    for (int k = 0; k < out.face_num; ++k)
        DIZ_LOGD(ALGO_BOKEH, "face[%d] --> angle:%d, rect:[%d, %d, %d, %d]", k, out.faceAngles[k], out.faces[k][0],
                 out.faces[k][1], out.faces[k][2], out.faces[k][3]);
    return 0;
}

}  // namespace paral
}  // namespace android
