// The hand gesture node's JSON parameters (the detector's seven values, the skip period and lux
// threshold) as any JSON text loads them into the host's store: a new node over the staged hand
// detector (a private device root, journal off) runs frames until its init thread has read them,
// then a few more with and without a lux value. Frames are only ever exchanged or passed on,
// and nothing stays traced behind.
#include <chrono>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "DIZAlgoPipeline.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "FuzzSupport.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    NodeTestRoot::get().writeControl("libeffect_custom", "{\"journal\": false}");
    // Kept loaded across the node's close, so its coverage counters stay registered.
    dlopen(NodeTestRoot::get().lib64("libeffect_custom.so").c_str(), RTLD_NOW | RTLD_NODELETE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string json(reinterpret_cast<const char*>(data), size);
    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(json);
    const size_t before = DIZMemTrace::outstanding().count;
    {
        android::DIZAlgoPipeline pipeline;
        PreviewTestFrame start;
        android::DIZAlgoNode* node = createNode("preview_gesture", &pipeline, &start.data);
        if (node == nullptr) std::abort();
        {
            android::DIZNodeDriver driver(node, &pipeline);
            driver.startStream(&start.data);
            int exchanged = 0;
            for (int i = 0; i < 300; ++i) {
                PreviewTestFrame f(i);
                f.addInput(DIZ_FMT_NV21, 64, 48, 0, [](int x, int y) {
                    return uint8_t((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 64 ? 230 : 20);
                });
                f.addOutput(DIZ_FMT_NV21, 64, 48);
                f.setParam("gesture_enable", "true");
                if (i % 2 == 0) f.setTag(0, "com.qti.chi.statsaec.AecLux", std::vector<float>{float(i * 40)});
                const android::DIZNodeFrameRecord r = driver.runFrame(&f.data);
                if (r.fate == android::DIZFrameFate::Delivered || r.fate == android::DIZFrameFate::Dropped) std::abort();
                if (r.fate == android::DIZFrameFate::Exchanged) {
                    ++exchanged;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                } else if (i - exchanged >= 4) {
                    break;  // four frames after the init thread's end
                }
            }
            driver.stopStream(&start.data);
        }
        android::releaseAlgoNode(node);
    }
    if (DIZMemTrace::outstanding().count != before) std::abort();
    return 0;
}
