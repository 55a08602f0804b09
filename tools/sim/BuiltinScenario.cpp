#include "Scenario.h"

namespace sim {

// Runs when no scenario file is given: a three-frame EV bracket of the
// gradient scene, every known step, then a small stage pipeline.
const char kBuiltinScenario[] = R"JSON({
  "name": "builtin-sample",
  "description": "EV-bracketed NV21 burst of a synthetic scene; lists the library's exports and runs three stages",
  "properties": {
    "vendor.debug.camera.diz.sim": "1"
  },
  "capture_mode": 0,
  "enabled_algos": ["diz_algo_hdr"],
  "metadata": [
    {"tag": "android.sensor.sensitivity", "type": "int32", "values": [100]},
    {"tag": "android.lens.focalLength", "type": "float", "values": [4.5]}
  ],
  "frames": [
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": -2, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [5000000]}]},
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": 0, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [20000000]}]},
    {"generate": {"format": "NV21", "width": 640, "height": 480, "ev": 2, "pattern": "gradient"},
     "metadata": [{"tag": "android.sensor.exposureTime", "type": "int64", "values": [80000000]}]}
  ],
  "steps": ["getAlgoWrapperList", "getIPUAlgoWrapperList", "InitItfLogInfoFunc"],
  "stages": [
    {"name": "prepare", "state": 1, "dependencies": ["endCaptureParallelProc"],
     "steps": [{"sub": "probe", "func": "init", "process_type": 1}]},
    {"name": "rotate", "dependencies": ["prepare"],
     "steps": [{"sub": 1001, "func": "init"}, {"sub": "probe", "process_type": 2}]},
    {"name": "finish", "dependencies": ["prepare"],
     "steps": [{"sub": "probe", "process_type": 3}, {"sub": 1047, "func": "process"}]}
  ]
}
)JSON";

}  // namespace sim
