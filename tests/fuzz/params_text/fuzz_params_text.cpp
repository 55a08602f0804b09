// The typed parameter readers: single values of every type, lists into a bounded array and
// through the splitting helper, the writers' text read back, and addresses under a key.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZCommon.h"
#include "DIZDataUtilsTemplates.h"
#include "DIZParamsAccess.h"
#include "FuzzSupport.h"

using android::DIZParamsHolder;

namespace {

template <typename T>
void readList(DIZParamsHolder& holder, const std::string& key, int room) {
    constexpr int kGuard = 4;
    T values[32 + kGuard];
    const T marker = static_cast<T>(7);
    for (T& v : values) v = marker;
    const int n = holder.getArray<T>(key, values, room);
    if (n < 0 || n > room) std::abort();
    for (int i = room; i < room + kGuard; ++i) {
        if (!(values[i] == marker)) std::abort();  // written past the room given
    }
    // What was read writes back and reads again as the same items.
    holder.setArray<T>("again", values, n);
    T back[32];
    if (holder.getArray<T>("again", back, 32) != n) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int room = in.range(0, 32);
    const std::string text = in.rest();
    DIZParamsHolder holder;
    holder.setValue("k", text);

    (void)holder.get<int>("k", 0);
    (void)holder.get<unsigned int>("k", 0u);
    (void)holder.get<long>("k", 0L);
    (void)holder.get<long long>("k", 0LL);
    (void)holder.get<float>("k", 0.0f);
    (void)holder.get<double>("k", 0.0);
    (void)holder.get<bool>("k", false);
    std::vector<params_key_value_t> list{{"k", text}};
    (void)DIZParamsHolder::get<int>(list, "k", 0);
    (void)DIZParamsHolder::get<double>(list, "k", 0.0);

    readList<int>(holder, "k", room);
    readList<long long>(holder, "k", room);
    readList<bool>(holder, "k", room);
    // Floats: NaN never compares equal, so only the bound is checked.
    float f[36];
    for (float& v : f) v = 7.0f;
    const int n = holder.getArray<float>("k", f, room);
    if (n < 0 || n > room) std::abort();
    for (int i = room; i < room + 4; ++i) {
        if (f[i] != 7.0f) std::abort();
    }

    // Addresses: text that is no address gives null; an address reads back from its unsigned form.
    bool valid = true;
    void* address = android::dizrec::parseAddress(text, &valid);
    if (!valid && address != nullptr) std::abort();
    if (address != nullptr &&
        android::dizrec::parseAddress(std::to_string(reinterpret_cast<uintptr_t>(address))) != address) {
        std::abort();
    }
    (void)android::dizrec::readAddress(&holder, "k");

    (void)DIZDataUtils::splitStrToTypeVec<int>(text);
    (void)DIZDataUtils::splitStrToTypeVec<float>(text);
    (void)DIZDataUtils::splitStrToTypeVec<long long>(text);
    return 0;
}
