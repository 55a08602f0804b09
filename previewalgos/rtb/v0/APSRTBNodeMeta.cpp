// The generation-0 node's per-frame metadata: input metadata of both cameras, faces, focus,
// orientation, crop and zoom, exposure, blur level; the stream and camera image information
// handed to the library at init.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "DIZPreviewHost.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

namespace {

// The size check in readInputMetadata counts this tag's elements as bytes, so its count must equal
// sizeof(InputMetadataBokehDIZ) exactly.
constexpr const char* kInputMetaTag = "com.tavro.InputMetadataBokehDIZ";
constexpr const char* kPlatformInputMetaTag = "com.qti.chi.multicamerainputmetadata.InputMetadat";
// Byte offset, inside one CameraMetadataDIZ entry, of the first face record. This and the count
// offset below are read with raw copies, so both must move whenever the layout of that struct
// changes.
constexpr size_t kCameraFacesOffset = 11868;
constexpr size_t kCameraFaceCountOffset = 408;
// The operation_mode value at which getCameraImageInfo halves the sensor crop of both cameras.
constexpr int32_t kMetaMode2x = 0x8010;
// A slave buffer of this format makes getInputMetaData skip the slave's faces, exposure and focus.
constexpr uint32_t kFourccY8 = 0x20203859;

// A named tag of metadata with its element count, or null.
const void* tagOf(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count) {
    *count = 0;
    void* data = nullptr;
    // The count is cleared before this test, so a null metadata or tag map reports zero elements
    // and callers can log the count whatever happened.
    if (meta == nullptr || tags == nullptr || DIZMetadata::getMetadata(meta, tags, name, &data, count) != 0) return nullptr;
    return data;
}

// The call's own status is ignored. Both outputs are preset to null and zero, so callers must test
// the pointer and the count before they read the value.
const void* jsonForSensor(const char* key, const char* sensor, size_t* count) {
    const void* v = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &v, count, sensor);
    return v;
}

// Rounds a roll angle to a quarter turn. The lower edge is open and the upper one closed: 45 gives
// 0, 46 gives 90, 135 still gives 90 and 316 gives 0 again. Negative angles and NaN fail every
// comparison and give 0.
int faceAngleBucket(float angle) {
    if (angle > 45.0f && angle <= 135.0f) return 90;
    if (angle > 135.0f && angle <= 225.0f) return 180;
    if (angle > 225.0f && angle <= 315.0f) return 270;
    return 0;
}

// Face j's rectangle of a camera's entry of the input metadata.
void cameraFace(const CameraMetadataDIZ& entry, int j, int32_t out[4]) {
    // Records are 24 bytes apart and the first four integers are taken, so face 2 starts at 11868
    // + 48 = 11916. Nothing checks j here; the caller limits it. The copy avoids any demand on
    // alignment.
    std::memcpy(out, reinterpret_cast<const uint8_t*>(&entry) + kCameraFacesOffset + 24 * size_t(j), 4 * sizeof(int32_t));
}

// Returns the stored number as it is, which may be negative or larger than the library's face
// limit. slaveFacesOf applies the upper limit before looping.
int32_t cameraFaceCount(const CameraMetadataDIZ& entry) {
    int32_t n = 0;
    std::memcpy(&n, reinterpret_cast<const uint8_t*>(&entry) + kCameraFaceCountOffset, sizeof(n));
    return n;
}

// Writes two neighbouring integers. Callers pass the address of a width field, so the matching
// height must be the very next int32_t in the struct; reordering those fields would send heights
// to the wrong place.
void setPair(int32_t* dst, int32_t w, int32_t h) {
    dst[0] = w;
    dst[1] = h;
}

}  // namespace

// Gives code outside this unit access to tagOf, which has internal linkage.
const void* rtbTag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* count) {
    return tagOf(meta, tags, name, count);
}

// Converting a NaN or out-of-range float to an integer is undefined in C++, so both cases are
// handled first. The clamp runs in double because float cannot hold 2147483647 exactly. Examples:
// 3e9 becomes 2147483647, -2.7 becomes -2 and NaN becomes 0.
int32_t rtbToInt(float v) {
    if (!(v == v)) return 0;
    return int32_t(std::clamp(double(v), -2147483648.0, 2147483647.0));
}

// Limits the upper side, so that loops over the result stay inside arrays of kRtbMaxFaces.
int32_t rtbFaceCount(const ::PlatformFaceROIInfo& faces) {
    return std::min(int32_t(faces.faceNum), int32_t(rtb::kRtbMaxFaces));
}

