// A process-wide pool of per-request records. Records are made on demand, entered in the host's
// memory map and never deleted: each is bound to one request or waits on the free list, which is
// used last in, first out. Every operation holds the pool's lock for its whole run, forEach too
// (its function runs under the lock and must not call back into the pool).
#pragma once

#include <functional>
#include <new>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

template <class T>
class AlgoObjectManager {
public:
    // fresh makes a new record ready (it is value-initialised first).
    explicit AlgoObjectManager(std::string name, std::function<void(T*)> fresh = nullptr)
        : mName(std::move(name)), mFresh(std::move(fresh)) {}
    // Frees only the name and the list storage.
    ~AlgoObjectManager() = default;
    AlgoObjectManager(const AlgoObjectManager&) = delete;
    AlgoObjectManager& operator=(const AlgoObjectManager&) = delete;

    // The last record put back, or a new one; null only when a new one cannot be made.
    T* allocate() {
        std::lock_guard<std::mutex> lock(mLock);
        T* record = nullptr;
        if (!mFree.empty()) {
            record = mFree.back();
            mFree.pop_back();
        } else {
            record = new (std::nothrow) T();
            if (record != nullptr) {
                if (mFresh) mFresh(record);
                DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(record, sizeof(T), __FILE__, __LINE__));
            }
        }
        DIZ_LOGI(LOGIC, "[%s]: allocate p=%p", mName.c_str(), static_cast<void*>(record));
        return record;
    }

    void cache(T* record) {
        if (record == nullptr) return;
        std::lock_guard<std::mutex> lock(mLock);
        DIZ_LOGI(LOGIC, "[%s]: cache obj=%p", mName.c_str(), static_cast<void*>(record));
        mFree.push_back(record);
    }

    void forEach(const std::function<void(T*)>& fn) {
        std::lock_guard<std::mutex> lock(mLock);
        for (T* record : mFree) {
            DIZ_LOGI(LOGIC, "[%s]: forEach, obj=%p", mName.c_str(), static_cast<void*>(record));
            fn(record);
        }
    }

    size_t freeCount() {
        std::lock_guard<std::mutex> lock(mLock);
        return mFree.size();
    }

    const std::string& name() const { return mName; }

private:
    std::mutex mLock;
    std::vector<T*> mFree;
    std::string mName;
    std::function<void(T*)> mFresh;
};

}  // namespace android
