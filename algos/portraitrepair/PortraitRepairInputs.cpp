// Portrait repair: the library's image record, the request's ISO and the face record from the
// HAL, platform or Android face sources, mapped into the image through the request's zoom.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonValue.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZSaturate.h"
#include "hybridraw/HybridRawMeta.h"
#include "portraitrepair/PortraitRepair.h"
#include "dizcommon/DIZFaceCount.h"

namespace android {

namespace portraitrepair {

camera_metadata* requestMeta(AlgoProcessData* data) {
    if (data == nullptr || data->metaIndex < 0 || data->metaIndex >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[data->metaIndex];
}

}  // namespace portraitrepair

namespace {

using dizcommon::saturatedInt32;

constexpr int kFaceBlockBytes = 12072;
constexpr int kAndroidFaces = 5;
constexpr size_t kZoomHeader = 12;
constexpr size_t kZoomInput = 136;

using Tag = hybridraw::TagValue;
using hybridraw::standardTag;
using hybridraw::vendorTag;

// The face block copied whole (a shorter tag zero-filled); the count held to the record's ten.
struct FaceBlock {
    PlatformFaceROIInfo info;
    int count;
};
void copyBlock(const Tag& t, FaceBlock& out) {
    std::memset(&out.info, 0, sizeof(out.info));
    std::memcpy(&out.info, t.data, std::min<size_t>(t.bytes, kFaceBlockBytes));
    out.count = dizcommon::heldFaceCount(out.info.faceNum, PortraitRepairFaceInfo::kMaxFaces);
}

int orientationOf(float angle) { return convertToPROrientation(saturatedInt32(angle)); }

// A difference the mapping takes as unsigned: negative ones count as 0.
double nonNegative(double v) { return v < 0 ? 0.0 : v; }

struct ZoomInput {
    int32_t cameraId, masterCameraId;
    int32_t pipeline[4];  // left, top, width, height
    int32_t fov[4];       // IFE field of view
};
std::vector<ZoomInput> zoomInputs(const Tag& z) {
    std::vector<ZoomInput> out;
    if (!z || z.bytes < kZoomHeader) return out;
    const size_t held = (z.bytes - kZoomHeader) / kZoomInput;
    const size_t n = std::min<size_t>(z.atByte<uint8_t>(4), held);
    for (size_t i = 0; i < n; ++i) {
        const size_t b = kZoomInput * i;
        ZoomInput in{};
        in.cameraId = z.atByte<int32_t>(12 + b);
        in.masterCameraId = z.atByte<int32_t>(20 + b);
        for (int k = 0; k < 4; ++k) {
            in.pipeline[k] = z.atByte<int32_t>(40 + b + 4 * k);
            in.fov[k] = z.atByte<int32_t>(56 + b + 4 * k);
        }
        out.push_back(in);
    }
    return out;
}

float gainOf(AlgoProcessData* data, camera_metadata* meta, const char* vendor, int standard, const char* missing) {
    const Tag v = vendorTag(data, meta, vendor);
    if (v.bytes >= sizeof(float)) {
        const float g = v.atByte<float>(0);
        DIZ_LOGD(ALGO_PORTRAITREPAIR, "%s: %f", vendor, double(g));
        return g;
    }
    const Tag s = standardTag(meta, standard);
    if (s.bytes >= sizeof(int32_t)) {
        const float g = float(s.atByte<int32_t>(0) / 100.0);
        DIZ_LOGD(ALGO_PORTRAITREPAIR, "tag %d: %f", standard, double(g));
        return g;
    }
    DIZ_LOGE(ALGO_PORTRAITREPAIR, "%s", missing);
    return 0.0f;
}

bool jsonFlag(const char* key) {
    const void* v = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &v, &count, "");
    if (v == nullptr || count == 0) {
        DIZ_LOGW(ALGO_PREVIEWDECISION, "get %s fail, use false", key);
        return false;
    }
    const bool flag = *static_cast<const uint8_t*>(v) != 0;
    DIZ_LOGI(ALGO_PREVIEWDECISION, "%s: %d", key, int(flag));
    return flag;
}

void logFace(int i, int w, int h, const PortraitRepairFaceInfo& f) {
    const _stm_rect& r = f.rects[i];
    DIZ_LOGI(ALGO_PICBEST,
             "[face %d], dimension w-h: %dx%d, num: %d, orient: %d, left: %d, top: %d, right: %d, bottom: %d", i, w,
             h, f.faceNum, f.faceOrient, r.left, r.top, r.right, r.bottom);
}

// right and bottom: the far edge when inside the image, else the last column or row.
int32_t farEdge(double edge, int32_t size) {
    const int32_t e = saturatedInt32(edge);
    return e < size ? e : size - 1;
}

}  // namespace

int convertToPROrientation(int angle) {
    DIZ_LOGD(ALGO_PORTRAITREPAIR, "inputAngle: %d", angle);
    int quadrant = 0;
    if (angle >= 46 && angle <= 135)
        quadrant = 90;
    else if (angle >= 136 && angle <= 225)
        quadrant = 180;
    else if (angle >= 226 && angle <= 315)
        quadrant = 270;
    return (360 - quadrant) % 360;
}

void prepareImage(DizBufferPlanes& planes, _yuv_image* image) {
    if (image == nullptr) return;
    if (planes.format != 35 && planes.format != 17) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "not supprot format %d", int(planes.format));
        return;
    }
    image->width = int32_t(planes.width);
    image->height = int32_t(planes.height);
    image->format = planes.format == 35 ? 0 : 1;
    image->stride = int32_t(planes.planes[0].rowStride);
    image->strideUV = image->stride;
    image->luma = static_cast<uint8_t*>(planes.planes[0].data);
    image->chroma = static_cast<uint8_t*>(planes.planes[1].data);
    DIZ_LOGD(ALGO_PORTRAITREPAIR, "format %d, %dx%d stride %d, y %p, uv %p", image->format, image->width,
             image->height, image->stride, static_cast<void*>(image->luma), static_cast<void*>(image->chroma));
}

