#include "DizAlgoNames.h"

#include <string>

#include "dizcommon/DIZAlgoTypes.h"

namespace {

struct Names {
    std::string text[DIZ_ALGO_MAX];
    Names() {
        for (int i = 0; i < DIZ_ALGO_MAX; ++i) text[i] = "ALGO_" + std::to_string(i);
        for (const auto& entry : dizAlgoTypeNames()) text[entry.second] = entry.first;
        text[DIZ_ALGO_NONE] = "diz_algo_none";
    }
};

}  // namespace

const char* dizAlgoName(int type) {
    static const Names names;
    if (type < 0 || type >= DIZ_ALGO_MAX) return "";
    return names.text[type].c_str();
}