// Fills m_streamInfo with row 0 for the master, row 1 for the slave and row 2 for the output, then
// copies each row into the caller's records. Row 0 is needed again per frame, when
// getInputMetaData scales focus rectangles to the stream size.
int APSRTBNode::getCameraStreamInfo(AlgoPreviewProcessData* frame, rtb::image_data_t* master, rtb::image_data_t* slave,
                                    rtb::image_data_t* output) {
    std::memset(m_streamInfo, 0, sizeof(m_streamInfo));
    rtb::rtb_stream_info_t& m = m_streamInfo[0];
    rtb::rtb_stream_info_t& s = m_streamInfo[1];
    m.width = frame->streamGeometry[0];
    m.height = frame->streamGeometry[1];
    getPreviewStrideAndScanline(m.width, m.height, &m.stride, &m.scanline);
    // Without its own parameters the slave takes the master's width and height, so master geometry
    // has to be read first.
    s.width = param<int>(frame, "slave_preview_size_width", m.width);
    s.height = param<int>(frame, "slave_preivew_size_height", m.height);
    getPreviewStrideAndScanline(s.width, s.height, &s.stride, &s.scanline);
    // The output shares the master's geometry. The copy comes after the stride and scanline are
    // computed, otherwise it would carry zeros for them.
    m_streamInfo[2] = m;
    DIZ_LOGI(ALGO_RTB, "rtb master size:[%d.%d,%d,%d], slave size:[%d.%d,%d,%d]", m.width, m.height, m.stride,
             m.scanline, s.width, s.height, s.stride, s.scanline);
    rtb::image_data_t* records[3] = {master, slave, output};
    for (int i = 0; i < 3; ++i) {
        // A caller may pass null for a record it does not need; the row in m_streamInfo is filled
        // all the same.
        if (records[i] == nullptr) continue;
        records[i]->format = 1;
        records[i]->width = m_streamInfo[i].width;
        records[i]->height = m_streamInfo[i].height;
        records[i]->stride = m_streamInfo[i].stride;
        records[i]->scanline = m_streamInfo[i].scanline;
        // Only the geometry is set here. The plane pointers are cleared, so buffers must be
        // attached before the record is used for pixels.
        records[i]->pY = records[i]->plane2 = records[i]->pV = nullptr;
    }
    return 0;
}

// Builds the size chain of both cameras in layers, where a later layer replaces an earlier one:
// parameter table, packet header, halved crop for the 2x mode, the override table, and last the
// configured slave crop. Changing the order changes which source wins.
int APSRTBNode::getCameraImageInfo(AlgoPreviewProcessData* frame) {
    const int32_t* P = g_rtbParams;
    const int32_t* O = g_rtbImageOverride;
    const bool on = O[0] == 1;
    rtb::rtb_camera_image_t& m = m_params.cameraImageInfo[0];
    rtb::rtb_camera_image_t& s = m_params.cameraImageInfo[1];
    std::memset(&m, 0, sizeof(m));
    std::memset(&s, 0, sizeof(s));
    // The default differs from kMetaMode2x, so a frame without this parameter keeps the full crop.
    const int32_t mode = param<int>(frame, "operation_mode", 0x8011);
    int32_t mw = P[16], mh = P[17], sw = P[18], sh = P[19];
    // A valid packet header replaces all four table sizes together; sizes from the two sources are
    // not mixed.
    if (m_packetHeaderValid != 0) {
        mw = m_packetHeader.masterPictureSize.width;
        mh = m_packetHeader.masterPictureSize.height;
        sw = m_packetHeader.slavePictureSize.width;
        sh = m_packetHeader.slavePictureSize.height;
    }
    setPair(&m.calibOutWidth, mw, mh);
    setPair(&m.sensorOutWidth, mw, mh);
    setPair(&m.sensorCropWidth, mw, mh);
    setPair(&s.calibOutWidth, sw, sh);
    setPair(&s.sensorOutWidth, sw, sh);
    setPair(&s.sensorCropWidth, sw, sh);
    // Halving needs a valid header, a zero in P[20] and the 2x mode. A 4000x3000 master then gets
    // a 2000x1500 crop, while its calibration and sensor output sizes stay full. The division
    // drops an odd remainder.
    if (m_packetHeaderValid != 0 && P[20] == 0 && mode == kMetaMode2x) {
        setPair(&m.sensorCropWidth, mw / 2, mh / 2);
        const void* v = nullptr;
        size_t count = 0;
        // A non-zero first byte under this key keeps the slave at full crop while the master is
        // still halved. A missing key means the slave is halved too.
        DIZJsonParser::getJsonMetadata("com.tavro.diz.params.rtb.use.full.slavesize", &v, &count, "");
        if (v != nullptr && count > 0 && *static_cast<const uint8_t*>(v) != 0) {
            DIZ_LOGI(ALGO_RTB, "slave uses full crop size");
        } else {
            setPair(&s.sensorCropWidth, sw / 2, sh / 2);
        }
    }
    // Both cameras start from the same ISP output size. The override below can change the slave's,
    // but not the master's.
    setPair(&m.ispOutWidth, P[10], P[11]);
    setPair(&s.ispOutWidth, P[10], P[11]);
    // Runs after the halving, so override crops are taken literally and are not divided. The
    // calibration sizes are left alone.
    if (on) {
        setPair(&m.sensorOutWidth, O[1], O[2]);
        setPair(&m.sensorCropWidth, O[3], O[4]);
        setPair(&s.sensorOutWidth, O[5], O[6]);
        setPair(&s.sensorCropWidth, O[7], O[8]);
        setPair(&s.ispOutWidth, O[9], O[10]);
    }
    setPair(m.tail, P[12], P[13]);
    setPair(s.tail, P[14], P[15]);
    const void* v = nullptr;
    size_t count = 0;
    // Applied last, so with this key set the slave crop comes from P[18] and P[19] even when the
    // header, the halving or the override chose another size.
    DIZJsonParser::getJsonMetadata("com.tavro.diz.params.rtb.config.crop.slavesize", &v, &count, "");
    if (v != nullptr && count > 0 && *static_cast<const uint8_t*>(v) != 0) {
        setPair(&s.sensorCropWidth, P[18], P[19]);
        DIZ_LOGI(ALGO_RTB, "sensorCropWidth = %d sensorCropWidth = %d", s.sensorCropWidth, s.sensorCropHeight);
    }
    return 0;
}

