// Hybrid raw captures through the wrapper record (algorithm 69) or a pipeline road of its units:
// before the calls the request gets what the host gives such a capture (a local-HDR record and the
// host's algorithm-interface object); afterwards the report shows the frame count, the RAW image
// slot, the local-HDR record, the host passes and the parameters the capture wrote.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Frames.h"

struct json_object;
namespace android {
struct AlgoProcessData;
struct LocalHDRData;
}

namespace sim {

class HostRequest;
class Library;
struct Scenario;

constexpr int kHybridRawAlgo = 69;

// Nothing for other algorithms.
void prepareHybridRaw(int algo, android::AlgoProcessData* request);
// A local-HDR record as the report shows it; null for none.
json_object* localHdrReport(const android::LocalHDRData* record);
// The report's "hybrid_raw" object; null for other algorithms.
json_object* hybridRawReport(int algo, android::AlgoProcessData* request);

// True when the scenario's road runs hybrid raw's units: the automatic flag
// "diz_subalgo_hybridraw" or a stage step of row 1072.
bool roadRunsHybridRaw(const Scenario& s);

// One road with hybrid raw's units. Before it: the request prepared as above, its parameters noted
// and the section's cancels started on a thread of their own (each on a request of its own through
// the wrapper record's cancel entry). finish() joins that thread and gives the report's
// "hybrid_raw" object: the wrapper report's fields, slot 0, the cancels with their results, the
// scheduling-hint journal and "params_written" (keys the road added or changed, and removed as
// null). Nothing is done for a road without those units.
//
// A road whose stages hold "hybrid_raw_second" steps also has a second request, built from the
// same frames and parameters and prepared the same way: each such step runs row 1072's unit of the
// step's process type on it (runSecondHybridRawUnit), so its units can overlap the first
// request's, as a host running the next capture's stage one during this one's post does. The
// report's "hybrid_raw" then holds "second": its units with their statuses, frame count, slot 0,
// status flag and staged records.
class HybridRawRoad {
public:
    HybridRawRoad(const Library& lib, const Scenario& s, const std::vector<Frame>& frames,
                  android::AlgoProcessData* request);
    ~HybridRawRoad();
    HybridRawRoad(const HybridRawRoad&) = delete;
    HybridRawRoad& operator=(const HybridRawRoad&) = delete;
    json_object* finish();

    // The second request's unit of the process type the runner stored for this thread in the
    // first request; -1 without a second request or a unit.
    int runSecondUnit(android::AlgoProcessData* first);

private:
    json_object* secondReport();

    android::AlgoProcessData* request_ = nullptr;  // null: not a hybrid raw road
    std::unique_ptr<HostRequest> second_;
    int (*secondProcess_)(android::AlgoProcessData*) = nullptr;
    std::mutex secondMutex_;
    std::vector<std::pair<int, int>> secondUnits_;  // process type, status, in the order they ended
    std::map<std::string, std::string> before_;
    std::thread canceller_;
    std::vector<int> cancelResults_;
    std::vector<std::pair<int, bool>> cancels_;  // after_ms, status
};

// The probe step "hybrid_raw_second": the active road's runSecondUnit; -1 without a road.
int runSecondHybridRawUnit(android::AlgoProcessData* first);

}  // namespace sim
