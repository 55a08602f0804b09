// The variables of the decision-tree preview decision: six typed tables of named values with a
// life-cycle tag each, the table of computed variables, and the shared record CommonParam.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dizcommon/DIZDecisionRecords.h"

// When an entry is dropped: 0 at every frame start, 1 at every init, 2 when the sensor changes,
// 3 only when all tables are cleared.
using KeyValueVariableLifeCycle = int32_t;

// Whether the text lies in a read-only segment of this library (its literals): such a text never
// changes while the library, and so every table keeping it, is loaded.
bool dizpdLibraryConstant(const char* text);

// Values kept by a text's address: open addressing over a power-of-two array, so that a look-up
// neither divides nor follows nodes. Nothing is removed but by clear().
template <typename V>
class DizAddressMap {
public:
    V* find(const char* key) {
        if (key == nullptr) return mHasNull ? &mNull : nullptr;
        if (mSlots.empty()) return nullptr;
        for (size_t i = slotOf(key);; i = (i + 1) & mMask) {
            Slot& s = mSlots[i];
            if (s.key == key) return &s.value;
            if (s.key == nullptr) return nullptr;
        }
    }
    const V* find(const char* key) const { return const_cast<DizAddressMap*>(this)->find(key); }
    V& operator[](const char* key) {
        if (V* v = find(key)) return *v;
        if (key == nullptr) {
            mHasNull = true;
            return mNull = V{};
        }
        if (2 * (mUsed + 1) > mSlots.size()) grow();
        size_t i = slotOf(key);
        while (mSlots[i].key != nullptr) i = (i + 1) & mMask;
        mSlots[i].key = key;
        mSlots[i].value = V{};
        ++mUsed;
        return mSlots[i].value;
    }
    void clear() {
        mSlots.clear();
        mUsed = 0;
        mMask = 0;
        mHasNull = false;
    }

private:
    struct Slot {
        const char* key = nullptr;
        V value{};
    };
    size_t slotOf(const char* key) const {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mMask;
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(mSlots);
        mSlots.resize(old.empty() ? 64 : old.size() * 2);
        mMask = mSlots.size() - 1;
        for (const Slot& s : old) {
            if (s.key == nullptr) continue;
            size_t i = slotOf(s.key);
            while (mSlots[i].key != nullptr) i = (i + 1) & mMask;
            mSlots[i] = s;
        }
    }
    std::vector<Slot> mSlots;
    size_t mUsed = 0;
    size_t mMask = 0;
    V mNull{};  // the null text's value
    bool mHasNull = false;
};

// A typed table. Dropped entries keep their storage (a later insert of the name reuses it), so
// that a warm frame enters its variables without allocating.
template <typename T>
class DizVarTable {
public:
    struct Entry {
        T value{};
        int32_t lifeCycle = 0;
        bool live = false;
    };

    DizVarTable() = default;
    // The known addresses point into this table's own entries.
    DizVarTable(const DizVarTable&) = delete;
    DizVarTable& operator=(const DizVarTable&) = delete;

    void set(const std::string& key, const T& value, int32_t lifeCycle) { put(mMap[key], value, lifeCycle); }
    const Entry* find(const std::string& key) const {
        if (mLiveList.empty()) return nullptr;
        auto it = mMap.find(key);
        return it != mMap.end() && it->second.live ? &it->second : nullptr;
    }
    // A name given as text (of static storage) finds its entry by the text's address once the
    // entry is known, checked against the entry's name, so that a warm frame neither builds nor
    // hashes a key.
    void set(const char* key, const T& value, int32_t lifeCycle) { put(entryOf(key), value, lifeCycle); }
    const Entry* find(const char* key) const {
        if (mLiveList.empty()) return nullptr;
        const Named* known = mByText.find(key);
        const Entry* e = known != nullptr && known->names(key) ? known->entry : learn(key);
        return e != nullptr && e->live ? e : nullptr;
    }
    // The entry of a text by its address, live or not (null: the table has no entry of the name),
    // and a store into it, so that a look-up that misses stores without finding the entry again.
    Entry* entryAt(const char* key) {
        const Named* known = mByText.find(key);
        return known != nullptr && known->names(key) ? known->entry : learn(key);
    }
    void setAt(Entry* e, const char* key, const T& value, int32_t lifeCycle) {
        put(e != nullptr ? *e : entryOf(key), value, lifeCycle);
    }
    bool empty() const { return mLiveList.empty(); }
    size_t size() const { return mLiveList.size(); }
    // Only the live entries are visited (each dropped one leaves the list in place of the last).
    // The list is walked through local bounds: a store to an entry's flag could otherwise alias them.
    void dropLifeCycle(int32_t lifeCycle) {
        Entry** list = mLiveList.data();
        size_t n = mLiveList.size();
        for (size_t i = 0; i < n;) {
            Entry* e = list[i];
            if (e->lifeCycle != lifeCycle) {
                ++i;
                continue;
            }
            e->live = false;
            list[i] = list[--n];
        }
        mLiveList.resize(n);
    }
    void clear() {
        mByText.clear();
        mMap.clear();
        mLiveList.clear();
    }
    template <typename F>
    void forEach(F f) const {
        for (const auto& kv : mMap)
            if (kv.second.live) f(kv.first, kv.second);
    }

private:
    struct Named {
        const std::string* name;
        Entry* entry;
        bool constant;  // a literal of the library, compared once when kept
        // The text is the entry's name: compared up to the name's terminator, so that a shorter
        // text is never read past its own.
        bool names(const char* key) const {
            return constant || std::strncmp(key, name->c_str(), name->size() + 1) == 0;
        }
    };

