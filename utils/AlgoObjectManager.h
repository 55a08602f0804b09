// A process-wide pool of per-request records. Records are made on demand, entered in the host's
// memory map and never deleted: each is bound to one request or waits on the free list, which is
// used last in, first out (release() alone deletes the listed ones). Every operation holds the pool's lock for its whole run, forEach too
// (its function runs under the lock and must not call back into the pool).
#pragma once

#include <functional>
#include <new>
#include <unordered_set>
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
                mMade.insert(record);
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

    // Deletes every listed record (each first taken out of the memory map) and empties the list;
    // records bound to requests stay.
    void release() {
        std::lock_guard<std::mutex> lock(mLock);
        for (T* record : mFree) {
            DIZ_LOGI(LOGIC, "[%s] release obj=%p", mName.c_str(), static_cast<void*>(record));
            DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(record, __FILE__, __LINE__));
            mMade.erase(record);
            delete record;
        }
        mFree.clear();
    }

    // Whether the address is a live record this pool made (bound or listed).
    bool owns(const void* address) {
        std::lock_guard<std::mutex> lock(mLock);
        return mMade.count(static_cast<T*>(const_cast<void*>(address))) != 0;
    }

    size_t freeCount() {
        std::lock_guard<std::mutex> lock(mLock);
        return mFree.size();
    }

private:
    std::mutex mLock;
    std::vector<T*> mFree;
    std::unordered_set<T*> mMade;
    std::string mName;
    std::function<void(T*)> mFresh;
};

}  // namespace android
