// The scene node's readers of outside input: its JSON configuration (loaded into the host's
// store), the platform face record and the face supplement of the frame's metadata, at any
// size. Each input runs one stream of three small frames through a new node over the staged
// stand-ins (a private device root, journals off); the node must hand every frame on, keep its
// texts within their bounds and leave nothing traced behind.
//
// Input: flags byte, JSON length (u16) and text, face record length (u16) and bytes, then the
// supplement bytes.
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZNodeDriver.h"
#include "DIZNodeFactory.h"
#include "FuzzSupport.h"
#include "NodeTestRoot.h"
#include "PreviewTestFrame.h"

namespace {

std::string bytes(fuzz::Input& in, size_t n) {
    std::string s;
    for (size_t i = 0; i < n && !in.empty(); ++i) s.push_back(char(in.byte()));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    NodeTestRoot& root = NodeTestRoot::get();
    for (const char* lib : {"libVDPostureDetection", "libHDRDetection", "libTAVROMotionDetection", "libaisd",
                            "libaisd_fullfov", "libai_perception_scene_detect", "libTZAlgoCamGroupClassifier"}) {
        root.writeControl(lib, "{\"journal\": false}");
        // The node closes some of its libraries at each uninit; kept loaded, their coverage
        // counters stay where libFuzzer registered them.
        dlopen(root.lib64(std::string(lib) + ".so").c_str(), RTLD_NOW | RTLD_NODELETE);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const std::string json = bytes(in, in.take<uint16_t>());
    const std::string faces = bytes(in, in.take<uint16_t>());
    const std::string supplement = in.rest();

    DIZJsonParser::clearJsonValues();
    DIZJsonParser::loadJsonString(json);
    const size_t before = DIZMemTrace::outstanding().count;
    {
        android::DIZAlgoPipeline pipeline;
        PreviewTestFrame f(0);
        f.addInput((flags & 1) != 0 ? DIZ_FMT_P010 : DIZ_FMT_NV21, 64, 48, 19,
                   [](int, int y) { return uint8_t(y < 24 ? 250 : 10); });
        f.addOutput(DIZ_FMT_NV21, 64, 48);
        f.setTag(0, "com.tavro.ai.scene.app.enable", std::vector<int32_t>{1});
        f.setAndroidTag(-1, ANDROID_LENS_FACING, std::vector<uint8_t>{uint8_t((flags & 2) != 0 ? 0 : 1)});
        if ((flags & 4) != 0) {  // a front group photo at zoom 2.0
            f.data.streamKind = 1;
            f.data.cameraId = 1;
            f.setParam("is_from_system_camera", "true");
            f.setParam("zoom_ratio", "2.0");
        }
        if (!faces.empty()) f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", faces.data(), faces.size());
        if (!supplement.empty()) f.setTagBytes(0, "com.tavro.faceInfoSupplement", supplement.data(), supplement.size());

        android::DIZAlgoNode* node = createNode("preview_asd", &pipeline, &f.data);
        if (node == nullptr) std::abort();
        {
            android::DIZNodeDriver driver(node, &pipeline);
            driver.startStream(&f.data);
            for (int32_t i = 0; i < 3; ++i) {
                f.data.frameNumber = i;
                f.data.params176.clear();
                const android::DIZNodeFrameRecord r = driver.runFrame(&f.data);
                if (r.fate == android::DIZFrameFate::Delivered || r.fate == android::DIZFrameFate::Exchanged) std::abort();
                std::string names;
                if (f.result("ASD_result_cls_names", &names) && names.size() > 255) std::abort();
            }
            driver.stopStream(&f.data);
        }
        android::releaseAlgoNode(node);
    }
    if (DIZMemTrace::outstanding().count != before) std::abort();
    return 0;
}
