// The colour-retention node's frame: its metadata (faces as the library's scaled rectangles and
// orientation codes, focus, exposure, bokeh level), the reduced refocus message, the render call
// and the copy of a frame the library cannot take.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeParams.h"
#include "DIZTimeCalculater.h"
#include "aicolor/APSAIColorNode.h"

namespace android {

namespace {

// Runs one frame of the colour-retention node. doProcess first has getInputMetaData turn the
// frame's tags into faces, focus rectangle, exposure and blur level in the node's members, then
// locks the buffers and describes them to the library as master, slave and output, in that order,
// in m_offscreen. When all three are usable, the refocus message is settled before
// doAIColorProcess, which reads it, calls the library; otherwise the master is copied to the
// output. The face results stay in members across frames, so a frame without a face record can use
// the previous ones.
constexpr uint32_t kAicY8 = 0x20203859;
constexpr uint64_t kAicLockUsage = 51;

}  // namespace

// Sorts a roll angle in degrees into four quarter turns centred on 0, 90, 180 and 270, with the
// upper bound belonging to the band: 45 gives 1, 90 gives 2, 180 gives 4, 315 gives 3 and 316
// gives 1 again. Angles are not wrapped, so the input is expected within 0 to 360.
int APSAIColorNode::getAIColorOri(float angle) {
    // NaN fails each comparison below and would fall through to 1; this test, true for NaN alone,
    // gives it code 2.
    if (angle != angle) return 2;
    if (angle > 45.0f && angle <= 135.0f) return 2;
    if (angle > 135.0f && angle <= 225.0f) return 4;
    if (angle > 225.0f && angle <= 315.0f) return 3;
    return 1;
}

// Describes a locked buffer to the library without copying pixels: the plane pointers are borrowed
// and hold only until the buffer is unlocked.
bool APSAIColorNode::prepareAlgoImage(DizBufferPlanes& planes, aicolor::Offscreen* o) {
    DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF] (IN)");
    if (planes.format == 17) {
        o->format = 2050;
        DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF]: format is ASVL_PAF_NV21");
    } else if (planes.format == 35) {
        o->format = 2049;
        DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF]: format is ASVL_PAF_NV12");
    } else if (planes.format == kAicY8) {
        o->format = 1793;
        DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF]: format is ASVL_PAF_GRAY");
    } else {
        DIZ_LOGE(ALGO_AICOLOR, "[ARC_TCF]: format is not supported!");
        // The descriptor keeps its earlier content on this path, so a caller must not hand it to
        // the library after false.
        return false;
    }
    o->width = int32_t(planes.width);
    o->height = int32_t(planes.height);
    // All four slots are written, so no plane of an earlier frame survives: a two-plane image
    // leaves slots 2 and 3 null with pitch 0.
    for (uint32_t i = 0; i < 4; ++i) {
        o->planes[i] = i < planes.planeCount ? static_cast<uint8_t*>(planes.planes[i].data) : nullptr;
        o->pitches[i] = i < planes.planeCount ? int32_t(planes.planes[i].rowStride) : 0;
        if (i < planes.planeCount) DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF]: (stImage.ppu8Plane[%d] : %p )", int(i), o->planes[i]);
    }
    DIZ_LOGD(ALGO_AICOLOR, "[ARC_TCF] (OUT)");
    return true;
}

int APSAIColorNode::getImageParam(AlgoPreviewProcessData* frame, aicolor::CameraImageParam* info) {
    (void)frame;
    // Picture sizes come from the packet header once it is marked valid, until then from fixed
    // sizes: 4000x3000 for the master and 2304x1728 for the slave.
    if (m_packetHeaderValid != 0) {
        *info = {int32_t(m_packetHeader.masterPictureSize.width), int32_t(m_packetHeader.masterPictureSize.height),
                 int32_t(m_packetHeader.slavePictureSize.width), int32_t(m_packetHeader.slavePictureSize.height), 0};
    } else {
        *info = {4000, 3000, 2304, 1728, 0};
    }
    return 0;
}

