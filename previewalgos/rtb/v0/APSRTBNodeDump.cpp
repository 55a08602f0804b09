// The generation-0 node's debug dumps: the switches read at init, the master, slave and output
// image files, the per-frame parameter text and the log lines of the metadata records.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZNodeUtils.h"
#include "rtb/v0/APSRTBNode.h"

namespace android {

namespace {

// The frame step's extra dumps and parameter text: motion dump, the debug UI's switch, or a
// zoom change while the animation dump is on.
bool extraDumps(const APSRTBNode& n) {
    return n.m_eisDump != 0 || DIZDump::mDebugUIPreviewDumpOpen || (n.m_dumpAnimaEnable && n.m_zoomChanged != 0);
}

}  // namespace

void rtbTextLine(FILE* f, int& size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(f, format, args);
    va_end(args);
    if (n > 0) size += n;
}

void APSRTBNode::setDumpInfo() {
    m_dumpCount = nodeDebugProperty("cam.diz.bokeh.dumpcount", 0);
    m_dumpTextEnable = nodeDebugProperty("persist.camera.diz.rtb.dumptextenable", 0) != 0;
    m_dumpAnimaEnable = nodeDebugProperty("persist.camera.diz.rtb.dumpAnimaEnable", 0) != 0;
}

int APSRTBNode::dumpRtb(rtb::image_data_t* image, int index, int frameNumber, std::string name) {
    return dumpRtbIn(DIZDump::getPreviewDumpPath(), image, index, frameNumber, name);
}

int APSRTBNode::dumpRtbIn(const std::string& folder, rtb::image_data_t* image, int index, int frameNumber,
                          const std::string& name) {
    if (image == nullptr) return 0;
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    char file[256];
    std::snprintf(file, sizeof(file), "%sIMG%s_%dx%d_idx_%d_%s_%d.yuv", folder.c_str(), timeText, image->stride,
                  image->scanline, frameNumber, name.c_str(), index);
    DIZ_LOGI(ALGO_RTB, "dump file name: %s", file);
    // Formed in 64 bits, not 32: a product past the int range would wrap into a huge write.
    const int64_t plane = int64_t(image->stride) * image->scanline;
    int64_t bytes = plane * 3 / 2;
    if (name == "RTB_slave" && m_slaveIsY8 != 0) {
        DIZ_LOGI(ALGO_RTB, "mtk slave image format is y8, image size: %d", int(plane));
        bytes = plane;
    }
    if (bytes > 0 && image->pY != nullptr) DIZDump::dumpImage(file, image->pY, size_t(bytes));
    return 0;
}

void APSRTBNode::dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine) {
    if (m_dumpCount != 0) {
        DIZ_LOGI(ALGO_RTB, "%s pY: %p, pV: %p", pointerLine, image->pY, image->pV);
        dumpRtb(image, m_dumpCount, frameNumber, name);
    }
    if (std::strcmp(name, "RTB_output") == 0 && m_dumpCount != 0) --m_dumpCount;
    if (extraDumps(*this)) dumpRtb(image, 0, frameNumber, name);
}

void APSRTBNode::paramTextHead(FILE* f, int& size, const rtb::image_data_t& m, int32_t outputHeight,
                               const int32_t* rt, int32_t blur, const int32_t* faceAngles) {
    rtbTextLine(f, size, "PARAMS: start\n");
    rtbTextLine(f, size, "metaData==>\n");
    rtbTextLine(f, size, "--master info:\n");
    rtbTextLine(f, size, "  image_metadata_t size(%dx%d)\n", m.width, outputHeight);
    rtbTextLine(f, size, "  face: face_num=%d\n", m.face_num);
    for (int i = 0; i < m.face_num && i < rtb::kRtbMaxFaces; ++i)
        rtbTextLine(f, size, "    face[%d] coordinate(%d,%d,%d,%d),angles(%d)\n", i, m.faceROI[i][0], m.faceROI[i][1], m.faceROI[i][2],
             m.faceROI[i][3], faceAngles != nullptr ? faceAngles[i] : m.rotation);
    rtbTextLine(f, size, "--focus info\n");
    rtbTextLine(f, size, "  image_metadata_t:ptFocus:[%d,%d], rtFocus[%d,%d,%d,%d]\n", int(int64_t(rt[0]) + rt[2] / 2),
         int(int64_t(rt[1]) + rt[3] / 2), rt[0], rt[1], rt[2], rt[3]);
    rtbTextLine(f, size, "--blur info:%d\n", blur);
}

