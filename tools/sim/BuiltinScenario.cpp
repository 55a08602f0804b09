#include "Scenario.h"

namespace sim {

// Runs when no scenario file is given: a three-frame EV bracket of the
// gradient scene, every known step, then the HDR capture of the decision road.
const char kBuiltinScenario[] = R"JSON({
  "name": "builtin-sample",
  "description": "EV-bracketed NV21 burst of a synthetic scene: lists the library's exports, then one HDR capture of camera 1 through the capture decision's automatic road",
  "properties": {
    "vendor.debug.camera.diz.sim": "1"
  },
  "json_params": "/odm/etc/camera/sim_hdr_params.json",
  "capture_mode": 1,
  "enabled_algos": ["diz_algo_hdr"],
  "metadata": [
    {"tag": "android.sensor.sensitivity", "type": "int32", "values": [800]},
    {"tag": "android.control.postRawSensitivityBoost", "type": "int32", "values": [150]},
    {"tag": "android.lens.focalLength", "type": "float", "values": [4.5]},
    {"tag": "com.tavro.SensorName", "type": "byte", "values": [83, 73, 77, 95, 83, 69, 78, 83, 79, 82, 0]},
    {"tag": "com.tavro.rawhdr.isp.luxindex", "type": "float", "values": [240.0]}
  ],
  "frames": [
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": -2, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [5000000]}]},
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": 0, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [20000000]}]},
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": 2, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [80000000]}]}
  ],
  "params": {"input_ev_list:": "[-2, 0, 2]"},
  "steps": ["getAlgoWrapperList", "getIPUAlgoWrapperList", "InitItfLogInfoFunc"],
  "decision": {"camera_id": 1}
}
)JSON";

}  // namespace sim