// Answers 0 on every path. A missing face record shows as m_faceCount -1, and other missing tags
// leave the zeroed record or the members as they were.
int APSAIColorNode::getInputMetaData(AlgoPreviewProcessData* frame, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_AICOLOR, "E");
    // Leaves before any member is touched, so the values of the previous frame stay.
    if (frame == nullptr || meta == nullptr || frame->inputImages.empty()) return 0;
    camera_metadata* m0 = frame->inputImages[0].metadata;
    DIZVendorTagMap* tags = frame->vendorTagMap;
    size_t count = 0;
    bool haveInput = false;
    const void* d = rtbTag(m0, tags, "com.tavro.InputMetadataBokehDIZ", &count);
    // The tag is copied as one struct, so only an exact size match is accepted; without it the
    // part that depends on the camera entries is skipped further down.
    if (d != nullptr && count == sizeof(InputMetadataBokehDIZ)) {
        std::memcpy(&meta->inputMeta, d, sizeof(InputMetadataBokehDIZ));
        haveInput = true;
    } else {
        DIZ_LOGE(ALGO_AICOLOR, "get meta data [%s] entryCount:%zu, sizeof(InputMetadataBokehDIZ) / sizeof(int8): %d fail",
                 "com.tavro.InputMetadataBokehDIZ", count, int(sizeof(InputMetadataBokehDIZ)));
    }
    d = rtbTag(m0, tags, "com.tavro.PlatformFaceROIInfoDIZ", &count);
    if (d != nullptr && count == sizeof(PlatformFaceROIInfo)) {
        std::memcpy(&meta->faceInfo, d, sizeof(PlatformFaceROIInfo));
        m_faceCount = rtbFaceCount(meta->faceInfo);
    } else {
        // -1 means no face record at all, unlike 0, which is a record without faces;
        // doAIColorProcess falls back to the previous faces only for -1.
        m_faceCount = -1;
        DIZ_LOGE(ALGO_AICOLOR, "get meta data [%s] fail", "com.tavro.PlatformFaceROIInfoDIZ");
    }
    // Focus sources in order of preference: the vendor tag, a centred box when reserved4 is 3,
    // then the MediaTek tag. A vendor tag that is present ends the search even if its count is not
    // 6, in which case nothing is copied.
    if ((d = rtbTag(m0, tags, "com.tavro.af.focus.roi", &count)) != nullptr) {
        if (count == 6) std::memcpy(&meta->focusRoi, d, sizeof(QFocusRoiInfo));
    } else if (frame->reserved4 == 3) {
        const int64_t W = m_pictureSize[0], H = m_pictureSize[1];
        // A 200x200 box in the middle of the picture: for 4000x3000 it runs from (1900, 1400) to
        // (2100, 1600). The weight is carried over unchanged.
        meta->focusRoi.roiType = 0;
        meta->focusRoi.region = {int32_t((W - 200) / 2), int32_t((H - 200) / 2), int32_t((W + 200) / 2),
                                 int32_t((H + 200) / 2), meta->focusRoi.region.weight};
    } else if ((d = rtbTag(m0, tags, "com.mediatek.3afeature.afroi", &count)) != nullptr && count >= 6) {
        // The box sits in values 2 to 5, which is why at least six entries are required.
        const auto* v = static_cast<const int32_t*>(d);
        meta->focusRoi.roiType = 0;
        meta->focusRoi.region.xmin = v[2];
        meta->focusRoi.region.ymin = v[3];
        meta->focusRoi.region.xmax = v[4];
        meta->focusRoi.region.ymax = v[5];
        DIZ_LOGI(ALGO_AICOLOR, "MTK replace af roi info: (%d, %d, %d, %d)", v[2], v[3], v[4], v[5]);
    } else {
        DIZ_LOGE(ALGO_AICOLOR, "get meta data [com.tavro.af.focus.roi] fail");
    }
    std::memcpy(m_faceAngles, meta->faceInfo.roll, sizeof(m_faceAngles));
    // The role numbers depend on the camera: 0 and 2 for master and slave when cameraId is 0, 1
    // and 5 otherwise.
    const int32_t masterRole = frame->cameraId != 0 ? 1 : 0;
    const int32_t slaveRole = frame->cameraId != 0 ? 5 : 2;
    // The indices are set here and again in the main loop because doProcess needs them even when
    // missing metadata ends this method early. A role that no input carries leaves its index at
    // the former value.
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        const int32_t role = frame->inputImages[i].role;
        if (role == masterRole) m_masterIndex = uint32_t(i);
        else if (role == slaveRole) m_slaveIndex = uint32_t(i);
        DIZ_LOGD(ALGO_AICOLOR, "input role[%d]: %d, m_masterIndex: %d, m_slaveIndex: %d", int(i), role, m_masterIndex,
                 m_slaveIndex);
    }
    uint32_t masterWidth = 0;
    DizBufferDesc desc;
    // If the description fails, the width stays 0 and the face rectangles of this frame scale to
    // zero.
    if (m_masterIndex < frame->inputImages.size() && camDizBufferDesc(frame->inputImages[m_masterIndex].imageBuffer, &desc) == 0)
        masterWidth = desc.width;
    // Leaving here keeps the stored rectangles, orientations and previous-face members untouched,
    // which is what the fallback for a missing face record relies on.
    if (!haveInput || m_faceCount < 0) return 0;

    const CameraMetadataDIZ* entries = meta->inputMeta.cameraMetadata;
    uint32_t masterEntry = 0, slaveEntry = 0;
    // The record holds eight entries: inputs past them are not examined.
    const size_t examined = std::min<size_t>(frame->inputImages.size(), 8);
    // Metadata entries are matched by camera id, not by the position of the images, so the
    // master's entry may have another index than the master's buffer.
    for (size_t i = 0; i < examined; ++i) {
        DIZ_LOGD(ALGO_RTB, "cameraMetadata[%d].cameraId: %d", int(i), int(entries[i].cameraId));
        if (entries[i].cameraId == entries[i].masterCameraId)
            masterEntry = uint32_t(i);
        else
            slaveEntry = uint32_t(i);
    }
    DIZ_LOGD(ALGO_RTB, "InputMetadata masterIndex: %d, InputMetadata slaveIndex: %d", masterEntry, slaveEntry);
    const CameraMetadataDIZ& me = entries[masterEntry];
    const CameraMetadataDIZ& se = entries[slaveEntry];
    rtb::rtb_process_params_t& p = m_params;
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        const int32_t role = frame->inputImages[i].role;
        if (role == masterRole) {
            m_masterIndex = uint32_t(i);
            rtb::image_data_t& m = p.master;
            // Focus coordinates live in the sensor crop if one is given, else in the full picture.
            // The ratios take them to preview pixels; an empty base gives ratio 0 instead of a
            // division by zero.
            const int64_t afW = me.fovRectIFE.width != 0 ? me.fovRectIFE.width : m_pictureSize[0];
            const int64_t afH = me.fovRectIFE.height != 0 ? me.fovRectIFE.height : m_pictureSize[1];
            const float rx = afW != 0 ? float(m_previewWidth) / float(afW) : 0.0f;
            const float ry = afH != 0 ? float(m_previewHeight) / float(afH) : 0.0f;
            const uint32_t fdW = meta->faceInfo.fdDimensionW;
            const int64_t faceBase = fdW != 0 ? int64_t(fdW) : afW;
            // No face space to scale from: no faces this frame.
            const int faces = faceBase != 0 ? m_faceCount : 0;
            // One ratio, taken from the widths, serves both axes of a face: a master 1440 wide
            // over a face space 2880 wide gives 0.5.
            const float faceRatio = faceBase != 0 ? float(masterWidth) / float(faceBase) : 0.0f;
            DIZ_LOGD(ALGO_AICOLOR, "afRect(%dx%d), masterRatio(%fx%f), face_num(%d)", rtbToInt(float(afW)),
                     rtbToInt(float(afH)), double(rx), double(ry), faces);
            m.face_num = faces;
            std::memset(m.faceROI, 0, sizeof(m.faceROI));
            for (int j = 0; j < faces; ++j) {
                const auto& f = meta->faceInfo.faces[j];
                // Faces are kept in two forms: faceROI holds left, top, width and height unscaled,
                // for the distance check in configRTBMsg, while m_faceRects holds scaled left,
                // top, right and bottom for the library.
                m.faceROI[j][0] = int32_t(f.left);
                m.faceROI[j][1] = int32_t(f.top);
                m.faceROI[j][2] = int32_t(f.width);
                m.faceROI[j][3] = int32_t(f.height);
                int32_t* r = m_faceRects[j];
                r[0] = rtbToInt(faceRatio * float(uint32_t(f.left)));
                r[1] = rtbToInt(faceRatio * float(uint32_t(f.top)));
                // The right edge is the converted left plus the converted width: at ratio 0.5,
                // left 900 and width 600 give 450 and 750.
                r[2] = r[0] + rtbToInt(faceRatio * float(uint32_t(f.width)));
                r[3] = r[1] + rtbToInt(faceRatio * float(uint32_t(f.height)));
                m_faceOris[j] = getAIColorOri(m_faceAngles[j]);
                if (j == 0)
                    DIZ_LOGI(ALGO_AICOLOR, "facerect1 %s: faceId:%d, master FaceROI = [%d, %d, %d, %d], faceAngle:%d",
                             "getInputMetaData", j, r[0], r[2], r[1], r[3], m_faceOris[j]);
                else
                    DIZ_LOGI(ALGO_AICOLOR, "FaceROI[%d] = [%d, %d, %d, %d], faceangle %d, faceRatio = %f", j, r[0], r[1],
                             r[2], r[3], m_faceOris[j], double(faceRatio));
            }
            m.fexp_time = float(double(me.exposureTime) / 1e9);
            m.freal_gain = float(me.isoSensitivity);
            m.af_state = me.afState;
            m.object_distance = rtbToInt(me.focusDistCm);
            m.focusType = meta->focusRoi.roiType;
            int32_t* rt = p.rtFocus;
            // The first face takes precedence over the focus region. rtFocus holds x, y, width and
            // height, so the edges are turned back into sizes: 450 to 750 becomes x 450, width
            // 300.
            if (faces > 0) {
                rt[0] = m_faceRects[0][0];
                rt[1] = m_faceRects[0][1];
                rt[2] = m_faceRects[0][2] - m_faceRects[0][0];
                rt[3] = m_faceRects[0][3] - m_faceRects[0][1];
            } else {
                const WeightedRegion& r = meta->focusRoi.region;
                // The region is given by its corners: with rx 0.5, xmin 1900 and xmax 2100 become
                // x 950 and width 100. The difference is taken in 64 bits so that extreme corners
                // cannot overflow.
                rt[0] = rtbToInt(rx * float(r.xmin));
                rt[1] = rtbToInt(ry * float(r.ymin));
                rt[2] = rtbToInt(rx * float(int64_t(r.xmax) - r.xmin));
                rt[3] = rtbToInt(ry * float(int64_t(r.ymax) - r.ymin));
            }
            // The level is a float turned into hundredths, 0.5 becoming 50. Without the tag the
            // blur of the previous frame stays in use.
            if (const void* lv = rtbTag(m0, tags, "com.tavro.bokeh.level", &count); lv != nullptr && count >= 1) {
                float level = 0.0f;
                std::memcpy(&level, lv, sizeof(level));
                p.blurIntensity = rtbToInt(level * 100.0f);
                DIZ_LOGD(ALGO_AICOLOR, "get meta data [%s], bokehLevel: %d", "com.tavro.bokeh.level", p.blurIntensity);
            } else {
                DIZ_LOGE(ALGO_AICOLOR, "get meta data [%s] fail", "com.tavro.bokeh.level");
            }
            DIZ_LOGD(ALGO_AICOLOR, "master fexp_time:%f, freal_gain:%f, af_state:%d,object_distance:%d",
                     double(m.fexp_time), double(m.freal_gain), m.af_state, m.object_distance);
            DIZ_LOGD(ALGO_AICOLOR, "add master FocusROI = [%d, %d, %d, %d] origin = [%d, %d, %d, %d]", rt[0], rt[1],
                     rt[2], rt[3], me.afFocusROI.left, me.afFocusROI.top, me.afFocusROI.width, me.afFocusROI.height);
        } else if (role == slaveRole) {
            m_slaveIndex = uint32_t(i);
            // A slave in this format gets no exposure or face values here; doProcess then reads
            // the message with readBokehState and does not call configRTBMsg.
            m_slaveIsY8 = camDizBufferDesc(frame->inputImages[i].imageBuffer, &desc) == 0 && desc.format == kAicY8;
            if (m_slaveIsY8 != 0) continue;
            rtb::image_data_t& s = p.slave;
            // The slave's faces scale by its crop over the preview width.
            m_streamInfo[1].width = frame->streamGeometry[0];
            // Needs the stream width stored just above, so the two lines must keep their order.
            slaveFacesOf(se, s.face_num, s.faceROI);
            s.fexp_time = float(double(se.exposureTime) / 1e9);
            s.freal_gain = float(se.isoSensitivity);
            s.af_state = se.afState;
            s.object_distance = rtbToInt(se.focusDistCm);
            DIZ_LOGD(ALGO_AICOLOR, "slave fexp_time:%f, fread_gain:%f, af_state:%d, object_distance:%d",
                     double(s.fexp_time), double(s.freal_gain), s.af_state, s.object_distance);
        }
    }
    // Reached only with a face record present. The two pointers refer to this node's own arrays,
    // not to copies, so they show whatever the last full pass wrote there.
    m_prevFaceCount = m_faceCount;
    m_prevFaceRects = &m_faceRects[0][0];
    m_prevFaceOris = m_faceOris;
    m_prevFaceOri = getAIColorOri(m_faceAngles[0]);
    return 0;
}

