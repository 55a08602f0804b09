// The generation-2 node's per-frame metadata: roles, the generation-0 tag readers, focus
// rectangle, master and slave faces and exposures, the bokeh picture size, the zoom crops, the
// skip-slave value and the multi-object record, then the motion samples.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZNodeParams.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

namespace {

// Fills m_paramsV2 for one frame from the metadata of input 0, the frame's own metadata and the
// host parameters. getInputMetaData leads: it assigns the roles, runs the inherited tag readers
// into the BokehMetaData record, then has the fill methods turn that record into library fields.
// Later steps use what earlier ones stored, such as the faces for the blur, so the order counts.
// Many fields keep their last value when a tag is missing, because m_paramsV2 lives as long as the
// node. getCameraImageInfoV2 stands apart and works from calibration, tuning and stream sizes.
constexpr int32_t kMetaV2Mode1x = 0x8011;
constexpr int32_t kMetaV2Mode2x = 0x8010;
constexpr int32_t kMetaV2Mode6x = 0x8031;
constexpr const char* kMetaV2Objects = "com.tavro.multiobjects.objectinfo";

// A named tag's data and its size in bytes, or null.
const void* metaV2Tag(camera_metadata* meta, DIZVendorTagMap* tags, const char* name, size_t* bytes) {
    *bytes = 0;
    // The byte size is element count times element size, so nine 32-bit values report 36. On
    // failure it stays 0, which lets callers test the size or log it without a separate check.
    void* data = nullptr;
    size_t count = 0, size = 0;
    if (meta == nullptr || tags == nullptr || DIZMetadata::getMetadata(meta, *tags, name, &data, &count, &size) != 0 ||
        data == nullptr)
        return nullptr;
    *bytes = count * size;
    return data;
}

}  // namespace

// Chooses each camera's sizes by precedence. The calibration size comes from the packet header if
// valid, else from the tuning row. Sensor output and crop come from the override table if its
// first word is 1, else from the calibration size. The slave crop switch is applied last and beats
// them all.
void APSRTBNodeV2::getCameraImageInfoV2() {
    const int32_t* P = g_rtbParams;
    const int32_t* O = g_rtbImageOverride;
    const bool on = O[0] == 1;
    const bool header = m_packetHeaderValid != 0;
    // Gathers the sources of one camera so that a single loop serves both. info is a reference, so
    // the loop writes straight into m_paramsV2.
    struct Side {
        rtb::rtb_camera_image_t& info;
        BokehPictureSize picture;  // the calibration header's
        int32_t rowW, rowH;   // the tuning row's size
        const int32_t* out;   // override sensor output, then crop
        const int32_t* tail;
        const rtb::rtb_stream_info_t& stream;
    } const sides[2] = {
        {m_paramsV2.cameraImageInfo[0], m_packetHeader.masterPictureSize, P[16], P[17], O + 1, P + 12, m_streamInfo[0]},
        {m_paramsV2.cameraImageInfo[1], m_packetHeader.slavePictureSize, P[18], P[19], O + 5, P + 14, m_streamInfo[1]},
    };
    for (const Side& c : sides) {
        const int32_t w = header ? int32_t(c.picture.width) : c.rowW;
        const int32_t h = header ? int32_t(c.picture.height) : c.rowH;
        c.info.calibOutWidth = w;
        c.info.calibOutHeight = h;
        // Each camera has four override words: 1 to 4 for the master, 5 to 8 for the slave.
        if (on) {
            c.info.sensorOutWidth = c.out[0];
            c.info.sensorOutHeight = c.out[1];
            c.info.sensorCropWidth = c.out[2];
            c.info.sensorCropHeight = c.out[3];
        } else {
            c.info.sensorOutWidth = w;
            c.info.sensorOutHeight = h;
            if (!header) {  // with a header the crop keeps what it held
                c.info.sensorCropWidth = w;
                c.info.sensorCropHeight = h;
            }
        }
        // Taken from m_streamInfo, which must be filled before this method runs.
        c.info.ispOutWidth = c.stream.width;
        c.info.ispOutHeight = c.stream.height;
        c.info.tail[0] = c.tail[0];
        c.info.tail[1] = c.tail[1];
    }
    rtb::rtb_camera_image_t& s = m_paramsV2.cameraImageInfo[1];
    size_t count = 0;
    const void* v = rtbJsonValues("com.tavro.diz.params.rtb.config.crop.slavesize", &count);
    // Only the first byte of the JSON value is tested. This must stay behind the loop, which would
    // otherwise overwrite the crop.
    if (v != nullptr && count > 0 && *static_cast<const uint8_t*>(v) != 0) {
        s.sensorCropWidth = P[18];
        s.sensorCropHeight = P[19];
        DIZ_LOGI(ALGO_RTB, "sensorCropWidth = %d sensorCropWidth = %d", s.sensorCropWidth, s.sensorCropHeight);
    }
    for (int i = 0; i < 2; ++i) {
        const rtb::rtb_camera_image_t& c = m_paramsV2.cameraImageInfo[i];
        DIZ_LOGD(ALGO_RTB,
                 "%s CameraImageInfo calibOutWidth: %d, calibOutHeight: %d, sensorCropWidth: %d sensorCropWidth: %d, "
                 "sensorOutWidth: %d, sensorOutHeight:%d, ispOutWidth: %d, ispOutHeight: %d",
                 i == 0 ? "Master" : "Slave", c.calibOutWidth, c.calibOutHeight, c.sensorCropWidth, c.sensorCropHeight,
                 c.sensorOutWidth, c.sensorOutHeight, c.ispOutWidth, c.ispOutHeight);
    }
}

