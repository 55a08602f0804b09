// The records one path made and published in parameter holders, so that an address a holder
// names is used only when it is one of them.
#pragma once

#include <mutex>
#include <set>

#include "dizcommon/DIZRecordRelease.h"

namespace android {
namespace dizrec {

// The records one path made and has not freed: an address a holder names under a key is used
// only when it is one of them.
template <typename T>
class PublishedRecords {
public:
    void add(const T* record) {
        std::lock_guard<std::mutex> hold(lock_);
        records_.insert(record);
    }
    void remove(const T* record) {
        std::lock_guard<std::mutex> hold(lock_);
        records_.erase(record);
    }
    // The record under key, or null; *foreign tells a named address that is none of ours.
    T* find(const DIZParamsHolder* holder, const char* key, bool* foreign) {
        *foreign = false;
        auto* record = static_cast<T*>(readAddress(holder, key));
        if (record == nullptr) return nullptr;
        std::lock_guard<std::mutex> hold(lock_);
        if (records_.count(record) != 0) return record;
        *foreign = true;
        return nullptr;
    }

private:
    std::mutex lock_;
    std::set<const T*> records_;
};

}  // namespace dizrec
}  // namespace android