// Returns true if one of the two tags was copied into meta->inputMeta. On false that struct is
// untouched, and getInputMetaData then skips everything that depends on it.
bool APSRTBNode::readInputMetadata(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta) {
    size_t count = 0;
    bool haveInput = false;
    // Rows 1 and 2: a first tag of the wrong size does not try the platform's.
    if (const void* d = tagOf(m0, tags, kInputMetaTag, &count); d != nullptr) {
        if (count == sizeof(InputMetadataBokehDIZ)) {
            std::memcpy(&meta->inputMeta, d, sizeof(InputMetadataBokehDIZ));
            haveInput = true;
            bokehDumpQInputMetadata(&meta->inputMeta);
        } else {
            DIZ_LOGE(ALGO_RTB, "get meta data [InputMetadataBokeh] entryCount:%zu fail", count);
        }
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [InputMetadataBokeh] entryCount:%zu fail", count);
        // The pointer declared in the if condition is still in scope in its else branch, so it is
        // reused for the platform's tag. This branch runs when the first tag is absent.
        if ((d = tagOf(m0, tags, kPlatformInputMetaTag, &count)) != nullptr && count == sizeof(InputMetadataBokehDIZ)) {
            std::memcpy(&meta->inputMeta, d, sizeof(InputMetadataBokehDIZ));
            haveInput = true;
            bokehDumpQInputMetadata(&meta->inputMeta);
        } else {
            DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %d fail",
                     kPlatformInputMetaTag, count, int(sizeof(InputMetadataBokehDIZ)));
        }
    }
    return haveInput;
}

// The sensor name is read first because the JSON lookups below use it as their key. The resulting
// m_ispGain multiplies the sensitivity of both cameras later in getInputMetaData, so this must run
// before that.
void APSRTBNode::readSensorGain(camera_metadata* m0, DIZVendorTagMap* tags) {
    size_t count = 0;
    if (const void* d = tagOf(m0, tags, "com.tavro.SensorName", &count); d != nullptr && count > 0) {
        // The tag need not end in a zero byte. The length is bounded by the tag's count and by the
        // buffer size less one, which leaves room for the terminator written below.
        const size_t n = strnlen(static_cast<const char*>(d), std::min<size_t>(count, sizeof(m_sensorName) - 1));
        std::memcpy(m_sensorName, d, n);
        m_sensorName[n] = '\0';
    } else {
        // The previous name stays in m_sensorName, and the lookups below then use it.
        DIZ_LOGE(ALGO_RTB, "sensorName is null ");
    }
    if (const void* v = jsonForSensor("RTB_ISP_GAIN_ENABLE", m_sensorName, &count); v != nullptr && count > 0) {
        m_ispGainEnable = *static_cast<const int32_t*>(v);
    } else {
        DIZ_LOGI(ALGO_RTB, "sensor %s : ispGainEnable not config !!!", m_sensorName);
        m_ispGainEnable = 0;
    }
    // Without this key the global keeps its value, unlike the gain switch above, which falls back
    // to 0.
    if (const void* v = jsonForSensor("RTB_ABANDON_MAX_FRAME_NUMBER", m_sensorName, &count); v != nullptr && count > 0) {
        g_maxframenumber = *static_cast<const int32_t*>(v);
        DIZ_LOGD(ALGO_RTB, "g_maxframenumber is %d ", g_maxframenumber);
    }
    // Reset on each call, so a disabled switch or a missing boost tag gives a neutral factor and
    // not the gain of an earlier frame.
    m_ispGain = 1.0f;
    if (m_ispGainEnable != 0) {
        void* d = nullptr;
        if (m0 != nullptr && DIZMetadata::getMetadata(m0, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &d) == 0 && d != nullptr) {
            // The boost is given in hundredths: 100 means no change and 250 gives 2.5.
            m_ispGain = float(*static_cast<const int32_t*>(d)) / 100.0f;
            DIZ_LOGI(ALGO_RTB, "ISPgain is %f", m_ispGain);
        } else {
            DIZ_LOGE(ALGO_RTB, "getMetadata ISP digital gain is null");
        }
    }
}