_stm_rect convertToRealFaceRect(AlgoProcessData* data, _stm_rect& rect, _yuv_image* image, int zoom,
                                int satMasterPipeline) {
    if (data == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "input Ptr nullptr");
        return _stm_rect{0, 0, 0, 0};
    }
    const float gate = DIZJsonParser::getJsonValue<float>("com.tavro.diz.sat.telelen.zoom.gate", 1.99f);
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "current telelen.zoom.gate = %f", double(gate));
    camera_metadata* meta = portraitrepair::requestMeta(data);
    double cx = 0, cy = 0, cw = 0, ch = 0, fw = 0, fh = 0;
    for (const ZoomInput& in : zoomInputs(vendorTag(data, meta, "com.tavro.diz.optical.zoom.param"))) {
        if (in.cameraId != in.masterCameraId) continue;
        cx = in.pipeline[0], cy = in.pipeline[1], cw = in.pipeline[2], ch = in.pipeline[3];
        fw = in.fov[2], fh = in.fov[3];
        break;
    }
    const double W = image->width, H = image->height;
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "fovRect<%d:%d> inputSize<%d:%d>", int(fw), int(fh), image->width, image->height);
    if (data->capMode == 2) {
        if (!(gate < float(zoom))) return rect;
        const Tag s = vendorTag(data, meta, "com.mediatek.control.capture.scalerCropRegion");
        if (s.bytes < 16) {
            DIZ_LOGE(ALGO_PORTRAITREPAIR, "get metadata scalerCropRegion: fail");
            return _stm_rect{0, 0, 0, 0};
        }
        const double sx = s.atByte<int32_t>(0), sy = s.atByte<int32_t>(4);
        const double sw = s.atByte<int32_t>(8), sh = s.atByte<int32_t>(12);
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "scalerCropRegion: %d %d %d %d", int(sx), int(sy), int(sw), int(sh));
        if (sw <= 0 || sh <= 0) return _stm_rect{0, 0, 0, 0};
        _stm_rect out{};
        out.left = saturatedInt32(nonNegative(rect.left - sx) / sw * W);
        out.top = saturatedInt32(nonNegative(rect.top - sy) / sh * H);
        out.right = saturatedInt32(nonNegative(double(rect.right) - rect.left) / sw * W + out.left);
        out.bottom = saturatedInt32(nonNegative(double(rect.bottom) - rect.top) / sh * H + out.top);
        return out;
    }
    const int32_t ox = saturatedInt32(nonNegative(fw - W) / 2), oy = saturatedInt32(nonNegative(fh - H) / 2);
    if (satMasterPipeline == 0)
        return _stm_rect{saturatedInt32(double(rect.left) - ox), saturatedInt32(double(rect.top) - oy),
                         saturatedInt32(double(rect.right) - ox), saturatedInt32(double(rect.bottom) - oy)};
    auto edge = [](double e, double c, double span, double fov, double off, double size) {
        if (e <= c) return 0;
        if (e >= c + span) return saturatedInt32(size);
        return saturatedInt32((e - c) / span * fov - off);
    };
    return _stm_rect{edge(rect.left, cx, cw, fw, ox, W), edge(rect.top, cy, ch, fh, oy, H),
                     edge(rect.right, cx, cw, fw, ox, W), edge(rect.bottom, cy, ch, fh, oy, H)};
}

