// AI deblur stand-in: the output is the last input image (the frame) with its luma inverted; the
// init record, faces, ISO, tuning words and the maps before it go to the journal.
#include "standin_aisr.h"
#include "standin_rt.h"

// The init record (three ints: capture mode and two words) goes to the journal.
int behave_deblur_init(void** handle, void* param) {
    if (handle == nullptr || param == nullptr) return STANDIN_ALGO_BAD_PARAM;
    const auto* words = static_cast<const int32_t*>(param);
    standin_journal(standin_self(), "deblur init %d %d %d", words[0], words[1], words[2]);
    *handle = standin_handle_new(standin_self(), 16);
    return *handle != nullptr ? 0 : STANDIN_ALGO_BAD_PARAM;
}

int behave_deblur_multiProcessImage(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1,
                                    void* extra2, int n) {
    (void)h;
    (void)extra2;
    (void)n;
    const auto* p = static_cast<const StandinDeblurParam*>(extra1);
    if (in == nullptr || p == nullptr || in->imageNum < 1 || in->imageNum > 20 || p->faceNum < 0 || p->faceNum > 5)
        return STANDIN_ALGO_BAD_PARAM;
    standin_journal(standin_self(), "deblur images %d faces %d orientation %d iso %d tuning %d %d", in->imageNum,
                    p->faceNum, p->orientation, p->iso, p->tuning[0], p->tuning[1]);
    for (int f = 0; f < p->faceNum; ++f)
        standin_journal(standin_self(), "deblur face %d rect %d,%d,%d,%d angles %g,%g,%g", f, p->faces[f].left,
                        p->faces[f].top, p->faces[f].width, p->faces[f].height, double(p->faces[f].yaw),
                        double(p->faces[f].roll), double(p->faces[f].pitch));
    for (int m = 0; m + 1 < in->imageNum; ++m)
        standin_journal(standin_self(), "deblur map %d %dx%d sum %lld", m, in->images[m].imageWidth,
                        in->images[m].imageHeight, standin_aisr::byteSum(in->images[m]));
    return standin_aisr::invertLuma(in->images[in->imageNum - 1], out);
}
