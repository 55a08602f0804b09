// Behaviour of libdiz_standin_algo_v1.so (first-generation table): processing writes
// round(gain x input), the multi-frame call the gain-scaled rounded mean of its inputs.
#include "standin_algobase_px.h"

using standin_algobase::meanGain;

// Formats 9 and 16 to 19 are the two-byte ones here, by isWide. The processing calls do not
// consult this answer; meanGain only requires that input and output formats are equal.
int behave_isSupportFormat(void* h, algov1::IMAGE_FORMAT_TYPE format) {
    (void)h;
    return format == 1 || format == 5 || format == 6 || format == 9 || (format >= 16 && format <= 19);
}

int behave_setInitParameters(void* h, void* params, int value) {
    (void)value;
    return standin_algobase::setGain(h, params);
}

int behave_singleProcessImage(void* h, algov1::Image* image, void* extra1, void* extra2) {
    (void)extra1;
    (void)extra2;
    // One record serves as input and output, so the result replaces the image's own pixels. A null
    // image is refused by meanGain's check of out.
    const algov1::Image* in[1] = {image};
    return meanGain(h, in, 1, image);
}

int behave_processImage(void* h, algov1::Image* in, algov1::Image* out, void* extra1, void* extra2) {
    (void)extra1;
    (void)extra2;
    const algov1::Image* inputs[1] = {in};
    return meanGain(h, inputs, 1, out);
}

int behave_multiProcessImage(void* h, algov1::MultInputImage* in, algov1::Image* out, void* extra1,
                             void* extra2, int n) {
    (void)extra1;
    (void)extra2;
    (void)n;
    // The upper bound matches the pointer array below and the equally long arrays inside meanGain.
    if (in == nullptr || in->imageNum < 1 || in->imageNum > 20) return STANDIN_ALGO_BAD_PARAM;
    const algov1::Image* inputs[20];
    for (int i = 0; i < in->imageNum; ++i) inputs[i] = &in->images[i];
    return meanGain(h, inputs, in->imageNum, out);
}