void APSRTBNode::paramTextOis(FILE* f, int& size) {
    rtbTextLine(f, size, "--ois info\n");
    const paral::BokehOISValue& o = m_oisBlock;
    rtbTextLine(f, size, "  [USE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n");
    rtbTextLine(f, size, "    %d, %f, %f, %f, %f, %f \n", o.masterOisValid, double(o.masterHall[0]), double(o.masterHall[1]),
         double(o.masterCoeff.xcoeff), double(o.masterCoeff.ycoeff), double(o.masterCoeff.zcoeff));
    rtbTextLine(f, size, "  [USE SLAVE] ois_enable , Hall_x , Hall_y, Hal_xcoeff, Hal_ycoeff, Hal_zcoeff \n");
    rtbTextLine(f, size, "    %d, %f, %f, %f, %f, %f \n", o.slaveOisValid, double(o.slaveHall[0]), double(o.slaveHall[1]),
         double(o.slaveCoeff.xcoeff), double(o.slaveCoeff.ycoeff), double(o.slaveCoeff.zcoeff));
}

FILE* APSRTBNode::openParamText(AlgoPreviewProcessData* frame, char (&file)[256]) {
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    std::snprintf(file, sizeof(file), "%sIMG%s_Bokeh_PreviewParams_frameID%d.txt", DIZDump::getPreviewDumpPath().c_str(),
                  timeText, frame != nullptr ? frame->frameNumber : 0);
    return dizfs::fopen(file, "w");
}

int APSRTBNode::dumpPreviewParamTxt(AlgoPreviewProcessData* frame) {
    char file[256];
    FILE* f = openParamText(frame, file);
    if (f == nullptr) return 0;
    DIZ_LOGD(ALGO_RTB, "dump APSRTBNode output:%s", file);
    int size = 0;
    paramTextHead(f, size, m_params.master, m_params.output.height, m_params.rtFocus, m_params.blurIntensity);
    rtbTextLine(f, size, "--Crop info\n");
    const rtb::rtb_camera_image_t* ci = m_params.cameraImageInfo;
    rtbTextLine(f, size, "  image_metadata_t:cropsize master[0 0 %d %d], slave[0 0 %d %d], zoomRatio[%f]\n", ci[0].sensorCropWidth,
         ci[0].sensorCropHeight, ci[1].sensorCropWidth, ci[1].sensorCropHeight, double(m_halZoomRatio));
    paramTextOis(f, size);
    rtbTextLine(f, size, "PARAMS: end\n");
    DIZ_LOGD(ALGO_RTB, "dumped file: %s size: %d", file, size);
    return std::fclose(f);
}

