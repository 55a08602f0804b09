// The host's side of a run: property table, JSON parameters, and the
// request record with its image buffers and metadata.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Frames.h"
#include "Scenario.h"

struct json_object;
struct camera_metadata;
namespace android {
struct AlgoProcessData;
}

namespace sim {

// Writes one property into the stand-in property table; throws ScenarioError (where) when the
// table refuses it.
void setHostProperty(const std::string& name, const std::string& value, const std::string& where);
// Writes the scenario's properties into the stand-in property table.
// Throws ScenarioError when the table refuses one.
void setHostProperties(const Scenario& s);

// Loads the JSON parameter file into the host's JSON store; throws ScenarioError.
void loadHostJsonParams(const std::string& path);

// Resolves every metadata tag name (standard or vendor) and checks its type;
// throws ScenarioError naming the entry.
void resolveMetadataTags(Scenario* s);
// The same for one list; where names the list ("preview.keyframes[2].metadata").
void resolveMetaEntries(std::vector<MetaEntry>* entries, const std::string& where);

// A metadata block holding the entries (a later entry of a tag replaces an earlier one), with
// room for what the library writes back; the caller frees it (freeMetaBlock). Throws ScenarioError.
camera_metadata* buildMetaBlock(const std::vector<const MetaEntry*>& entries, const std::string& where);
// A metadata block in the host's tracked memory, as the host gives a request's metadata (the
// request's release frees a slot's block through the tracker); null when out of memory.
camera_metadata* newMetaBlock(size_t entries, size_t data);
// Frees a block of newMetaBlock (or one a library allocated itself) and clears the pointer.
void freeMetaBlock(camera_metadata*& meta);

// An entry's values in the block's byte form.
std::vector<uint8_t> packValues(const MetaEntry& e);
// Entries as stored in a block (tag name, type, up to 16 values), skipping the tags in *skip.
json_object* describeMetadata(const camera_metadata* m, const std::set<uint32_t>* skip = nullptr);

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
