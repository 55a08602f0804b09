// What the scenario's "fusion" section asks for (FusionRoad.h reads and carries it out).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ZoomScene.h"

namespace sim {

enum class ZoomCamera { UltraWide, Wide, Tele };

// Frame i of the scene (entry i of "frames").
struct ZoomSceneFrame {
    ZoomCamera camera = ZoomCamera::Wide;
    double zoom = 1;
    int blur = 0;        // box blur radius of the clean picture (before the noise)
    double noise = 0;    // Gaussian sigma, 8-bit code values
    uint32_t seed = 0;
};

struct FusionSpec {
    bool present = false;
    zoomscene::World world;
    std::shared_ptr<const standin_rectify::LensCalibration> lens;  // the ultra-wide's, in its frames' pixels
    std::vector<ZoomSceneFrame> frames;
    bool clean = false;                     // write each scene frame's noiseless picture
    int32_t logicCameraId = -1;             // -1: the request's own
    std::vector<int32_t> roles;             // per input slot
    bool hasSensorNames = false;            // "com.tavro.diz.fusion.sensorName" into the JSON store
    std::vector<std::string> sensorNames;   // the sensor of each camera role
    std::vector<std::vector<uint8_t>> cleans;  // each scene frame's bytes before the noise, when drawn
};

}  // namespace sim
