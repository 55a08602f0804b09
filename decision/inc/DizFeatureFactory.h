// Process-wide factory slots of the rule objects, capture pipeline builders and trigger modes.
//
// Four slots each hold null or a registration map (ordered map from an int id to a
// registration) of one base class:
//   0  DizCapMode                  preview capture-mode rules, id = capture mode
//   1  DizMultiFeature             preview multi-frame rules, id = decision scene mode
//   2  DizCapDecisionMode          capture pipeline builders, id = capture mode
//   3  DIZCaptureAlgoTriggerMode   capture trigger modes
// A slot, once set, keeps its map for the process; maps and registrations are never freed.
// Registrations and lookups through FeatureRegister, FindRegistration and GetFactory hold one
// process-wide lock (capture decisions may be constructed on several threads while others decide
// captures); setFeatureInstance and getFeatureInstance alone take none.
#pragma once

#include <map>
#include <mutex>

#include "DIZInterfaceLog.h"

enum DizFeatureSlot : int {
    kFeatureSlotCapMode = 0,
    kFeatureSlotMultiFeature = 1,
    kFeatureSlotCapDecisionMode = 2,
    kFeatureSlotTriggerMode = 3,
    kFeatureSlotCount = 4,
};

// Stores map in slot when the slot is still null; an occupied slot is left unchanged.
// Slots outside 0..3 are refused. Returns whether the map was stored.
bool setFeatureInstance(int slot, void* map);
// The slot's map, or null (also for slots outside 0..3).
void* getFeatureInstance(int slot);

// The slot array itself; the capture decision may read an entry directly.
extern void* g_featureFactoryMaps[kFeatureSlotCount];

template <typename Base>
class IFeatureRegister {
public:
    virtual Base* CreateFeature() = 0;  // a new object, owned by the caller
    virtual ~IFeatureRegister() = default;
};

template <typename Base>
using FeatureMap = std::map<int, IFeatureRegister<Base>*>;

namespace dizfeature {
// The lock of the registration maps.
std::mutex& mapLock();
// The slot's map, created and stored when the slot is empty (called with mapLock held).
template <typename Base>
FeatureMap<Base>* slotMap(int slot) {
    auto* map = static_cast<FeatureMap<Base>*>(getFeatureInstance(slot));
    if (map == nullptr) {
        auto* created = new FeatureMap<Base>();
        if (setFeatureInstance(slot, created)) return created;
        delete created;
        map = static_cast<FeatureMap<Base>*>(getFeatureInstance(slot));
    }
    return map;
}
}  // namespace dizfeature

// One registration of a class under an id; a later registration under the same id replaces
// this one in the map (this object stays alive, unreachable).
template <typename Base, typename Derived>
class FeatureRegister : public IFeatureRegister<Base> {
public:
    FeatureRegister(int slot, int id) {
        std::lock_guard<std::mutex> lock(dizfeature::mapLock());
        FeatureMap<Base>* map = dizfeature::slotMap<Base>(slot);
        if (map != nullptr) (*map)[id] = this;
    }
    Base* CreateFeature() override { return new Derived(); }
};

// The registration under id in slot, or null; logs nothing and inserts nothing.
template <typename Base>
IFeatureRegister<Base>* FindRegistration(int slot, int id) {
    std::lock_guard<std::mutex> lock(dizfeature::mapLock());
    FeatureMap<Base>* map = dizfeature::slotMap<Base>(slot);
    if (map == nullptr) return nullptr;
    auto it = map->find(id);
    return it != map->end() ? it->second : nullptr;
}

// A new object of the class registered under id in slot, or null with an error line.
// Never inserts an entry; an empty slot receives an empty map first.
template <typename Base>
Base* GetFactory(int slot, int id) {
    IFeatureRegister<Base>* registration = FindRegistration<Base>(slot, id);
    if (registration != nullptr) return registration->CreateFeature();
    DIZ_LOGE(ALGO_PREVIEWDECISION, "No feature found for index:%d", id);
    return nullptr;
}