// The tag is accepted only at the exact struct size. The errorLine flag changes nothing but the
// log level of a miss.
void APSRTBNode::readFaceTag(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta, bool errorLine) {
    size_t count = 0;
    if (const void* d = tagOf(m0, tags, "com.tavro.PlatformFaceROIInfoDIZ", &count);
        d != nullptr && count == sizeof(PlatformFaceROIInfo)) {
        std::memcpy(&meta->faceInfo, d, sizeof(PlatformFaceROIInfo));
    } else {
        if (errorLine)
            DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%zu fail", "com.tavro.PlatformFaceROIInfoDIZ", count);
        else
            DIZ_LOGI(ALGO_RTB, "get meta data [%s] entryCount:%zu fail", "com.tavro.PlatformFaceROIInfoDIZ", count);
        // Clearing the record sets the face number to zero, so faces of an earlier frame are not
        // scaled or handed on again.
        std::memset(&meta->faceInfo, 0, sizeof(meta->faceInfo));
    }
}

// The first source that applies wins. If the first tag exists with a count other than 6, the
// region stays as it was and no other source is tried. A null squareSize turns the centred square
// off.
void APSRTBNode::readFocusRoi(AlgoPreviewProcessData* frame, camera_metadata* m0, DIZVendorTagMap* tags,
                              BokehMetaData* meta, const int32_t* squareSize) {
    size_t count = 0;
    // Focus region: the maker's tag, a centred square for type-3 frames, else the platform's.
    if (const void* d = tagOf(m0, tags, "com.tavro.af.focus.roi", &count); d != nullptr) {
        if (count == 6) {
            std::memcpy(&meta->focusRoi, d, sizeof(QFocusRoiInfo));
            rtbDumpQFocusRoiInfo(&meta->focusRoi);
        }
    } else if (squareSize != nullptr && frame->reserved4 == 3) {
        // Widened to 64 bits so that adding 200 cannot overflow. The square has sides of 200: for
        // 4000x3000 it runs from (1900, 1400) to (2100, 1600).
        const int64_t W = squareSize[0], H = squareSize[1];
        meta->focusRoi.roiType = 0;
        meta->focusRoi.region.xmin = int32_t((W - 200) / 2);
        meta->focusRoi.region.ymin = int32_t((H - 200) / 2);
        meta->focusRoi.region.xmax = int32_t((W + 200) / 2);
        // Elements 2 to 5 hold the corners, hence the need for at least six elements.
        meta->focusRoi.region.ymax = int32_t((H + 200) / 2);
    } else if ((d = tagOf(m0, tags, "com.mediatek.3afeature.afroi", &count)) != nullptr && count >= 6) {
        const auto* v = static_cast<const int32_t*>(d);
        meta->focusRoi.roiType = 0;
        meta->focusRoi.region.xmin = v[2];
        meta->focusRoi.region.ymin = v[3];
        meta->focusRoi.region.xmax = v[4];
        meta->focusRoi.region.ymax = v[5];
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [com.tavro.af.focus.roi] fail");
    }
}

// When the tag is missing, meta->orientation keeps the value it had on entry, and the rotation is
// derived from that.
void APSRTBNode::readOrientation(camera_metadata* m0, DIZVendorTagMap* tags, BokehMetaData* meta) {
    size_t count = 0;
    if (const void* d = tagOf(m0, tags, "com.tavro.preview.orientation", &count); d != nullptr && count >= 1) {
        std::memcpy(&meta->orientation, d, sizeof(int32_t));
        DIZ_LOGD(ALGO_RTB, "get meta data [%s], orientation: %d", "com.tavro.preview.orientation", meta->orientation);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.preview.orientation");
    }
}

