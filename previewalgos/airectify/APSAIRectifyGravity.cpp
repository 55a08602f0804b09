// The gravity text reader of the AI horizon rectify node.
#include <sstream>

#include "APSAIRectifyRecords.h"

namespace android {

int parseGravityText(const std::string& text, double values[kGravityValues]) {
    if (text.size() < 2) return 0;
    std::string body = text.substr(1, text.size() - 2);
    for (char& c : body)
        if (c == ',') c = ' ';
    std::istringstream in(body);
    int n = 0;
    float v = 0.0f;
    while (n < kGravityValues && in >> v) values[n++] = double(v);
    return n;
}

}  // namespace android