// Settles the message in two stages: low light and the countdowns give the first value, then a
// subject that is too far replaces it. Returns -22 for a null argument and leaves the message
// unwritten.
int APSAIColorNode::configRTBMsg(rtb::rtb_process_params_t* params, int32_t* message) {
    DIZTraceScope trace("DIZ RTB configRTBMsg");
    if (params == nullptr || message == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "invalid input data");
        return -22;
    }
    rtb::image_data_t& m = params->master;
    const float gain = m.freal_gain;
    // The countdowns of the bokeh node with this node's gains; its last message stays 1.
    rtbLowLightTriggerIso[0] = int32_t(m_tuning[1]);
    rtbLowLightTriggerIso[1] = int32_t(m_tuning[2]);
    int32_t msg = lowLightAndCountdowns(gain);
    if (m.pY != nullptr && params->slave.pY != nullptr) DIZ_LOGD(ALGO_AICOLOR, "rtbOcclusionDetect process");
    // Without faces the lens distance decides against the limit in m_tuning[3]; with faces only
    // the width of the face in focus counts.
    if (m.face_num <= 0) {
        if (float(m.object_distance) > m_tuning[3]) msg = rtb::CAM_RTB_MSG_TOO_FAR;
    } else {
        int index = 0;
        if (faceInFocus(m.faceROI, m.face_num, params->rtFocus, &index)) {
            DIZ_LOGD(ALGO_AICOLOR, "distance threshold:%d", 76);
            // The limit applies to the unscaled face width: 75 is too far, 76 is not. With no face
            // in focus the low-light message stands.
            if (m.faceROI[index][2] < 76) msg = rtb::CAM_RTB_MSG_TOO_FAR;
        }
    }
    *message = msg;
    DIZ_LOGI(ALGO_AICOLOR,
             "m_lastBokehMsg:%d, object_distance_cm:%d, face_widh:%d, freal_gain:%f, MsgType:%d,mode_%d,rtbOcclusionDetect",
             m_lastBokehMsg, m.object_distance, m.faceROI[0][2], double(gain), msg, params->portrait_mode);
    return 0;
}