int APSRTBNodeV2::getFaceOri(float angle) {
    // NaN is the one value that differs from itself, so this catches it before the inherited
    // method sees it.
    if (angle != angle) return 90;
    return APSRTBNode::getFaceOri(angle);
}

bool APSRTBNodeV2::isPortrait2xIZOOM(AlgoPreviewProcessData* frame) {
    const int32_t mode = param<int>(frame, "operation_mode", kMetaV2Mode1x);
    const float zoom = float(param<double>(frame, "zoom_ratio", 1.0));
    // No input images means the init call. An input image with null metadata is not init: it has
    // no sensor mode either, so mode 0x8011 then answers false.
    const bool init = frame->inputImages.empty();
    bool sensorZoom = false;
    camera_metadata* m0 = init ? nullptr : frame->inputImages[0].metadata;
    if (m0 == nullptr) {
        DIZ_LOGI(ALGO_RTB, "isInit : %d, zoomRatio:%f, metaAddr is nullptr !", init ? 1 : 0, double(zoom));
    } else {
        size_t bytes = 0;
        if (const void* v = metaV2Tag(m0, frame->vendorTagMap, "com.tavro.sensor.mode.list.result", &bytes)) {
            const auto* list = static_cast<const int32_t*>(v);
            const size_t n = bytes / sizeof(int32_t);
            const int32_t id = frame->physicCameraId;
            // A camera id outside the list gives no mode.
            const int32_t sensorMode = id >= 0 && size_t(id) < n ? list[id] : -1;
            // For the log only: positions past a short list print as 0.
            auto at = [&](size_t i) { return i < n ? list[i] : 0; };
            DIZ_LOGI(ALGO_RTB, "curSensorMode : %d, physicCameraId: %d, list[%d, %d, %d, %d]", sensorMode, id, at(0),
                     at(1), at(2), at(3));
            sensorZoom = sensorMode == 1 || sensorMode == 5 || sensorMode == 7;
        }
    }
    // 32816 is 0x8030, a mode apart from the three constants above, and it counts whatever the
    // sensor reports. The 0x8010 and 0x8031 modes both end at the next line with false.
    if (mode == 32816) return true;
    if (mode != kMetaV2Mode1x) return false;
    // In a running frame the sensor mode alone decides. At init there is none yet, so the zoom
    // ratio stands in: 2.0 passes, 1.99 does not.
    return sensorZoom || (init && zoom > 1.9999f);
}

void APSRTBNodeV2::fillRtbZoomCropInfo(rtb::zoom_ratio_t& zoom, float ratio, APSRECT& rect) {
    zoom = {ratio, int32_t(rect.left), int32_t(rect.top), int32_t(rect.width), int32_t(rect.height)};
    DIZ_LOGI(ALGO_RTB, "zoomRatio :%f, cropRect : [%d, %d, %d, %d]", double(ratio), zoom.left, zoom.top, zoom.width,
             zoom.height);
}

