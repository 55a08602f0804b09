// Behaviour of libdiz_standin_algo_v2.so (second-generation table): processing writes the
// gain-scaled rounded mean of the input list.
#include "standin_algobase_px.h"

// Returns string literals, which the caller must not free. Statuses without a case of their own,
// such as -1, share the last text.
const char* behave_statusToString(int status) {
    switch (status) {
        case 0:
            return "STANDIN_OK";
        case STANDIN_ALGO_BAD_PARAM:
            return "STANDIN_BAD_PARAM";
        default:
            return "STANDIN_FAILED";
    }
}

int behave_setInitParameters(void* h, void* params) { return standin_algobase::setGain(h, params); }

int behave_getParameters(void* h, void* params) {
    if (params == nullptr) return STANDIN_ALGO_BAD_PARAM;
    // Reads 1 until a gain has been set, the same value that processing would use.
    static_cast<StandinAlgoParams*>(params)->gain = standin_algobase::gainOf(h);
    return 0;
}

int behave_processImage(void* h, InputImage* in, Image* out, void* extra1, void* extra2) {
    (void)extra1;
    (void)extra2;
    // Checking the count first keeps the array below within bounds and makes the later cast to int
    // lossless.
    if (in == nullptr || in->image == nullptr || in->imageNum < 1 || in->imageNum > 20)
        return STANDIN_ALGO_BAD_PARAM;
    const Image* inputs[20];
    for (uint32_t i = 0; i < in->imageNum; ++i) inputs[i] = &in->image[i];
    return standin_algobase::meanGain(h, inputs, static_cast<int>(in->imageNum), out);
}