void APSRTBNode::bokehDumpQInputMetadata(InputMetadataBokehDIZ* meta) {
    if (meta == nullptr) {
        DIZ_LOGD(ALGO_RTB, "pInputMetaData is NULL");
        return;
    }
    if (!dizLogEnabled(DIZ_LOG_DEBUG, diztag::ALGO_RTB.id)) return;
    for (int i = 0; i < 8; ++i) {
        const CameraMetadataDIZ& e = meta->cameraMetadata[i];
        if (e.isValid == 0) DIZ_LOGD(ALGO_RTB, "ERROR metaData[%d] is not vaild!", i);
        auto region = [](const char* label, const BokehRegion& r) {
            DIZ_LOGD(ALGO_RTB, "%s:[%d, %d, %d, %d]", label, r.left, r.top, r.width, r.height);
        };
        DIZ_LOGD(ALGO_RTB, "i                  :%d", i);
        DIZ_LOGD(ALGO_RTB, "isValid            :%d", e.isValid);
        DIZ_LOGD(ALGO_RTB, "cameraID         :%d", e.cameraId);
        DIZ_LOGD(ALGO_RTB, "masterCameraID   :%d", e.masterCameraId);
        region("userCropRegion     ", e.userCropRegion);
        region("pipelineCropRegion ", e.pipelineCropRegion);
        region("fovRectIFE         ", e.fovRectIFE);
        region("ifeAppliedCrop     ", e.ifeAppliedCrop);
        DIZ_LOGD(ALGO_RTB, "afFocusROI         :[%d, %d, %d, %d] -- weight:%d", e.afFocusROI.left, e.afFocusROI.top,
                 e.afFocusROI.width, e.afFocusROI.height, e.afFocusWeight);
        region("activeArraySize     ", e.activeArraySize);
        DIZ_LOGD(ALGO_RTB, "lux                 :%f", double(e.lux));
        DIZ_LOGD(ALGO_RTB, "focusDistCm         :%f", double(e.focusDistCm));
        DIZ_LOGD(ALGO_RTB, "afState             :%u", e.afState);
        DIZ_LOGD(ALGO_RTB, "isoSensitivity      :%d", e.isoSensitivity);
        DIZ_LOGD(ALGO_RTB, "exposureTime        :%lld", static_cast<long long>(e.exposureTime));
    }
}

void APSRTBNode::rtbDumpQFocusRoiInfo(QFocusRoiInfo* roi) {
    if (roi == nullptr) return;
    DIZ_LOGD(ALGO_RTB, "roiType            :%d", roi->roiType);
    const WeightedRegion& r = roi->region;
    DIZ_LOGD(ALGO_RTB, "weightedRegion     :[%d, %d, %d, %d], weight=%d", r.xmin, r.ymin, r.xmax, r.ymax, r.weight);
}

void APSRTBNode::rtbDumpPlatformFaceROIInfo(::PlatformFaceROIInfo* faces) {
    if (faces == nullptr) return;
    DIZ_LOGD(ALGO_RTB, "------------------------");
    DIZ_LOGD(ALGO_RTB, "requestId            :%llu", static_cast<unsigned long long>(faces->requestId));
    DIZ_LOGD(ALGO_RTB, "ROICount             :%d", int(faces->faceNum));
    DIZ_LOGD(ALGO_RTB, "previewScaleRatioW   :%f", double(faces->previewScaleRatioW));
    DIZ_LOGD(ALGO_RTB, "previewScaleRatioH   :%f", double(faces->previewScaleRatioH));
    DIZ_LOGD(ALGO_RTB, "fdDimensionW         :%d", faces->fdDimensionW);
    DIZ_LOGD(ALGO_RTB, "fdDimensionH         :%d", faces->fdDimensionH);
}

void APSRTBNode::printDebugMetadata(AlgoPreviewProcessData* frame, InputMetadataBokehDIZ* meta) {
    if (frame == nullptr || meta == nullptr) return;
    int32_t frameId = 0;
    std::memcpy(&frameId, meta->head, sizeof(frameId));
    DIZ_LOGI(ALGO_RTB, "requestId %d, frameId %d", frame->frameNumber, frameId);
    for (int id = 0; id < 8; ++id) {
        const CameraMetadataDIZ& e = meta->cameraMetadata[id];
        const BokehRegion &u = e.userCropRegion, &p = e.pipelineCropRegion, &a = e.afFocusROI;
        DIZ_LOGI(ALGO_RTB, "id %d, userCropRegion (%d, %d, %d, %d) pipelineCropRegion (%d, %d, %d, %d)", id, u.left, u.top,
                 u.width, u.height, p.left, p.top, p.width, p.height);
        DIZ_LOGI(ALGO_RTB, "id %d, afState %d, focusDistCm %f, afFocusROI (%d, %d, %d, %d, %d)", id, int(e.afState),
                 double(e.focusDistCm), a.left, a.top, a.width, a.height, e.afFocusWeight);
        DIZ_LOGI(ALGO_RTB, "id %d, lux %f, YUVCisoSensitivity %d, exposureTime %ld", id, double(e.lux), e.isoSensitivity,
                 static_cast<long>(e.exposureTime));
    }
}

}  // namespace android