    static const std::string& scratch(const char* key) {
        static thread_local std::string text;
        text.assign(key);
        return text;
    }
    void put(Entry& e, const T& value, int32_t lifeCycle) {
        if (!e.live) mLiveList.push_back(&e);
        e.value = value;
        e.lifeCycle = lifeCycle;
        e.live = true;
    }
    // Entries stay in place until clear(), which forgets the addresses too.
    Entry& entryOf(const char* key) {
        const Named* known = mByText.find(key);
        return known != nullptr && known->names(key) ? *known->entry : enter(key);
    }
    // The entry of a text not yet known at its address, if the table has one.
    __attribute__((noinline)) Entry* learn(const char* key) const {
        auto it = mMap.find(scratch(key));
        if (it == mMap.end()) return nullptr;
        Entry* e = const_cast<Entry*>(&it->second);
        mByText[key] = Named{&it->first, e, dizpdLibraryConstant(key)};
        return e;
    }
    __attribute__((noinline)) Entry& enter(const char* key) {
        auto it = mMap.try_emplace(scratch(key)).first;
        mByText[key] = Named{&it->first, &it->second, dizpdLibraryConstant(key)};
        return it->second;
    }

    std::unordered_map<std::string, Entry> mMap;
    mutable DizAddressMap<Named> mByText;
    std::vector<Entry*> mLiveList;  // the live entries, in no order
};

// A computed variable: the function that enters it (and the others it computes) and its name.
struct ComplexParams {
    using Func = void (*)(const android::decisionInput_info_t&, const void*);
    Func func = nullptr;
    std::string name;
};
using DizComplexParamsTable = std::unordered_map<std::string, std::pair<ComplexParams, int>>;

// A quick-shot threshold set.
struct QuickShotThresholdInfo {
    int32_t switchNewQuickShot = 0;  // 1 when the set's configuration key was found
    int32_t quickShotThreshold[5] = {5, 5, 2400, 3800, 3500};
    int32_t thresholdTempHigh = 8;
    int32_t supportQuickShotKey = 1;  // the request's "quick_shot_mode" counts only while set
};
static_assert(sizeof(QuickShotThresholdInfo) == 32, "eight 32-bit words");

// Members of the common result block, by index.
enum DizCommonSlot : int {
    kCpIsShowHDRIcon = 0,
    kCpDecisionCaptureIntent = 1,
    kCpDecisionCaptureSurface = 2,
    kCpSupportQuickJpeg = 3,
    kCpCaptureInterval = 4,
    kCpAisState = 5,
    kCpRemapType = 6,
    kCpOriginalType = 7,
    kCpIsRemapped = 8,
    kCpRemapCause = 9,
    kCpCaptureTurboRawCnt = 10,
    kCpCaptureMFNRCnt = 11,
    kCpTurboRawCntCounterReset = 12,
    kCpMotionScene = 13,
    kCpIsHdrFusion = 14,
    kCpIsStable = 15,
    kCpSensorMode = 16,
    kCpCameraMode = 17,
    kCpThermalDisableMask = 18,
    kCpLastSensorMode = 21,  // eight entries, one per physical camera
    kCpZslFrameCnt = 29,
    kCpNightSeTrigger = 30,
    kCpIsSwitchToMfnr = 31,
    kCpIsPortraitFallback = 32,
    kCpIsPortraitPreFallback = 33,
    kCpBlockSize = 34,
};

struct CommonParam {
    CommonParam();
    std::map<std::string, unsigned> vendorTagMap;
    std::vector<int32_t> algoList;
    int32_t block[kCpBlockSize];
    int32_t sensorMask[4] = {};
    std::string sensorName;
    // Hysteresis states of the computed variables: the previous frame's result of each rule.
    bool prevTurboRawNightLimiter = false;
    int32_t prevTurboRawCntCounterReset = 0;
    bool prevQbc2xEnable = false;
    bool prevHqRawIsoLimiter = false;
    bool prevHqRawLuxLimiter = false;
    bool prevHqRawNightLuxLimiter = false;
    bool prevHybridrawLuxLimiter1 = false;
    bool prevHybridrawLuxLimiter2 = false;
    bool prevHybridraw10XLimiter = false;
    bool prevEdofInDistantScene = false;
    bool prevEdofLowLight = false;

    int32_t& operator[](DizCommonSlot s) { return block[s]; }
    int32_t operator[](DizCommonSlot s) const { return block[s]; }
    // The last to-MFNR value of the quick-shot rules.
    int32_t& prevToMFNR() { return block[kCpIsSwitchToMfnr]; }
    int32_t prevToMFNR() const { return block[kCpIsSwitchToMfnr]; }
    // The sensor mode per physical camera (-1 none), published with the decision.
    int32_t* sensorModeList() { return &block[kCpLastSensorMode]; }
    const int32_t* sensorModeList() const { return &block[kCpLastSensorMode]; }
    // lastSensorMode of a physical camera; null outside 0..7.
    int32_t* lastSensorMode(int physicalId) {
        return physicalId >= 0 && physicalId < 8 ? &block[kCpLastSensorMode + physicalId] : nullptr;
    }
    // The word just before a camera's list entry (the word before the list for camera 0), where
    // a project keeps that camera's previous mode; null outside 0..7.
    int32_t* wordBeforeSensorMode(int physicalId) {
        return physicalId >= 0 && physicalId < 8 ? &block[kCpLastSensorMode + physicalId - 1] : nullptr;
    }
};