// Gathers faces, focus point and blur level into the library's parameters and returns the
// library's own result code, or -1 when the frame or the function table is null. The images must
// already be described in m_offscreen.
int APSAIColorNode::doAIColorProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("aicolorProcess");
    DIZ_LOGI(ALGO_AICOLOR, "aicolorProcess E, cameraId %d", frame != nullptr ? frame->cameraId : 0);
    const int start = rtbClockMs();
    aicolor::ProcessParam param{};
    if (m_faceCount < 0) {
        param.faceOri = m_prevFaceOri;
        param.faceRects = m_prevFaceRects;
        param.faceOris = m_prevFaceOris;
        param.faceCount = m_prevFaceCount;
        DIZ_LOGI(ALGO_AICOLOR, "no fd in logicMetadata, use previous fd");
    } else {
        param.faceOri = getAIColorOri(m_faceAngles[0]);
        param.faceRects = &m_faceRects[0][0];
        param.faceOris = m_faceOris;
        param.faceCount = m_faceCount;
    }
    const int32_t* rt = m_params.rtFocus;
    // The focus point is the centre of the rectangle: x 450 with width 300 gives 600. The sum is
    // widened first so that it cannot overflow 32 bits.
    param.focusX = int32_t((int64_t(rt[0]) + rt[2] / 2));
    param.focusY = int32_t((int64_t(rt[1]) + rt[3] / 2));
    param.faceRatio = m_tuning[0];
    DIZ_LOGI(ALGO_AICOLOR,
             "MetaDta: FaceOri(%d), ptFocus(%d,%d), fFaceRatio: %.2f, lowLightTriggerIsoHigh: %f, lowLightTriggerIsoLow: %f, "
             "lensDistanceThres: %f",
             param.faceOri, param.focusX, param.focusY, double(param.faceRatio), double(m_tuning[1]),
             double(m_tuning[2]), double(m_tuning[3]));
    aicolor::LevelParam level{47, m_params.blurIntensity, m_params.blurIntensity};
    AIColorFuncTable* f = mAIColorLibHandle;
    if (frame == nullptr || f == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "param: %p or mAIColorLibHandle: %p is NULL return", static_cast<void*>(frame),
                 static_cast<void*>(f));
        return -1;
    }
    size_t count = 0;
    const void* v = rtbJsonValues("com.tavro.diz.params.aicolor.msg.enable", &count);
    if (v != nullptr && count == 1) {
        const int32_t on = *static_cast<const int32_t*>(v);
        DIZ_LOGI(ALGO_AICOLOR, "msg_enable: %d", on);
        // With the switch on, any message but success makes the library see no faces, though the
        // rectangle pointer stays set. This is why m_currentMsg has to be final before this method
        // runs.
        if (on == 1 && m_currentMsg != rtb::CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS) {
            param.faceCount = 0;
            DIZ_LOGI(ALGO_AICOLOR, "msg is not CAM_RTB_MSG_DEPTH_EFFECT_SUCCESS msg:%d", m_currentMsg);
        }
    } else {
        DIZ_LOGI(ALGO_AICOLOR, "com.tavro.diz.params.aicolor.msg.enable failed");
    }
    aicolor::Offscreen* o = m_offscreen;
    // processEx is preferred where the function table has it, as it also takes the master's
    // timestamp, or 0 if none is set. Both calls get master, slave and output in the same order.
    const int rc = f->processEx != nullptr
                       ? f->processEx(m_algoHandle, &o[0], &o[1], m_masterTimestamp != nullptr ? *m_masterTimestamp : 0,
                                      &param, &level, &o[2])
                       : f->process(m_algoHandle, &o[0], &o[1], &param, &level, &o[2]);
    m_processTime = rtbClockMs() - start;
    DIZ_LOGI(ALGO_AICOLOR, "process_time:%d ms, aicolorProcess X, processresult :%d", m_processTime, rc);
    return rc;
}

