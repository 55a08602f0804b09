/*
 * Maps sub-algorithm names to ids through a table kept for the whole process. The index must be
 * built before names are resolved, and both sides fold names the same way.
 */
#include "SubAlgoNames.h"

#include <cctype>
#include <map>

namespace sim {

namespace {

std::map<std::string, int> gRowIdByName;  // folded row name -> id; 0 when several rows share it

std::string foldName(const std::string& name) {
    std::string n = name.rfind("diz_subalgo_", 0) == 0 ? name.substr(12) : name;
    std::string out;
    for (char c : n)
        if (c != '_') out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

void indexSubAlgoNames(GetSubAlgoInfoByIdFn lookup) {
    gRowIdByName.clear();
    for (int id = DIZ_SUB_ALGO_MIN; lookup && id <= DIZ_SUB_ALGO_MAX; ++id) {
        const android::SubAlgoInfo* row = lookup(static_cast<SubAlgoType>(id));
        if (!row) continue;
        auto ins = gRowIdByName.emplace(foldName(row->algoName), id);
        // The first row's id is overwritten too, so a shared name picks neither row; a third row
        // leaves the 0 in place.
        if (!ins.second) ins.first->second = 0;
    }
}

int resolveSubAlgoName(const std::string& name) {
    auto it = gRowIdByName.find(foldName(name));
    return it == gRowIdByName.end() ? 0 : it->second;
}

}  // namespace sim
