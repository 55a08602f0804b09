// The generation-1 node's per-frame metadata (the reduced reader: bare ISO gains, no sensor
// tuning, crops or motion samples), the stream records and the camera image information.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "rtb/v1/APSRTBNodeV1.h"

namespace android {

namespace {

constexpr uint32_t kFourccY8V1 = 0x20203859;
constexpr int32_t kModeV1Meta2x = 0x8010;

// Width and height of the first input whose role is 1 (false when none has a buffer).
bool roleOneSize(AlgoPreviewProcessData* frame, int32_t* size) {
    for (const auto& image : frame->inputImages) {
        if (image.role != 1) continue;
        DizBufferDesc desc;
        // A failed descriptor read ends the search at once instead of trying a later image, and
        // size is not written, so the caller must go by the return value.
        if (camDizBufferDesc(image.imageBuffer, &desc) != 0) return false;
        size[0] = int32_t(desc.width);
        size[1] = int32_t(desc.height);
        return true;
    }
    return false;
}

}  // namespace

// Gives master, slave and output the same geometry, taken from the frame's stream size. The plane
// pointers in the records are cleared here, because doProcess sets them per frame once the buffers
// are locked.
int APSRTBNodeV1::getCameraStreamInfo(AlgoPreviewProcessData* frame, rtb::image_data_t_v1* master,
                                      rtb::image_data_t_v1* slave, rtb::image_data_t_v1* output) {
    std::memset(m_streamInfo, 0, sizeof(m_streamInfo));
    rtb::rtb_stream_info_t& m = m_streamInfo[0];
    m.width = frame->streamGeometry[0];
    m.height = frame->streamGeometry[1];
    getPreviewStrideAndScanline(m.width, m.height, &m.stride, &m.scanline);
    m_streamInfo[1] = m_streamInfo[2] = m;
    DIZ_LOGI(ALGO_RTB, "DIZ RTB streamInfo width: %d, height: %d, stride: %d, scanline: %d", m.width, m.height,
             m.stride, m.scanline);
    rtb::image_data_t_v1* records[3] = {master, slave, output};
    for (rtb::image_data_t_v1* r : records) {
        // A null record is skipped, so a caller may ask for fewer than three; m_streamInfo is
        // filled either way.
        if (r == nullptr) continue;
        r->format = 1;
        r->width = m.width;
        r->height = m.height;
        r->stride = m.stride;
        r->scanline = m.scanline;
        r->pY = r->pU = r->pV = nullptr;
    }
    return 0;
}

// Fills four values in the order master width, master height, slave width, slave height. Without a
// valid packet header they come from entries 16 to 19 of the parameter table.
int APSRTBNodeV1::getCameraImageInfo(AlgoPreviewProcessData* frame) {
    const int32_t* P = g_rtbParamsV1;
    int32_t* info = m_paramsV1.cameraImageInfo;
    if (m_packetHeaderValid == 0) {
        std::copy_n(P + 16, 4, info);
        return 0;
    }
    // The sizes are halved only when table entry 20 is zero and the operation mode equals
    // kModeV1Meta2x; a missing mode reads as 0x8011 and divides by 1. With halving, a 4000x3000
    // picture is reported as 2000x1500.
    const int32_t half = P[20] == 0 && param<int>(frame, "operation_mode", 0x8011) == kModeV1Meta2x ? 2 : 1;
    info[0] = m_packetHeader.masterPictureSize.width / half;
    info[1] = m_packetHeader.masterPictureSize.height / half;
    info[2] = m_packetHeader.slavePictureSize.width / half;
    info[3] = m_packetHeader.slavePictureSize.height / half;
    return 0;
}

// Besides filling meta, this updates the members the rest of doProcess relies on: the master and
// slave indices, the focus type, the Y8 flag and the process parameters. It returns 0 on every
// path, and on a null or empty input those members keep the values of an earlier frame.
int APSRTBNodeV1::getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_RTB, "E");
    if (frame == nullptr || meta == nullptr || frame->inputImages.empty()) return 0;
    camera_metadata* m0 = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    size_t count = 0;
    // A failed read does not stop the function here: the bracket mode, faces, focus, orientation
    // and indices are still handled, and only the exposure and blur part further down is left out.
    const bool haveInput = readInputMetadata(m0, tags, meta);
    if (const void* d = rtbTag(m0, tags, "com.tavro.BracketMode", &count); d != nullptr && count >= 1)
        std::memcpy(&m_bracketmode, d, sizeof(int32_t));
    else
        DIZ_LOGE(ALGO_RTB, "get meta data [%s] entryCount:%d fail", "com.tavro.BracketMode", int(count));
    readFaceTag(m0, tags, meta, true);
    int32_t square[2] = {};
    readFocusRoi(frame, m0, tags, meta, roleOneSize(frame, square) ? square : nullptr);
    readOrientation(m0, tags, meta);

    // Roles of inputs 0 and 1 only; an index neither sets keeps its value.
    const int32_t masterRole = frame->cameraId != 0 ? 1 : 0;
    // The expected pair of roles depends on the camera: 0 and 2 for camera id 0, 1 and 5 for any
    // other id.
    const int32_t slaveRole = frame->cameraId != 0 ? 5 : 2;
    const size_t examined = std::min<size_t>(frame->inputImages.size(), 2);
    for (size_t i = 0; i < examined; ++i) {
        DIZ_LOGD(ALGO_RTB, "inputImages[%d].role: %d", int(i), frame->inputImages[i].role);
        // Every role that is not the master's sets the slave index, not just slaveRole. With a
        // single master input the slave index keeps its old value, perhaps 1, which is why
        // doProcess compares both indices with the input count before using them.
        if (frame->inputImages[i].role == masterRole)
            m_masterIndex = uint32_t(i);
        else
            m_slaveIndex = uint32_t(i);
    }
    DIZ_LOGD(ALGO_RTB, "inputImages masterIndex: %d, slaveIndex: %d", m_masterIndex, m_slaveIndex);
    scaleFaces(frame, meta);
    if (!haveInput) return 0;

    const CameraMetadataDIZ* entries = meta->inputMeta.cameraMetadata;
    // The metadata entries have their own order, independent of the image indices. Entry 0 is the
    // master when its camera id equals its master id; otherwise entry 1 is taken without a further
    // test.
    const int masterEntry = entries[0].cameraId == entries[0].masterCameraId ? 0 : 1;
    const CameraMetadataDIZ& me = entries[masterEntry];
    const CameraMetadataDIZ& se = entries[1 - masterEntry];
    DIZ_LOGD(ALGO_RTB, "InputMetadata masterIndex: %d, InputMetadata slaveIndex: %d", masterEntry, 1 - masterEntry);
    rtb::rtb_process_params_t_v1& p = m_paramsV1;
    for (size_t i = 0; i < examined; ++i) {
        const int32_t role = frame->inputImages[i].role;
        if (role == masterRole) {
            rtb::image_data_t_v1& m = p.master;
            int64_t afW = me.fovRectIFE.width != 0 ? me.fovRectIFE.width : m_pictureSize[0];
            int64_t afH = me.fovRectIFE.height != 0 ? me.fovRectIFE.height : m_pictureSize[1];
            // Doubling the AF frame size halves the scale applied to the focus rectangle below: a
            // 1440 wide stream over 2880 gives 0.5, over 5760 it gives 0.25.
            if (m_izoomSupport != 0 && param<double>(frame, "zoom_ratio", 1.0) >= 2.0) {
                afW *= 2;
                afH *= 2;
                DIZ_LOGD(ALGO_RTB, "IZoom case, modify afWidth and afHeight");
            }
            const int faces = rtbFaceCount(meta->faceInfo);
            m.face_num = faces;
            // Clears the rectangles of the previous frame, so that with no face the width in
            // faceROI[0][2] reads 0.
            std::memset(m.faceROI, 0, sizeof(m.faceROI));
            // configAlogProcessParams takes the face width for the blur from this index, so the
            // first face decides.
            if (faces >= 1) m_faceIndex = 0;
            for (int j = 0; j < faces; ++j) {
                m.faceAngles[j] = getFaceOri(meta->faceInfo.roll[j]);
                DIZ_LOGD(ALGO_RTB, "faceAngles[%d]=%d", j, m.faceAngles[j]);
                const auto& f = meta->faceInfo.faces[j];
                const int32_t rect[4] = {int32_t(f.left), int32_t(f.top), int32_t(f.width), int32_t(f.height)};
                std::memcpy(m.faceROI[j], rect, sizeof(rect));
                DIZ_LOGD(ALGO_RTB, " %s: faceId:%d, master FaceROI = [%d, %d, %d, %d]", "getInputMetaData", j, rect[0],
                         rect[1], rect[2], rect[3]);
            }
            // The division is done in double before narrowing to float; an exposure of 20000000
            // becomes 0.02.
            p.masterExpTime = float(double(me.exposureTime) / 1e9);
            p.masterGain = float(me.isoSensitivity);
            p.masterAfState = int32_t(me.afState);
            // An invalid master entry borrows the slave's focus distance. The value feeds both the
            // too far and too near test in configRTBMsg and the blur table when there is no face.
            p.masterDistance = rtbToInt(me.isValid != 0 ? me.focusDistCm : se.focusDistCm);
            int32_t* rt = p.rtFocus;
            if (frame->cameraId != 0) {
                // For a nonzero camera id the first face is the focus. Without a face rtFocus is
                // not written and keeps its last rectangle.
                m_focusType = faces > 0 ? 1 : 0;
                if (faces > 0) std::memcpy(rt, m.faceROI[0], sizeof(p.rtFocus));
            } else {
                m_focusType = uint32_t(meta->focusRoi.roiType);
                // A zero AF size leaves the rectangle as it was.
                if (afW != 0 && afH != 0) {
                    const float rx = float(m_streamInfo[0].width) / float(afW);
                    const float ry = float(m_streamInfo[0].height) / float(afH);
                    const BokehRegion& a = me.afFocusROI;  // x min, y min, x max, y max
                    rt[0] = rtbToInt(rx * float(a.left));
                    rt[1] = rtbToInt(ry * float(a.top));
                    // The width and height fields hold the far edges here, so the near edge is
                    // subtracted, in 64 bits to avoid overflow. With rx 0.5, left 1000 and width
                    // 1800, the result is x 500 and width 400.
                    rt[2] = rtbToInt(rx * float(int64_t(a.width) - a.left));
                    rt[3] = rtbToInt(ry * float(int64_t(a.height) - a.top));
                }
            }
            int level = -1;
            if (const void* d = rtbTag(m0, tags, "com.tavro.bokeh.level", &count); d != nullptr && count >= 1) {
                float value = 0.0f;
                std::memcpy(&value, d, sizeof(value));
                level = rtbToInt(value * 100.0f);
                DIZ_LOGD(ALGO_RTB, "get meta data [%s], bokehLevel: %d", "com.tavro.bokeh.level", level);
            } else {
                DIZ_LOGE(ALGO_RTB, "get meta data [%s] fail", "com.tavro.bokeh.level");
            }
            // No usable level was read, so the blur comes from the tables. That call reads the
            // face count, face rectangles and master distance, which therefore have to be set
            // before this point.
            if (level == -1) {
                DIZ_LOGE(ALGO_RTB, "get pBlurlevel NULL");
                configAlogProcessParams(&p);
            } else {
                // Linear mapping of the level onto 1 to 100. With slope 100 and intercept 0, level
                // 50 gives 4999 / 100 = 49 and a blur of 50; level 0 gives -1 / 100 = 0, truncated
                // toward zero, and a blur of 1. A result outside 0 to 99 falls back to the tables.
                const int64_t t = (int64_t(m_blurSlope) * level - 1) / 100 + m_blurIntercept;
                if (t >= 0 && t <= 99)
                    p.blurIntensity = int32_t(t) + 1;
                else
                    configAlogProcessParams(&p);
            }
            DIZ_LOGD(ALGO_RTB, "master fexp_time:%f, freal_gain:%f, af_state:%d,object_distance:%d",
                     double(p.masterExpTime), double(p.masterGain), p.masterAfState, p.masterDistance);
            DIZ_LOGD(ALGO_RTB, "master FocusROI = [%d, %d, %d, %d]", rt[0], rt[1], rt[2], rt[3]);
        } else if (role == slaveRole) {
            DizBufferDesc desc;
            // A buffer whose descriptor cannot be read counts as not Y8. The flag selects the
            // depth path in doRTBProcess and turns off the message rules in doProcess.
            m_slaveIsY8 = camDizBufferDesc(frame->inputImages[i].imageBuffer, &desc) == 0 && desc.format == kFourccY8V1;
            // With a Y8 slave the slave's faces, exposure, gain and distance are not refreshed and
            // keep their earlier values.
            if (m_slaveIsY8 != 0) continue;
            slaveFacesOf(se, p.slave.face_num, p.slave.faceROI);
            p.slaveExpTime = float(double(se.exposureTime) / 1e9);
            p.slaveGain = float(se.isoSensitivity);
            p.slaveAfState = int32_t(se.afState);
            p.slaveDistance = rtbToInt(se.focusDistCm);
            DIZ_LOGD(ALGO_RTB, "slave fexp_time:%f, fread_gain:%f, af_state:%d, object_distance:%d",
                     double(p.slaveExpTime), double(p.slaveGain), p.slaveAfState, p.slaveDistance);
        }
    }
    return 0;
}

}  // namespace android