// Depends on m_masterIndex, so the role loop in getInputMetaData has to run first. If the master
// buffer cannot be described, the faces stay in the coordinates in which they arrived.
void APSRTBNode::scaleFaces(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    if (meta->faceInfo.faceNum != 0 && m_masterIndex < frame->inputImages.size()) {
        DizBufferDesc desc;
        if (camDizBufferDesc(frame->inputImages[m_masterIndex].imageBuffer, &desc) == 0) {
            // The host's record of the same 12072-byte layout.
            static_assert(sizeof(PlatformFaceROIInfo) == sizeof(meta->faceInfo), "one face record layout");
            // The record is too large to place lightly on the stack, so the working copy lives on
            // the heap. It is scaled there and copied back whole.
            auto faces = std::make_unique<PlatformFaceROIInfo>();
            std::memcpy(static_cast<void*>(faces.get()), &meta->faceInfo, sizeof(meta->faceInfo));
            scaleFaceData2PreviewSize(int(desc.width), int(desc.height), *faces);
            std::memcpy(&meta->faceInfo, faces.get(), sizeof(meta->faceInfo));
            rtbDumpPlatformFaceROIInfo(&meta->faceInfo);
        }
    }
}

void APSRTBNode::fillSlaveFaces(const CameraMetadataDIZ& se, rtb::image_data_t& s) {
    slaveFacesOf(se, s.face_num, s.faceROI);
}

// Reads the slave's faces from its input metadata entry and scales them. The rois array must have
// room for kRtbMaxFaces rows, because all of them are cleared whatever the count.
void APSRTBNode::slaveFacesOf(const CameraMetadataDIZ& se, int32_t& count, int32_t (*rois)[4]) {
    // Avoids a division by zero below. The replacement is stored in the member, so later readers
    // of the slave width see 1440 as well.
    if (m_streamInfo[1].width == 0) m_streamInfo[1].width = 1440;
    // A negative count is kept: the entry has no face.
    const int faces = std::min(cameraFaceCount(se), rtb::kRtbMaxFaces);
    count = faces;
    std::memset(rois, 0, sizeof(int32_t) * 4 * rtb::kRtbMaxFaces);
    // One ratio, taken from the widths, serves all four numbers. With a crop width of 4320 and a
    // stream width of 1440 it is 3, so a face at 100 moves to 300.
    const float r = float(se.ifeAppliedCrop.width) / float(m_streamInfo[1].width);
    for (int j = 0; j < faces; ++j) {
        int32_t face[4];
        cameraFace(se, j, face);
        for (int k = 0; k < 4; ++k) rois[j][k] = int32_t(uint32_t(int64_t(rtbToInt(float(face[k]) * r))));
        DIZ_LOGD(ALGO_RTB, " %s: faceId:%d, slave FaceROI = [%d, %d, %d, %d]", "fillSlaveFaceInfo", j, rois[j][0],
                 rois[j][1], rois[j][2], rois[j][3]);
    }
}