void prepareProcessParams(AlgoProcessData* data, _yuv_image* image, PortraitRepairFaceInfo& faces, float& iso) {
    camera_metadata* meta = portraitrepair::requestMeta(data);
    if (meta == nullptr || image == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "metaAddr is NULL");
        return;
    }
    const float sensorGain = gainOf(data, meta, "com.tavro.rawhdr.sensor.gain", ANDROID_SENSOR_SENSITIVITY,
                                    "prepareInputInfo  ANDROID_SENSOR_SENSITIVITY null");
    const float ispGain = gainOf(data, meta, "com.tavro.rawhdr.isp.digital.gain",
                                 ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST,
                                 "prepareInputInfo ISP digital gain is null, use default value");
    iso = sensorGain * ispGain * 100.0f;
    portraitrepair::refreshTuning(data, meta, iso);
    const bool usePreview = jsonFlag("com.tavro.portraitRepair.usePreviewFaceEnable");
    const bool useAndroidPreview = jsonFlag("com.tavro.portraitRepair.useAndroidPreviewFaceEnable");
    const int32_t W = image->width, H = image->height;
    static FaceBlock block;

    // HAL faces, in pixels of the capture.
    const Tag hal = usePreview ? Tag{} : vendorTag(data, meta, "com.tavro.diz.capture.HalInputFaceROI");
    if (hal) {
        copyBlock(hal, block);
        faces.faceNum = block.count;
        const auto& first = block.info.captureFaces[0];
        DIZ_LOGI(ALGO_PICBEST, "get tag, left: %d, top: %d, width: %d, height: %d", int32_t(first.left),
                 int32_t(first.top), int32_t(first.width), int32_t(first.height));
        for (int i = 0; i < block.count; ++i) {
            const auto& f = block.info.captureFaces[i];
            const double x = int32_t(f.left), y = int32_t(f.top), w = int32_t(f.width), h = int32_t(f.height);
            faces.faceOrient = orientationOf(block.info.roll[i]);
            faces.rects[i] = _stm_rect{saturatedInt32(std::max(x, 0.0)), saturatedInt32(std::max(y, 0.0)),
                                       farEdge(x + w, W), farEdge(y + h, H)};
            logFace(i, W, H, faces);
        }
        return;
    }
    DIZ_LOGE(ALGO_PORTRAITREPAIR, "get new face tag com.tavro.diz.capture.HalInputFaceROI fail");

    // Zoom context.
    const bool mtk = getPlatform() == 2;
    const Tag satTag = vendorTag(data, meta, "com.tavro.diz.sat.snapshot.master.pipeline");
    const int32_t sat = satTag.atByte<int32_t>(0);
    if (satTag.bytes < 4) DIZ_LOGE(ALGO_PORTRAITREPAIR, "get com.tavro.diz.sat.snapshot.master.pipeline fail");
    double cropX = 0, cropY = 0;
    if (mtk) {
        for (const ZoomInput& in : zoomInputs(vendorTag(data, meta, "com.tavro.diz.optical.zoom.param"))) {
            DIZ_LOGI(ALGO_HYBRIDRAW, "cameraId: %d, masterCameraId: %d, pipelineCropRegion(%d %d %d %d)", in.cameraId,
                     in.masterCameraId, in.pipeline[0], in.pipeline[1], in.pipeline[2], in.pipeline[3]);
            cropX = in.pipeline[0];
            cropY = in.pipeline[1];
        }
    }
    float basic = 2.0f;
    {
        const void* v = nullptr;
        size_t n = 0;
        DIZJsonParser::getJsonMetadata("com.tavro.zoom.insensorzoombasicratio", &v, &n, "");
        if (v != nullptr && n > 0)
            std::memcpy(&basic, v, sizeof(basic));
        else
            DIZ_LOGW(ALGO_PORTRAITREPAIR, "current insensorzoombasicratio = %f", double(basic));
    }
    DIZParamsHolder* holder = data->pParamsHolder;
    const double z = holder != nullptr ? holder->get<double>("zoom_ratio", 1.0) : 1.0;
    const int feature = holder != nullptr ? holder->get<int>("capture_feature_type", 0) : 0;
    const double t = basic != 0.0f ? z / basic : 0.0;
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "visual zoomRatio: %f, realTeleRatio = %f, isMTKPlatform = %d", z, t, int(mtk));
    const int32_t coordinateType =
        DIZJsonParser::getJsonValue<int32_t>("com.tavro.diz.sat.portrait.repair.facecoordinatetype", 0);

    // Platform faces.
    const Tag platform = vendorTag(data, meta, "com.tavro.PlatformFaceROIInfoDIZ");
    if (!platform) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "get face from meta data fail");
    } else {
        copyBlock(platform, block);
        faces.faceNum = block.count;
        const int32_t w0 = block.info.fdDimensionW, h0 = block.info.fdDimensionH;
        const double s = (w0 == 0 || h0 == 0) ? 1.0 : std::max(double(W) / w0, double(H) / h0);
        for (int i = 0; i < block.count; ++i) {
            faces.faceOrient = orientationOf(block.info.roll[i]);
            if (!usePreview) continue;
            const auto& f = block.info.faces[i];
            const double x = f.left * s, y = f.top * s, w = f.width * s, h = f.height * s;
            faces.rects[i] = _stm_rect{std::max(saturatedInt32(x), 0), std::max(saturatedInt32(y), 0),
                                       farEdge(x + w, W), farEdge(y + h, H)};
            logFace(i, W, H, faces);
        }
    }

    // Android rectangles, mapped through the zoom.
    const Tag rects = standardTag(meta, ANDROID_STATISTICS_FACE_RECTANGLES);
    if (!rects) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "ANDROID_STATISTICS_FACE_RECTANGLES is null");
        return;
    }
    if (usePreview && !useAndroidPreview) return;
    // Only the rectangles the statistic holds.
    const int held = int(std::min<size_t>(rects.bytes / 16, kAndroidFaces));
    const int n = std::min({faces.faceNum, kAndroidFaces, held});
    if (n <= 0) return;
    const bool tele = (feature == 49 || feature == 52 || feature == 56 || feature == 64) && z >= 5.4 && mtk;
    for (int i = 0; i < n; ++i) {
        const double xmin = rects.atByte<int32_t>(16 * i), ymin = rects.atByte<int32_t>(16 * i + 4);
        const double xmax = rects.atByte<int32_t>(16 * i + 8), ymax = rects.atByte<int32_t>(16 * i + 12);
        const double w = xmax - xmin, h = ymax - ymin;
        _stm_rect r{};
        if (tele) {
            DIZ_LOGI(ALGO_PORTRAITREPAIR, "teleIzoom captureFeatureType: %d", feature);
            r.left = saturatedInt32((xmin - W * (1 - 1 / t) / 2) * t);
            r.top = saturatedInt32((ymin - H * (1 - 1 / t) / 2) * t);
            r.right = saturatedInt32(w * t + r.left);
            r.bottom = saturatedInt32(h * t + r.top);
        } else if (mtk && data->logicCameraId == 4 && sat == 1) {
            DIZ_LOGI(ALGO_PORTRAITREPAIR, "sat main camera");
            r.left = xmin - cropX >= 0 ? saturatedInt32((xmin - cropX) * z) : 0;
            r.top = ymin - cropY >= 0 ? saturatedInt32((ymin - cropY) * z) : 0;
            r.right = saturatedInt32(nonNegative(xmax - cropX) * z);
            r.bottom = saturatedInt32(nonNegative(ymax - cropY) * z);
        } else if (coordinateType == 1) {
            _stm_rect in{saturatedInt32(xmin), saturatedInt32(ymin), saturatedInt32(xmax), saturatedInt32(ymax)};
            r = convertToRealFaceRect(data, in, image, saturatedInt32(z), sat);
        } else {
            r.left = saturatedInt32((xmin - W * (1 - 1 / z) / 2) * z);
            r.top = saturatedInt32((ymin - H * (1 - 1 / z) / 2) * z);
            r.right = saturatedInt32(w * z + r.left);
            r.bottom = saturatedInt32(h * z + r.top);
        }
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        faces.rects[i] = r;
        DIZ_LOGI(ALGO_PORTRAITREPAIR, "after convert get [face %d], num: %d, left: %d, top: %d, right: %d, bottom: %d",
                 i, faces.faceNum, r.left, r.top, r.right, r.bottom);
    }
}

}  // namespace android