// Source and destination each bring their own stride and scanline, so padding may differ between
// them. The null test also covers a buffer that could not be locked, since doProcess clears the
// plane pointers beforehand.
int APSAIColorNode::copyImage(rtb::image_data_t* dst, rtb::image_data_t* src) {
    if (dst == nullptr || src == nullptr || dst->pY == nullptr || src->pY == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "addr is NULL");
        return -22;
    }
    DIZ_LOGI(ALGO_AICOLOR, "pDst: %p, pSrc: %p, dst stridexscanline: %dx%d", dst->pY, src->pY, dst->stride, dst->scanline);
    rtbCopyNv(dst->pY, dst->stride, dst->scanline, src->pY, src->stride, src->scanline);
    return 0;
}

// Fails only for a null frame (-1) or more than two inputs (-22). Everything later, a library
// error included, still returns 0, with the message passed back in the frame's result.
int APSAIColorNode::doProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ AIColor doProcess");
    m_confidence = 0;
    if (frame == nullptr) {
        DIZ_LOGE(ALGO_AICOLOR, "input param is NULL");
        return -1;
    }
    // The reset has to precede the processing of the same frame, and it needs both the optional
    // table entry and a live algorithm handle. The request flag is only read here.
    if (m_resetRequest != 0 && mAIColorLibHandle != nullptr && mAIColorLibHandle->reset != nullptr &&
        m_algoHandle != nullptr) {
        mAIColorLibHandle->reset(m_algoHandle);
        DIZ_LOGI(ALGO_AICOLOR, "reset this frame before process");
    }
    auto meta = std::make_unique<BokehMetaData>();
    std::memset(meta.get(), 0, sizeof(BokehMetaData));
    getInputMetaData(frame, meta.get());
    // Has to follow getInputMetaData, which sets the format flag for the slave.
    if (m_slaveIsY8 != 0 && !frame->inputImages.empty()) m_currentMsg = readBokehState(frame);
    DIZ_LOGI(ALGO_AICOLOR, "E frame number:%d", frame->frameNumber);
    const size_t inputs = frame->inputImages.size();
    // The plane arrays below hold two entries, so this test guards their bounds; it also comes
    // before the first lock, so the return has nothing to release.
    if (inputs > 2) {
        DIZ_LOGE(ALGO_AICOLOR, "imput img number %lu exceed NUM_PHYSICAL_CAMERAS!", static_cast<unsigned long>(inputs));
        return -22;
    }
    DizBufferPlanes inPlanes[2];
    bool inLocked[2] = {};
    for (size_t i = 0; i < inputs; ++i)
        inLocked[i] = camDizBufferLockPlanes(frame->inputImages[i].imageBuffer, &inPlanes[i], kAicLockUsage, -1) == 0;
    void* outBuffer = frame->outputImages.empty() ? nullptr : frame->outputImages[0].imageBuffer;
    DizBufferPlanes outPlanes;
    const bool outLocked = outBuffer != nullptr && camDizBufferLockPlanes(outBuffer, &outPlanes, kAicLockUsage, -1) == 0;
    const int start = rtbClockMs();
    rtb::rtb_process_params_t& p = m_params;
    // The pointers still refer to buffers of the previous frame. Clearing them lets copyImage
    // refuse an image that does not get locked this time.
    p.output.pY = p.master.pY = p.slave.pY = nullptr;
    bool usable = outLocked;
    if (outLocked) {
        rtbFillImage(&p.output, outPlanes, 1);
        DIZ_LOGI(ALGO_AICOLOR, "frame number: %d, output format: %d, stride: %d, scanline: %d", frame->frameNumber,
                 int(outPlanes.format), p.output.stride, p.output.scanline);
        usable = prepareAlgoImage(outPlanes, &m_offscreen[2]);
    }
    bool haveMaster = false, haveSlave = false;
    // The index may be left from an earlier frame with more inputs, so it is checked against the
    // present count before the lock flag is read.
    if (m_masterIndex < inputs && inLocked[m_masterIndex]) {
        rtbFillImage(&p.master, inPlanes[m_masterIndex], 1);
        // Points into the frame itself and is therefore cleared again before the method returns.
        m_masterTimestamp = &frame->inputImages[m_masterIndex].frameId;
        haveMaster = prepareAlgoImage(inPlanes[m_masterIndex], &m_offscreen[0]);
    }
    // A slave index left on the master's input hands that image as the slave too.
    if (m_slaveIndex < inputs && inLocked[m_slaveIndex]) {
        rtbFillImage(&p.slave, inPlanes[m_slaveIndex], m_slaveIsY8 != 0 ? 3 : 1);
        haveSlave = prepareAlgoImage(inPlanes[m_slaveIndex], &m_offscreen[1]);
    }
    p.portrait_mode = 0;
    const int bufferSize = outLocked ? int(outPlanes.size) : 0;
    // The library runs only with an initialised node and three images in formats it accepts; one
    // failing condition sends the frame to the copy.
    if (m_rtbInitialized != 0 && usable && haveMaster && haveSlave) {
        if (m_slaveIsY8 == 0) configRTBMsg(&p, &m_currentMsg);
        if (doAIColorProcess(frame) != 0) DIZ_LOGE(ALGO_AICOLOR, "doAIColorProcess failed, m_masterIndex:%d", m_masterIndex);
    } else {
        // Not initialised, or an image the library cannot take: the master stands.
        m_currentMsg = 0;
        DIZ_LOGE(ALGO_AICOLOR, "rtb not initialized, frame %d, copy input to output, bufferSize: %d", frame->frameNumber,
                 bufferSize);
        copyImage(&p.output, &p.master);
    }
    DIZ_LOGI(ALGO_AICOLOR, "rtb process time: %d ms, frame number:%d", rtbClockMs() - start, frame->frameNumber);
    // Only buffers whose lock succeeded are unlocked, and only after both the library call and the
    // copy are done with their planes.
    for (size_t i = 0; i < inputs; ++i)
        if (inLocked[i]) camDizBufferUnlock(frame->inputImages[i].imageBuffer, nullptr);
    if (outLocked) camDizBufferUnlock(outBuffer, nullptr);
    m_masterTimestamp = nullptr;
    // Reports the message of either route; a copied frame reports 0.
    frame->processDataResult.previewResult.result = m_currentMsg;
    DIZ_LOGI(ALGO_AICOLOR, "X frame number:%d", frame->frameNumber);
    return 0;
}

}  // namespace android