// Collects one frame's metadata into meta and m_params, then passes control to setRtbOISParams.
// Tags come from the first input image, which is why an empty list returns early. Later steps use
// results of earlier ones: gain before exposure, roles before face scaling, faces and focus region
// before the focus rectangle.
int APSRTBNode::getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_RTB, "E");
    if (frame == nullptr || meta == nullptr || frame->inputImages.empty()) return 0;
    camera_metadata* m0 = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    size_t count = 0;
    const bool haveInput = readInputMetadata(m0, tags, meta);
    if (const void* d = tagOf(m0, tags, "com.tavro.BracketMode", &count); d != nullptr && count >= 1) {
        std::memcpy(&m_bracketmode, d, sizeof(int32_t));
    } else {
        DIZ_LOGI(ALGO_RTB, "get meta data [%s] entryCount:%d fail", "com.tavro.BracketMode", int(count));
    }
    readSensorGain(m0, tags);
    // Stored in m_params before the blur step, since adjustBlurLevelDynamic is given that struct.
    if (const void* d = tagOf(m0, tags, "com.qti.chi.statsaec.AecLux", &count); d != nullptr && count > 0) {
        std::memcpy(&m_params.previewLuxIndex, d, sizeof(float));
        DIZ_LOGD(LOGIC, "previewLuxIndex: %f", m_params.previewLuxIndex);
    } else {
        DIZ_LOGI(LOGIC, "com.qti.chi.statsaec.AecLux is NULL");
    }
    readFaceTag(m0, tags, meta, false);
    readFocusRoi(frame, m0, tags, meta, m_pictureSize);
    readOrientation(m0, tags, meta);
    if (m_supportRTBDeviceRotation != 0) {
        m_params.master.rotation = meta->orientation;
        DIZ_LOGD(ALGO_RTB, "RTB Device oriention support RTB flip: %d", meta->orientation);
    } else {
        // Without rotation support, upright and upside down are swapped: 0 and 360 become 180, and
        // 180 becomes 0. Values such as 90 and 270 pass unchanged.
        const int o = meta->orientation;
        m_params.master.rotation = (o == 0 || o == 360) ? 180 : o == 180 ? 0 : o;
    }
    // Roles: 0 and 2 rear, 1 and 5 front.
    const uint32_t masterRole = frame->cameraId != 0 ? 1 : 0;
    const uint32_t slaveRole = frame->cameraId != 0 ? 5 : 2;
    // These defaults hold when a role is not found. Any image that is not the master counts as the
    // slave here, and the last one wins. With a single master image the slave index stays 1, past
    // the end, so users of it must check the list size.
    m_masterIndex = 0;
    m_slaveIndex = 1;
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        DIZ_LOGD(ALGO_RTB, "inputImages[%d].role: %d", int(i), frame->inputImages[i].role);
        if (uint32_t(frame->inputImages[i].role) == masterRole) {
            m_masterIndex = uint32_t(i);
        } else {
            m_slaveIndex = uint32_t(i);
        }
    }
    DIZ_LOGD(ALGO_RTB, "inputImages masterIndex: %d, slaveIndex: %d", m_masterIndex, m_slaveIndex);
    scaleFaces(frame, meta);
    // Without the input metadata, crop, exposure, focus and blur in m_params keep their earlier
    // values, but the motion samples are still sent.
    if (!haveInput) return setRtbOISParams(frame);
    const CameraMetadataDIZ* entries = meta->inputMeta.cameraMetadata;
    // Entry 0 is the master if its own camera id equals the master id it names; otherwise entry 1
    // is. This index concerns the metadata entries and is independent of m_masterIndex, which
    // counts input images.
    const int masterEntry = entries[0].cameraId == entries[0].masterCameraId ? 0 : 1;
    const CameraMetadataDIZ& me = entries[masterEntry];
    const CameraMetadataDIZ& se = entries[1 - masterEntry];
    DIZ_LOGD(ALGO_RTB, "InputMetadata masterIndex: %d, InputMetadata slaveIndex: %d", masterEntry, 1 - masterEntry);

    m_zoomChanged = 0;
    // Of the nine elements, 2 and 3 are the master crop size, 6 and 7 the slave's, and 8 the zoom.
    if (const void* d = tagOf(m0, tags, "com.tavro.bokeh.crop.size", &count); d != nullptr && count >= 9) {
        int32_t crop[9];
        std::memcpy(crop, d, sizeof(crop));
        float zoom = 0.0f;
        // The ninth integer carries the bits of a float, so they are copied and not converted as a
        // number.
        std::memcpy(&zoom, &crop[8], sizeof(zoom));
        // Zero, negative and NaN zooms fail this test and leave the last ratio in place.
        if (zoom > 0.0f) {
            m_zoomChanged = DIZUtils::compareFloat(float(param<double>(frame, "zoom_ratio", 1.0)), zoom) != 0;
            m_halZoomRatio = zoom;
            m_params.halZoomRatio = zoom;
        }
        rtb::rtb_camera_image_t& mi = m_params.cameraImageInfo[0];
        rtb::rtb_camera_image_t& si = m_params.cameraImageInfo[1];
        // All four sizes must be non-zero and at least one must differ from the stored ones, so
        // the library is not called again for an unchanged crop.
        if (crop[2] != 0 && crop[3] != 0 && crop[6] != 0 && crop[7] != 0 &&
            (crop[2] != mi.sensorCropWidth || crop[3] != mi.sensorCropHeight || crop[6] != si.sensorCropWidth ||
             crop[7] != si.sensorCropHeight)) {
            DIZ_LOGI(ALGO_RTB, "update Image cropInfo master: [%dx%d] -> [%dx%d], slave: [%dx%d] -> [%dx%d], halZoomRatio: %f",
                     mi.sensorCropWidth, mi.sensorCropHeight, crop[2], crop[3], si.sensorCropWidth, si.sensorCropHeight,
                     crop[6], crop[7], m_halZoomRatio);
            // Stored before the call below, because the library is given the address of this very
            // array.
            setPair(&mi.sensorCropWidth, crop[2], crop[3]);
            setPair(&si.sensorCropWidth, crop[6], crop[7]);
            if (m_funcRTBHandle != nullptr && m_algoHandle != nullptr) {
                const int rc = m_funcRTBHandle->rtbSetCameraImageInfo(m_algoHandle, &m_params.cameraImageInfo);
                if (rc != 0) DIZ_LOGE(ALGO_RTB, "update Image crop failed, rc = %d\n", rc);
            }
        }
    }

    // A second pass, since both role indexes and the scaled faces had to be settled first. Images
    // with neither role are passed over.
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        const uint32_t role = uint32_t(frame->inputImages[i].role);
        if (role == masterRole) {
            rtb::image_data_t& m = m_params.master;
            const int32_t W = m_pictureSize[0], H = m_pictureSize[1];
            const BokehRegion& fov = me.fovRectIFE;
            // Two independent cases double the AF size: zoom support with a ratio of 2.0 or more,
            // or a set m_izoomBlurTable while the binning key is 0, which is also its default.
            const bool doubled = (m_izoomSupport != 0 && param<double>(frame, "zoom_ratio", 1.0) >= 2.0) ||
                                 (m_izoomBlurTable != 0 && DIZJsonParser::getJsonValue<int>("com.tavro.diz.support.bokeh2x.binning", 0) == 0);
            // In 64 bits: tag values of any size never overflow.
            int64_t afW = 0, afH = 0;
            if (doubled) {
                afW = 2 * int64_t(fov.width != 0 ? fov.width : W);
                afH = 2 * int64_t(fov.height != 0 ? fov.height : H);
                DIZ_LOGD(ALGO_RTB, "IZoom case, modify afWidth and afHeight");
            } else {
                // Adding the margin on both sides recovers the full width around a centred region:
                // left 500 and width 3000 give 4000. The doubled case gets there from the size
                // alone, so 2000 gives 4000. A zero size falls back to the picture size.
                afW = fov.width != 0 ? int64_t(fov.width) + 2 * int64_t(fov.left) : W;
                afH = fov.height != 0 ? int64_t(fov.height) + 2 * int64_t(fov.top) : H;
            }
            const bool ratioOk = afW != 0 && afH != 0;
            // Maps AF coordinates to the master stream: a stream width of 2000 over an AF width of
            // 4000 gives 0.5. A zero AF size gives ratio 0 and, through ratioOk, no division.
            const float rx = ratioOk ? float(m_streamInfo[0].width) / float(afW) : 0.0f;
            const float ry = ratioOk ? float(m_streamInfo[0].height) / float(afH) : 0.0f;
            const int faces = rtbFaceCount(meta->faceInfo);
            DIZ_LOGD(ALGO_RTB, "afRect(%dx%d), masterRatio(%fx%f), face_num(%d)", rtbToInt(float(afW)), rtbToInt(float(afH)), rx, ry,
                     faces);
            m.face_num = faces;
            std::memset(m.faceROI, 0, sizeof(m.faceROI));
            for (int j = 0; j < faces; ++j) {
                m.faceAngles[j] = faceAngleBucket(meta->faceInfo.roll[j]);
                DIZ_LOGD(ALGO_RTB, "faceAngles[%d]=%d", j, m.faceAngles[j]);
                const auto& f = meta->faceInfo.faces[j];
                // Copied without rx and ry, because the faces have already been through
                // scaleFaces.
                m.faceROI[j][0] = int32_t(f.left);
                m.faceROI[j][1] = int32_t(f.top);
                m.faceROI[j][2] = int32_t(f.width);
                m.faceROI[j][3] = int32_t(f.height);
                DIZ_LOGD(ALGO_RTB, " %s: faceId:%d, master FaceROI = [%d, %d, %d, %d]", __func__, j, m.faceROI[j][0],
                         m.faceROI[j][1], m.faceROI[j][2], m.faceROI[j][3]);
            }
            // Divides by 1e9 in double and narrows afterwards, so the large integer does not lose
            // digits first: 20000000 gives 0.02.
            m.fexp_time = float(double(me.exposureTime) / 1e9);
            // Sensor sensitivity times the gain from readSensorGain: 400 with a gain of 2.5 gives
            // 1000.
            m.freal_gain = m_ispGain * float(me.isoSensitivity);
            m.af_state = me.afState;
            // The slave's focus distance stands in when the master's entry is marked as not valid.
            m.object_distance = rtbToInt(me.isValid != 0 ? me.focusDistCm : se.focusDistCm);
            // The rectangle is stored as x, y, width and height. Branches below that find no
            // source do not write it, so it then keeps the previous frame's values.
            int32_t* rt = m_params.rtFocus;
            if (getPlatform() == 2) {
                m.focusType = 0;
                // Here a face takes priority over the focus region. The region has corners, so its
                // size is the difference of the corners, taken in 64 bits before scaling.
                if (faces > 0) {
                    std::memcpy(rt, m.faceROI[0], sizeof(m_params.rtFocus));
                } else if (ratioOk) {
                    const WeightedRegion& r = meta->focusRoi.region;
                    rt[0] = rtbToInt(rx * r.xmin);
                    rt[1] = rtbToInt(ry * r.ymin);
                    rt[2] = rtbToInt(rx * float(int64_t(r.xmax) - r.xmin));
                    rt[3] = rtbToInt(ry * float(int64_t(r.ymax) - r.ymin));
                }
            } else if (frame->cameraId != 0) {
                m.focusType = faces > 0 ? 1 : 0;
                // In this branch the first face is the sole source of the rectangle.
                if (faces > 0) std::memcpy(rt, m.faceROI[0], sizeof(m_params.rtFocus));
            } else {
                m.focusType = meta->focusRoi.roiType;
                // A zero AF size leaves the rectangle as it was.
                if (ratioOk) {
                    const BokehRegion& a = me.afFocusROI;  // x min, y min, x max, y max
                    // With rx at 0.5, an x range of 1000 to 1400 gives x 500 and width 200.
                    rt[0] = rtbToInt(rx * a.left);
                    rt[1] = rtbToInt(ry * a.top);
                    rt[2] = rtbToInt(rx * float(int64_t(a.width) - a.left));
                    rt[3] = rtbToInt(ry * float(int64_t(a.height) - a.top));
                }
            }
            // Blur level.
            int level = -1;
            float bokehLevel = 0.0f;
            if (const void* d = tagOf(m0, tags, "com.tavro.bokeh.level", &count); d != nullptr && count >= 1) {
                std::memcpy(&bokehLevel, d, sizeof(float));
                level = rtbToInt(bokehLevel * 100.0f);
                DIZ_LOGD(ALGO_RTB, "get meta data [%s], bokehLevel: %d", "com.tavro.bokeh.level", level);
            } else {
                DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.bokeh.level");
            }
            const void* dyn = jsonForSensor("com.diz.params.rtb.enableDynamicblurIntensity", m_sensorName, &count);
            m_dynamicBlur = dyn != nullptr && count > 0 ? *static_cast<const int32_t*>(dyn) : 0;
            if (dyn == nullptr) DIZ_LOGI(ALGO_RTB, "sensor %s : enableDynamicblurIntensity not config !!!", m_sensorName);
            if (level == -1) {
                DIZ_LOGE(ALGO_RTB, "get pBlurlevel NULL");
                configAlogProcessParams(&m_params);
            } else if (m_dynamicBlur != 0) {
                const int t = adjustBlurLevelDynamic(&m_params);
                // Scales the app's level by the dynamic value, then applies slope and intercept.
                // Level 0.5, t 80, slope 100 and intercept 0 give 40 + 1 = 41. The result is not
                // limited to a range here.
                m_params.blurIntensity = rtbToInt(bokehLevel * float(t) * float(m_blurSlope) / 100.0f + float(m_blurIntercept) + 1.0f);
                DIZ_LOGD(ALGO_RTB, "tempbokehLevel:%d, appBokehLevel:%f,m_blurSlope:%d,m_blurIntercept:%d,bokehLevel: %d", t,
                         bokehLevel, m_blurSlope, m_blurIntercept, level);
            } else {
                // Subtracting 1 before the division and adding 1 afterwards maps levels to 1 to
                // 100. With slope 100 and intercept 0, level 0 gives 1, level 50 gives 4999 / 100
                // = 49 and so 50, and level 100 gives 100. Level 101 reaches t = 100 and takes the
                // fallback.
                const int64_t t = (int64_t(m_blurSlope) * level - 1) / 100 + m_blurIntercept;
                if (t >= 0 && t <= 99) {
                    m_params.blurIntensity = int32_t(t) + 1;
                } else {
                    configAlogProcessParams(&m_params);
                }
            }
            DIZ_LOGD(ALGO_RTB, "master fexp_time:%f, freal_gain:%f, af_state:%d,object_distance:%d", m.fexp_time,
                     m.freal_gain, m.af_state, m.object_distance);
            DIZ_LOGD(ALGO_RTB, "master FocusROI = [%d, %d, %d, %d]", rt[0], rt[1], rt[2], rt[3]);
        } else if (role == slaveRole) {
            DizBufferDesc desc;
            // The format is read only if the buffer could be described; a failed description
            // counts as not Y8.
            m_slaveIsY8 = camDizBufferDesc(frame->inputImages[i].imageBuffer, &desc) == 0 && desc.format == kFourccY8;
            // The slave record keeps its earlier contents for such a frame.
            if (m_slaveIsY8 != 0) continue;
            rtb::image_data_t& s = m_params.slave;
            fillSlaveFaces(se, s);
            s.fexp_time = float(double(se.exposureTime) / 1e9);
            s.freal_gain = m_ispGain * float(se.isoSensitivity);
            s.af_state = se.afState;
            s.object_distance = rtbToInt(se.focusDistCm);
            DIZ_LOGD(ALGO_RTB, "slave fexp_time:%f, fread_gain:%f, af_state:%d, object_distance:%d", s.fexp_time,
                     s.freal_gain, s.af_state, s.object_distance);
        }
    }
    // Comes last because the motion step looks up the slave's metadata through the m_slaveIndex
    // chosen above.
    return setRtbOISParams(frame);
}

}  // namespace android
