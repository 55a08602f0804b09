// The host's side of a run: property table, JSON parameters, and the
// request record with its image buffers and metadata.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Frames.h"
#include "Scenario.h"

struct json_object;
namespace android {
struct AlgoProcessData;
}

namespace sim {

// Writes the scenario's properties into the stand-in property table.
// Throws ScenarioError when the table refuses one.
void setHostProperties(const Scenario& s);

// Loads the JSON parameter file into the host's JSON store; throws ScenarioError.
void loadHostJsonParams(const std::string& path);

// Resolves every metadata tag name (standard or vendor) and checks its type;
// throws ScenarioError naming the entry.
void resolveMetadataTags(Scenario* s);

class HostRequest {
public:
    HostRequest();
    ~HostRequest();
    HostRequest(const HostRequest&) = delete;
    HostRequest& operator=(const HostRequest&) = delete;

    // Copies the frames into host image buffers, builds their metadata and
    // fills the request as the host does. Throws ScenarioError.
    void build(const Scenario& s, const std::vector<Frame>& frames);
    // What was filled, for the report.
    json_object* describe() const;
    // The filled request (null before build).
    android::AlgoProcessData* record() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sim
