// The five-frame engine's dumps of a capture in dump modes 1, 2 and 8: its first five inputs as
// NV21 files and the parameter text, named by generation.
#include <algorithm>
#include <cstdio>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "bokeh/v0/bokeh/VimvAridoDump.h"
#include "bokeh/v0/hdr/VimvAridoLlHdr.h"
#include "bokeh/v1/bokeh/VimvAridoDumpV1.h"
#include "hdr/VimoHdrSupport.h"

namespace android {

namespace {

// Writes one file per input and works on a best-effort basis: a frame whose name or spans cannot
// be built is skipped and the loop goes on with the next. An inputCount of 0 or less writes
// nothing, and a sixth or later input is ignored.
void dumpFrames(const hdr_5frame_engine* e) {
    const auto id = static_cast<unsigned long long>(e->captureId);
    for (int i = 0; i < std::min(e->inputCount, 5); ++i) {
        const BokehOffscreen& in = e->inputs[i];
        const auto stride = static_cast<unsigned>(in.pi32Pitch[0]);
        const auto scanline = static_cast<unsigned>(e->capture.scanline);
        char path[bokehdump::kNameSize];
        // The generations order the tag and the id differently, and tools that match names depend
        // on it. For id 7, frame 0, 4096x3072 and EV 0 the generation-1 format yields
        // "llhdrinputIMG_7_0_4096x3072_ev_0.nv21", the other one
        // "IMG7_llhdrinput_0_4096x3072_ev_0.nv21".
        const bool named =
            e->generation1
                ? bokehdump::dumpName(path, "%sIMG_%llu_%d_%ux%u_ev_%d.nv21", "llhdrinput", id, i, stride, scanline,
                                      e->capture.m_EV[i])
                : bokehdump::dumpName(path, "IMG%llu_%s_%d_%ux%u_ev_%d.nv21", id, "llhdrinput", i, stride, scanline,
                                      e->capture.m_EV[i]);
        bokehdump::Span spans[2];
        // The luma address comes from e->luma[i], not from the input's own first plane, while the
        // chroma address is the input's second plane. The pitch of plane 0 is the only pitch
        // handed over.
        const size_t n = bokehdump::frameSpans(e->luma[i], in.ppu8Plane[1], nullptr, in.pi32Pitch[0],
                                               e->capture.scanline, spans);
        if (named && n != 0) bokehdump::writeSpans(path, spans, n);
    }
}

// Each piece is written whole (a version text of any length included).
void dumpText(const hdr_5frame_engine* e) {
    DIZ_LOGI(ALGO_HDR, "begin to dump txt to save debug info");
    const llhdr_param_t& c = e->capture;
    const auto id = static_cast<unsigned long long>(e->captureId);
    // A capture 4000 wide is therefore named 4032, so this width need not equal the stride in the
    // names of the frame files.
    const int width = c.width + 32;  // the name carries the width plus 32
    char path[bokehdump::kNameSize];
    const bool named =
        e->generation1
            ? bokehdump::dumpName(path, "%sIMG_%llu_0_%dx%d_ev_%d.txt", "llhdrinput", id, width, c.height, c.m_EV[0])
            : bokehdump::dumpName(path, "IMG%lld_%s_0_%dx%d_ev_%d.txt", static_cast<long long>(id), "llhdrinput",
                                  width, c.height, c.m_EV[0]);
    // "w+" empties an existing file of the same name. Without a usable name nothing is opened and
    // only the version is logged.
    FILE* file = named ? dizfs::fopen(path, "w+") : nullptr;
    // Asked for ahead of the file test, so the version reaches the log even when the text file
    // cannot be opened. An engine without the entry point is tolerated.
    const char* version = e->ARC_LLHDR_GetVersion != nullptr ? hdrVersionText(e->ARC_LLHDR_GetVersion()) : "";
    DIZ_LOGI(ALGO_HDR, "llhdrApiGetVersion: %s", version);
    if (file == nullptr) return;
    std::fprintf(file, "[0]\niso=%d\nluxindex=%.3f\nispgain=%.3f\ndrcgain=%.3f\nimageorient=%d\ninputFrameNum=5\n", c.iso,
                 static_cast<double>(c.luxIndex), static_cast<double>(c.ispGain), static_cast<double>(c.drcGain),
                 e->orientation);
    std::fprintf(file, "fEvCompVal_0=%d\nfEvCompVal_1=%d\nfEvCompVal_2=%d\nfEvCompVal_3=%d\nfEvCompVal_4=%d\n",
                 c.m_EV[0], c.m_EV[1], c.m_EV[2], c.m_EV[3], c.m_EV[4]);
    std::fprintf(file, "facenum=%d\n", c.face_data.num_faces);
    const BokehHdrFaceInfo& faces = e->faceRecord;
    // Both arrays must be present before an entry is read. A negative faceNum becomes 0, and at
    // most 10 faces are listed, so the number of sections can be lower than the facenum line,
    // which comes from the capture record instead.
    const int shown = faces.rcFace != nullptr && faces.faceOrient != nullptr
                          ? std::clamp(faces.faceNum, 0, std::min(kLlhdrMaxFaces, 10))
                          : 0;
    for (int i = 0; i < shown; ++i) {
        std::fprintf(file, "[face_%d]\nleft=%d\ntop=%d\nright=%d\nbottom=%d\norient=%d\n", i, faces.rcFace[i][0],
                     faces.rcFace[i][1], faces.rcFace[i][2], faces.rcFace[i][3], faces.faceOrient[i]);
    }
    const BokehLlhdrParams& p = e->params;
    std::fprintf(file,
                 "Intensity=%d\nLightIntensity=%d\nSaturation=%d\nSharpenIntensity=%d\nYReprocIntensity=%d\n"
                 "UVReprocIntensity=%d\nEnableFDInside=%d\n",
                 p.i32Intensity, p.i32LightIntensity, p.i32Saturation, p.i32SharpenIntensity, p.i32YReprocIntensity,
                 p.i32UVReprocIntensity, static_cast<int>(p.bEnableFDInside));
    // The format of the first input stands for the whole set, and the version ends the file
    // without a newline.
    std::fprintf(file, "cameraId=0x%x\ninputFormat=0x%x\nyuv-llhdr version:%s", 0u, e->inputs[0].u32PixelArrayFormat,
                 version);
    std::fclose(file);
}

}  // namespace

// Does nothing for a null engine or a debug mode outside the mask of the engine's generation. The
// frames and the text are independent, so a failed frame file does not stop the text.
void bokehLLHdrDumpInputs(const hdr_5frame_engine* e) {
    if (e == nullptr) return;
    const uint32_t modes =
        e->generation1 ? bokehv1::kBokehDumpModesV1.llhdrInput : bokehdump::kBokehDumpModes.llhdrInput;
    if (!bokehdump::inModes(modes, e->debugMode)) return;
    dumpFrames(e);
    dumpText(e);
}

}  // namespace android
