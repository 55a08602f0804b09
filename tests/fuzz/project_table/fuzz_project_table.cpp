// The decision's project table: the host's 4100-byte text table copied with any reported entry
// count, and parameter values under the override key read back as the project code.
#include <json.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "DizProjectFactory.h"
#include "FuzzSupport.h"

namespace {

constexpr const char* kKey = "com.tavro.diz.decision.override";

// Every entry ends inside its slot; entries past the ones copied stay empty.
void checkTable(const DecisionProjectTable& t, size_t copied) {
    for (size_t e = 0; e < DecisionProjectTable::kEntries; ++e) {
        const char* entry = t.entries[e];
        if (strnlen(entry, DecisionProjectTable::kEntryLen) >= DecisionProjectTable::kEntryLen) std::abort();
        if (e >= copied)
            for (size_t i = 0; i < DecisionProjectTable::kEntryLen; ++i)
                if (entry[i] != 0) std::abort();
    }
}

// A value the store keeps as text or a text list (its block is at least the table's size).
bool textValue(const std::string& text) {
    json_object* v = json_tokener_parse(text.c_str());
    const bool ok = v != nullptr && (json_object_is_type(v, json_type_string) ||
                                     (json_object_is_type(v, json_type_array) && json_object_array_length(v) > 0 &&
                                      json_object_is_type(json_object_array_get_idx(v, 0), json_type_string)));
    json_object_put(v);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    if (in.flag()) {
        // A raw block of exactly the table's size with a reported count of any size.
        const size_t reported = in.take<uint64_t>();
        std::vector<uint8_t> block(sizeof(DecisionProjectTable), 0);
        const std::string body = in.rest();
        std::memcpy(block.data(), body.data(), body.size() < block.size() ? body.size() : block.size());
        DecisionProjectTable table;
        dizCopyProjectTable(table, block.data(), reported);
        const size_t copied = reported < DecisionProjectTable::kEntries ? reported : DecisionProjectTable::kEntries;
        checkTable(table, copied);
        if (copied > 0 && std::memcmp(&table.count, block.data(), 4) != 0) std::abort();
        return 0;
    }
    const std::string text = in.rest();
    DIZJsonParser::removeJsonValue(kKey);
    if (!textValue(text) || DIZJsonParser::setJsonValue(kKey, text) != 0) return 0;
    DecisionProjectTable table;
    const std::string code = dizReadProjectCode(table, kKey);
    if (code.size() >= DecisionProjectTable::kEntryLen || code != table.entries[0]) std::abort();
    checkTable(table, DecisionProjectTable::kEntries);
    return 0;
}
