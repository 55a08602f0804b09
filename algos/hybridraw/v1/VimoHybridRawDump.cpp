// First version's parameter text file and image dump writers.
#include <algorithm>

#include "hybridraw/HybridRawDump.h"
#include "hybridraw/v1/VimoHybridRaw.h"

namespace android {

using namespace hybridraw;
using hybridraw1::gProcessParams;
using hybridraw1::gSensorInfo;

namespace hybridraw1 {
std::string gDumpName;
}  // namespace hybridraw1

namespace {

// Upper limit on the shading rows printed per channel, whatever row count the metadata gave.
constexpr int kMaxShadingRows = 60;

// Prints one frame's block. Only the gains, ISO, shutter, lux index and EV belong to frame i; the
// matrix, black levels, zoom and faces come from the shared record and repeat in each block.
void frameBlock(TextDump& f, int i) {
    const HybridRawProcess_InputParams& p = gProcessParams;
    const HybridRawFrameBlock& b = p.frames[i];
    f.put("\n[InputFrameIndex:%d]\n", i);
    f.put("redGain:%f\nblueGain:%f\n", double(b.wbGains[0]), double(b.wbGains[3]));
    // The total is recomputed from the two gains of the block: 2.0 and 1.5 print 3.0, while the
    // stored ISO counts in hundredths, where the same product is 300.
    f.put("totalGain:%f\nsensorGain:%f\nispGain:%f\n", double(b.sensorGain * b.ispGain), double(b.sensorGain),
          double(b.ispGain));
    f.put("EV[%d]:%d\n", i, p.EV[i]);
    f.put("ISO:%d\n", b.ISO);
    f.put("bFlashUsed:0\n");
    f.put("CCM:");
    f.floats(p.CCM, 9);
    f.put("shutter:%f\nluxIndex:%d\nexpIndex:%d\nadrc_gain:%f\n", double(b.shutter), static_cast<int>(b.luxIndex),
          p.expIndex, double(b.adrc_gain));
    f.put("imageBitDepth:%d\n", p.imageBitDepth);
    f.put("blackLevel[0]:%f\nblackLevel[1]:%f\nblackLevel[2]:%f\nblackLevel[3]:%f\n", double(p.blackLevel[0]),
          double(p.blackLevel[1]), double(p.blackLevel[2]), double(p.blackLevel[3]));
    f.put("scene_mode:%d\ninputMode:%d\ndata_zoom_mode:%d\nzoomFactor:%f\n", p.scene_mode, p.inputMode,
          p.data_zoom_mode, double(p.zoomFactor));
    f.put("raw_format:%d\n", p.raw_format);
    f.put("device_orientation:%d\n", gSensorInfo.deviceOrientation);
    f.put("face_cnt:%d\n", p.face_cnt);
    // The count line above prints face_cnt as stored; the loop is clamped so that a negative or
    // too large count cannot index outside faceRect.
    for (int k = 0; k < std::max(0, std::min(p.face_cnt, kHybridRawMaxFaces)); ++k) {
        const int32_t* r = p.faceRect[k];
        // One rotation value serves the whole capture, so it repeats for each face.
        f.put("left:%d\ntop:%d\nright:%d\nbottom:%d\nrotation:%d\n", r[0], r[1], r[2], r[3], p.rotation);
    }
}

void captureBlock(TextDump& f) {
    const HybridRawProcess_InputParams& p = gProcessParams;
    f.put("gamma_table_len:%d\n", p.gamma_table_len);
    f.put("gamma_table_x=");
    // Prints the first 256 points; the closing point that fillTables may write at index 256 does
    // not appear, whereas the tone curve below is printed with its closing point.
    f.floats(p.gamma_table_x, 256);
    f.put("gamma_table_y=");
    f.floats(p.gamma_table_y, 256);
    f.put("gtm_enable:%d\n", p.gtm_enable);
    f.put("gtm_table_len:%d\n", p.gtm_table_len);
    f.put("gtm_table_x=");
    f.floats(p.gtm_table_x, kHybridRawGammaEntries);
    f.put("gtm_table_y=");
    f.floats(p.gtm_table_y, kHybridRawGammaEntries);
    f.put("baseFrameFusionEnable:%d\n", p.baseFrameFusionEnable);
    f.put("highlightLSCEnable:%d\n", p.highlightLSCEnable);
    f.put("sensorInfo:%d\n", p.sensorInfo);
    f.put("cropRegion: left:%d, top:%d, right:%d, bottom:%d\n", p.cropRegion[0], p.cropRegion[1], p.cropRegion[2],
          p.cropRegion[3]);
    f.put("baseFrame:%d\n", p.baseFrame);
    f.put("CCT:%d\n", gSensorInfo.CCT);
    // Held to 0..60 for the table loops: a count of 75 prints 60 rows and a negative one prints
    // none. The lsc_height line still shows the count as read.
    const int rows = std::max(0, std::min(hybridraw1::gLscRows, kMaxShadingRows));
    // Channel 0's length stands for all four, since hybridRawSetProcessParam stores the same
    // length in each.
    f.putWide("nLscChannelLength:%d\nlsc_width:%d\nlsc_height:%d\n\n", p.nLscChannelLength[0], kHybridRawLscColumns,
              hybridraw1::gLscRows);
    const char* names[4] = {"R", "Gr", "Gb", "B"};
    for (int c = 0; c < 4; ++c) {
        f.putWide(" =======LSC Table %s=======\n", names[c]);
        f.rows(p.lscTable[c], rows, true);
    }
}

}  // namespace

void hybridRawSaveParametesV1(AlgoProcessData* data, int frameIndex) {
    // The index limit also protects the frames and EV arrays that frameBlock reads with it.
    if (data == nullptr || frameIndex < 0 || frameIndex >= kHybridRawMaxFrames) return;
    // The name is stored on first use, so the calls for later frames of the capture reach the same
    // file.
    if (hybridraw1::gDumpName.empty()) hybridraw1::gDumpName = dumpName(data);
    TextDump f(hybridraw1::gDumpName, gProcessParams.width, gProcessParams.height, false);
    if (!f.open()) return;
    if (frameIndex == 0) f.put("Hybrid Raw RAW Algorithm\n");
    frameBlock(f, frameIndex);
    // With frameNum 4 the capture-wide block follows frame 3; with a single frame, the title, the
    // frame block and this block all come from one call.
    if (frameIndex == gProcessParams.frameNum - 1) captureBlock(f);
}

void hybridRawDumpRaw(const char* data, const char* path, int width, int height) { dumpRaw(data, path, width, height); }

void hybridRawDumpOutImage(const char* plane0, const void* plane1, const char* path, int width, int height) {
    dumpTwoPlanes(plane0, plane1, path, width, height);
}

}  // namespace android
