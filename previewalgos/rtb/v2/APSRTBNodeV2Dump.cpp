// The generation-2 node's debug dumps: the frame images while the count or the motion dump is
// on (one count step per frame, below zero with the motion dump) and the parameter text with the
// zoom crops, under the host's dump folder.
#include <cstdio>
#include <cstring>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace android {

int APSRTBNodeV2::dumpRtb(rtb::image_data_t* image, int index, int frameNumber, std::string name) {
    return dumpRtbIn(DIZDump::getDumpPath(), image, index, frameNumber, name);
}

void APSRTBNodeV2::dumpFrameImage(rtb::image_data_t* image, int frameNumber, const char* name, const char* pointerLine) {
    if (m_dumpCount == 0 && m_eisDump == 0) return;
    const bool output = std::strcmp(name, "RTB_output") == 0;
    if (output) DIZ_LOGI(ALGO_RTB, "%s pY: %p, pV: %p", pointerLine, image->pY, image->pV);
    dumpRtb(image, m_dumpCount, frameNumber, name);
    if (output) --m_dumpCount;
}

int APSRTBNodeV2::dumpPreviewParamTxt(AlgoPreviewProcessData* frame) {
    char timeText[128] = {};
    getFormatTime(timeText, sizeof(timeText));
    char file[256];
    std::snprintf(file, sizeof(file), "%sIMG%s_Bokeh_PreviewParams_frameID%d.txt", DIZDump::getDumpPath().c_str(),
                  timeText, frame != nullptr ? frame->frameNumber : 0);
    FILE* f = dizfs::fopen(file, "w");
    if (f == nullptr) return 0;
    DIZ_LOGD(ALGO_RTB, "dump APSRTBNodeV2 output:%s", file);
    const rtb::rtb_process_params_v2_t& p = m_paramsV2;
    int size = 0;
    paramTextHead(f, size, p.master, p.output.height, p.rtFocus, p.blurIntensity);
    rtbTextLine(f, size, "--Crop info\n");
    rtbTextLine(f, size, "  image_metadata_t:cropsize[0 0 %d %d]\n", p.cameraImageInfo[0].sensorCropWidth,
               p.cameraImageInfo[0].sensorCropHeight);
    paramTextOis(f, size);
    rtbTextLine(f, size, "--zoom ratio info\n");
    const char* labels[2] = {"master", "slave"};
    for (int i = 0; i < 2; ++i)
        rtbTextLine(f, size, "  %sZoomRatioParam:  realZoomRatio=%f, crop: (%d, %d, %d, %d)\n", labels[i],
                   double(p.zoom[i].ratio), p.zoom[i].left, p.zoom[i].top, p.zoom[i].width, p.zoom[i].height);
    rtbTextLine(f, size, "PARAMS: end\n");
    DIZ_LOGD(ALGO_RTB, "dumped file: %s size: %d", file, size);
    return std::fclose(f);
}

}  // namespace android
