// The preview vertices of a document capture from any parameter text: at most eight values are
// read, and a set judged valid has exactly eight numbers within -0.5 to 1.5.
#include <cmath>
#include <cstdlib>
#include <string>

#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "supertext/VimoSuperText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    android::DIZParamsHolder params;
    params.setValue("super_text_vertices", std::string(reinterpret_cast<const char*>(data), size));
    float v[9] = {0, 0, 0, 0, 0, 0, 0, 0, 42.0f};
    const int n = params.getArray<float>("super_text_vertices", v, 8);
    if (n < 0 || n > 8 || v[8] != 42.0f) std::abort();
    if (android::supertext::verticesValid(v, n)) {
        if (n != 8) std::abort();
        for (int i = 0; i < 8; ++i)
            if (!(v[i] >= -0.5f && v[i] <= 1.5f)) std::abort();
    }
    return 0;
}