// Scales the AF rectangle from its own coordinate space to the master stream and turns corners
// into left, top, width, height. With an AF width of 4000 and a stream width of 1000, rx is 0.25,
// so x from 400 to 800 becomes left 100 and width 100.
void APSRTBNodeV2::fillFocusRect(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* record, BokehMetaData* meta,
                                 uint32_t entry) {
    const CameraMetadataDIZ& e = record->cameraMetadata[entry];
    // A zero field of view falls back to the picture size held so far; getInputMetaData copies
    // this frame's picture size tag only after this call. The 64-bit type leaves room for the
    // doubling below.
    int64_t afW = e.fovRectIFE.width != 0 ? e.fovRectIFE.width : m_pictureSize[0];
    int64_t afH = e.fovRectIFE.height != 0 ? e.fovRectIFE.height : m_pictureSize[1];
    // Doubling the AF size halves both ratios: 1000 / 4000 = 0.25 becomes 1000 / 8000 = 0.125.
    if (m_izoomSupport != 0 && param<double>(frame, "zoom_ratio", 1.0) >= 2.0) {
        afW *= 2;
        afH *= 2;
        DIZ_LOGD(ALGO_RTB, "IZoom case, modify afWidth and afHeight");
    }
    // A zero AF size leaves the rectangle as it was.
    const bool ratioOk = afW != 0 && afH != 0;
    const float rx = ratioOk ? float(m_streamInfo[0].width) / float(afW) : 0.0f;
    const float ry = ratioOk ? float(m_streamInfo[0].height) / float(afH) : 0.0f;
    DIZ_LOGD(ALGO_RTB, "afRect(%dx%d), masterRatio(%fx%f)", rtbToInt(float(afW)), rtbToInt(float(afH)), double(rx),
             double(ry));
    m_paramsV2.master.focusType = meta->focusRoi.roiType;
    int32_t* rt = m_paramsV2.rtFocus;
    if (ratioOk) {
        const BokehRegion& a = e.afFocusROI;  // x min, y min, x max, y max
        rt[0] = rtbToInt(rx * float(a.left));
        rt[1] = rtbToInt(ry * float(a.top));
        // width and height of this region hold the far corner, so the near corner is subtracted to
        // get an extent.
        rt[2] = rtbToInt(rx * float(int64_t(a.width) - a.left));
        rt[3] = rtbToInt(ry * float(int64_t(a.height) - a.top));
    }
    DIZ_LOGD(ALGO_RTB, "master FocusROI = [%d, %d, %d, %d]", rt[0], rt[1], rt[2], rt[3]);
}

// Copies faces that scaleFaces has already adjusted. Entries past the current count keep older
// values while at least one face is present, and the angles are never cleared, so readers must go
// by face_num.
void APSRTBNodeV2::fillMasterFaceInfo(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    (void)frame;
    rtb::image_data_t& m = m_paramsV2.master;
    const int faces = rtbFaceCount(meta->faceInfo);
    m.face_num = faces;
    if (faces < 1) {
        std::memset(m.faceROI, 0, sizeof(m.faceROI));
        return;
    }
    for (int j = 0; j < faces; ++j) {
        m.faceAngles[j] = getFaceOri(meta->faceInfo.roll[j]);
        const auto& f = meta->faceInfo.faces[j];
        m.faceROI[j][0] = int32_t(f.left);
        m.faceROI[j][1] = int32_t(f.top);
        m.faceROI[j][2] = int32_t(f.width);
        m.faceROI[j][3] = int32_t(f.height);
        DIZ_LOGD(ALGO_RTB, " %s: faceId:%d, master FaceROI = [%d, %d, %d, %d]\xEF\xBC\x8C faceAngles =%d", __func__, j,
                 m.faceROI[j][0], m.faceROI[j][1], m.faceROI[j][2], m.faceROI[j][3], m.faceAngles[j]);
    }
}

void APSRTBNodeV2::fillSlaveFaceInfo(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* record, uint32_t entry) {
    (void)frame;
    fillSlaveFaces(record->cameraMetadata[entry], m_paramsV2.slave);
}

