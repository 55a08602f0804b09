// The dotted-path lookups over any JSON text and any path (the input's first line): the three
// agree with each other, a found node that is not null has a text, and a missing one leaves the
// out-pointer null.
#include <json.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "facebeauty/v1/Utils/FbUtilsV1.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string path = input.substr(0, cut);
    const std::string text = cut == std::string::npos ? std::string("{}") : input.substr(cut + 1);
    json_object* root = json_tokener_parse(text.c_str());
    json_object* node = reinterpret_cast<json_object*>(1);
    const bool found = JsonGetObjV1(root, path.c_str(), &node);
    const char* str = JsonGetStrV1(root, path.c_str());
    const int length = JsonGetObjLengthV1(root, path.c_str());
    if (!found && (node != nullptr || str != nullptr || length != 0)) std::abort();
    if (found && node != nullptr && str == nullptr) std::abort();
    if (length < 0 || (length > 0 && !json_object_is_type(node, json_type_object))) std::abort();
    if (root != nullptr) json_object_put(root);
    return 0;
}
