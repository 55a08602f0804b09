// Behaviour of libeffect_custom.so, the hand detector: bright discs (luma >= 200) of the image
// are hands, at most two, left to right; the action of hand i is entry i of the control
// file's "actions" (default 0). Models must exist to be set. "create_status": the create answers
// it and still hands back its handle (a detector that fails late).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "standin_rt.h"

namespace {

constexpr int kBad = -2;
constexpr int kStep = 4;
constexpr int kHandBytes = 344;
constexpr int kCountOffset = 688;

// Left edges of the bright blobs on the sampling grid, in order.
std::vector<int> blobs(const uint8_t* luma, int width, int height, int stride) {
    const int gw = width / kStep;
    const int gh = height / kStep;
    std::vector<uint8_t> seen(size_t(gw) * size_t(gh), 0);
    std::vector<int> lefts;
    std::vector<int> stack;
    auto bright = [&](int gx, int gy) { return luma[size_t(gy * kStep) * size_t(stride) + size_t(gx * kStep)] >= 200; };
    for (int gy = 0; gy < gh; ++gy) {
        for (int gx = 0; gx < gw; ++gx) {
            if (seen[size_t(gy) * gw + gx] || !bright(gx, gy)) continue;
            int left = gx;
            stack.assign(1, gy * gw + gx);
            seen[size_t(gy) * gw + gx] = 1;
            while (!stack.empty()) {
                const int cell = stack.back();
                stack.pop_back();
                const int cx = cell % gw;
                const int cy = cell / gw;
                left = std::min(left, cx);
                const int next[4][2] = {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= gw || n[1] >= gh) continue;
                    const size_t k = size_t(n[1]) * gw + n[0];
                    if (seen[k] || !bright(n[0], n[1])) continue;
                    seen[k] = 1;
                    stack.push_back(int(k));
                }
            }
            lefts.push_back(left);
        }
    }
    std::sort(lefts.begin(), lefts.end());
    return lefts;
}

}  // namespace

int behave_bef_effect_ai_hand_detect_create(void** handle, unsigned flag) {
    (void)flag;
    if (handle == nullptr) return kBad;
    *handle = standin_handle_new(standin_self(), 8);
    if (*handle == nullptr) return kBad;
    return int(standin_control_int(standin_self(), "create_status", 0));
}

int behave_bef_effect_ai_hand_detect_setmodel(void* handle, int type, const char* path) {
    (void)handle;
    (void)type;
    return path != nullptr && standin_access(path, 4) == 0 ? 0 : kBad;
}

int behave_bef_effect_ai_hand_detect(void* handle, const unsigned char* image, int format, int width, int height,
                                     int stride, int orientation, unsigned long long config, void* result, int delay,
                                     int scaling) {
    (void)handle;
    standin_journal(standin_self(), "detect-args stride=%d delay=%d scaling=%d", stride, delay, scaling);
    if (image == nullptr || result == nullptr || width <= 0 || height <= 0 || stride < width) return kBad;
    auto* out = static_cast<uint8_t*>(result);
    std::memset(out, 0, kCountOffset + 8);
    const int hands = std::min<int>(int(blobs(image, width, height, stride).size()), 2);
    for (int i = 0; i < hands; ++i) {
        const int32_t action =
            int32_t(standin_control_item_double(standin_self(), "actions", i, nullptr, 0));
        std::memcpy(out + kHandBytes * i + 20, &action, sizeof(action));
    }
    const int32_t count = hands;
    std::memcpy(out + kCountOffset, &count, sizeof(count));
    standin_journal(standin_self(), "detect fmt=%d %dx%d orientation=%d config=%llu hands=%d", format, width, height,
                    orientation, config, hands);
    return 0;
}