int APSRTBNodeV2::getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_RTB, "E");
    // Defaults for roles that do not turn up. A lone master image leaves m_slaveIndex at 1, so the
    // index does not prove that a second image exists.
    m_masterIndex = 0;
    m_slaveIndex = 1;
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        // Role 0 is the master and any other role the slave; if a role occurs twice, the later
        // image wins.
        if (frame->inputImages[i].role == 0)
            m_masterIndex = uint32_t(i);
        else
            m_slaveIndex = uint32_t(i);
        DIZ_LOGI(ALGO_RTB, "inputImages[%d].role: %d", int(i), frame->inputImages[i].role);
    }
    // Leaves before m_paramsV2 is touched; only the two role indices have changed by now.
    if (frame->inputImages.empty() || frame->inputImages[0].metadata == nullptr) {
        DIZ_LOGE(ALGO_RTB, "metaAddr is null");
        return -1;
    }
    camera_metadata* m0 = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    rtb::rtb_process_params_v2_t& p = m_paramsV2;
    const bool haveInput = readInputMetadata(m0, tags, meta);
    readSensorGain(m0, tags);
    // The faces have to be read before scaleFaces can adjust them, and both must precede
    // fillMasterFaceInfo.
    readFaceTag(m0, tags, meta, true);
    scaleFaces(frame, meta);
    readFocusRoi(frame, m0, tags, meta, nullptr);
    readOrientation(m0, tags, meta);
    const int o = meta->orientation;
    // Swaps the two upright cases: 0 and 360 become 180, and 180 becomes 0. Other angles such as
    // 90 and 270 pass unchanged.
    p.master.rotation = (o == 0 || o == 360) ? 180 : o == 180 ? 0 : o;

    // Without the input record, focus rectangle, faces, blur and exposure values all stay as the
    // last frame left them.
    if (haveInput) {
        const CameraMetadataDIZ* entries = meta->inputMeta.cameraMetadata;
        // Finds the master inside the metadata record, whose order is independent of
        // m_masterIndex. If entry 0 is not the master's, entry 1 is taken without a further test.
        const uint32_t masterEntry = entries[0].cameraId == entries[0].masterCameraId ? 0 : 1;
        DIZ_LOGD(ALGO_RTB, "InputMetadata masterIndex: %d, InputMetadata slaveIndex: %d", masterEntry, 1 - masterEntry);
        fillFocusRect(frame, &meta->inputMeta, meta, masterEntry);
        m_faceIndex = 0;
        fillMasterFaceInfo(frame, meta);
        fillSlaveFaceInfo(frame, &meta->inputMeta, 1 - masterEntry);
        // Has to follow fillMasterFaceInfo and the reset of m_faceIndex, because the table lookup
        // takes the width of that face.
        getBlurIntensity(frame);
        const CameraMetadataDIZ& me = entries[masterEntry];
        const CameraMetadataDIZ& se = entries[1 - masterEntry];
        rtb::image_data_t& m = p.master;
        rtb::image_data_t& s = p.slave;
        // Divided in double and only then narrowed: an exposure time of 10000000 becomes 0.01.
        m.fexp_time = float(double(me.exposureTime) / 1e9);
        m.freal_gain = m_ispGain * float(me.isoSensitivity);
        m.af_state = me.afState;
        // When the master entry is not marked valid, its distance is borrowed from the slave
        // entry.
        m.object_distance = rtbToInt(me.isValid != 0 ? me.focusDistCm : se.focusDistCm);
        s.fexp_time = float(double(se.exposureTime) / 1e9);
        s.freal_gain = m_ispGain * float(se.isoSensitivity);
        s.af_state = se.afState;
        s.object_distance = rtbToInt(se.focusDistCm);
        DIZ_LOGD(ALGO_RTB, "master fexp_time:%f, freal_gain:%f, af_state:%d,object_distance:%d", double(m.fexp_time),
                 double(m.freal_gain), m.af_state, m.object_distance);
        DIZ_LOGD(ALGO_RTB, "slave fexp_time:%f, fread_gain:%f, af_state:%d, object_distance:%d", double(s.fexp_time),
                 double(s.freal_gain), s.af_state, s.object_distance);
    }

    // The bokeh picture size from the frame's own metadata: the plain tag, else the mode's.
    if (frame->metadata != nullptr) {
        size_t bytes = 0;
        const void* size = metaV2Tag(frame->metadata, tags, "com.tavro.bokeh.picture.size", &bytes);
        if (size == nullptr) {
            const int mode = param<int>(frame, "operation_mode", kMetaV2Mode1x);
            // The order of the tests matters: isPortrait2xIZOOM can also be true in mode 0x8011,
            // so it must be asked before the 1x name is chosen. A mode that matches nothing leaves
            // the name null and the size unchanged.
            const char* name = nullptr;
            if (mode == kMetaV2Mode2x)
                name = "com.tavro.bokeh.picture.size.2x";
            else if (isPortrait2xIZOOM(frame))
                name = "com.tavro.bokeh.picture.size.2xizoom";
            else if (mode == kMetaV2Mode6x)
                name = "com.tavro.bokeh.picture.size.6x";
            else if (mode == kMetaV2Mode1x)
                name = "com.tavro.bokeh.picture.size.1x";
            if (name != nullptr) size = metaV2Tag(frame->metadata, tags, name, &bytes);
        }
        // Fewer than 8 bytes are ignored and the previous picture size stays in force.
        if (size != nullptr && bytes >= 2 * sizeof(int32_t)) std::memcpy(m_pictureSize, size, 2 * sizeof(int32_t));
    }

    // Zoom crops: nine 32-bit values (a missing or short tag counts zeros).
    uint32_t crop[9] = {};
    size_t bytes = 0;
    if (const void* d = metaV2Tag(m0, tags, "com.tavro.bokeh.crop.size", &bytes); d != nullptr)
        std::memcpy(crop, d, std::min(bytes, sizeof(crop)));
    else
        DIZ_LOGD(ALGO_RTB, "meta 'com.tavro.bokeh.crop.size' is null");
    // Clears everything from zoom up to 128 bytes past the start of reserved1444. Values in that
    // span must be written after this line, or they are lost.
    std::memset(&p.zoom, 0, offsetof(rtb::rtb_process_params_v2_t, reserved1444) + 128 -
                                 offsetof(rtb::rtb_process_params_v2_t, zoom));
    // This ratio is the host parameter, 1.0 if absent. The ratios inside p.zoom come from the crop
    // tag instead and are 0.0 without it.
    p.zoomRatio = param<float>(frame, "zoom_ratio", 1.0f);
    float zoom = 0.0f;
    // The ninth word carries the bits of a float, so it is copied and not converted: 0x3F800000
    // means 1.0.
    std::memcpy(&zoom, &crop[8], sizeof(zoom));
    // Words 0 to 3 are the master's crop, 4 to 7 the slave's; both share the one ratio.
    APSRECT masterCrop{crop[0], crop[1], crop[2], crop[3]}, slaveCrop{crop[4], crop[5], crop[6], crop[7]};
    fillRtbZoomCropInfo(p.zoom[0], zoom, masterCrop);
    fillRtbZoomCropInfo(p.zoom[1], zoom, slaveCrop);

    if (const void* d = metaV2Tag(m0, tags, "com.tavro.rtb.skip.slave.enable", &bytes); d != nullptr && bytes >= 1)
        p.skipSlave = *static_cast<const int8_t*>(d);
    else
        DIZ_LOGD(ALGO_RTB, "meta 'com.tavro.rtb.skip.slave.enable' is null");

    // All or nothing: a tag shorter than the record is treated as missing, so no half-filled
    // object list reaches the library.
    if (const void* d = metaV2Tag(m0, tags, kMetaV2Objects, &bytes); d != nullptr && bytes >= sizeof(p.multiObjects)) {
        std::memcpy(&p.multiObjects, d, sizeof(p.multiObjects));
        // Converts in place using the master image's size, so p.master.width and height must
        // already be set when this method is called.
        convertMultiObjInfo(&p.multiObjects, frame, nullptr, p.master.width, p.master.height);
    } else {
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%zu fail", kMetaV2Objects, bytes);
        std::memset(&p.multiObjects, 0, sizeof(p.multiObjects));
    }
    // Comes last, so a -1 from here leaves the rest of the record filled, unlike the early return
    // above.
    return setRtbOISParams(frame);
}

}  // namespace android
