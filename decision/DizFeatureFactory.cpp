#include "DizFeatureFactory.h"

void* g_featureFactoryMaps[kFeatureSlotCount] = {nullptr, nullptr, nullptr, nullptr};

bool setFeatureInstance(int slot, void* map) {
    if (slot < 0 || slot >= kFeatureSlotCount) return false;
    if (g_featureFactoryMaps[slot] != nullptr) return false;
    g_featureFactoryMaps[slot] = map;
    return true;
}

void* getFeatureInstance(int slot) {
    if (slot < 0 || slot >= kFeatureSlotCount) return nullptr;
    return g_featureFactoryMaps[slot];
}

namespace dizfeature {

std::mutex& mapLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace dizfeature
