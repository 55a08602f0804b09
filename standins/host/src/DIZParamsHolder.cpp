// Storage of the parameter holder: an ordered map under a mutex.
#include "DIZParamsHolder.h"

#include "DIZMemTrace.h"

namespace android {

DIZParamsHolder::DIZParamsHolder() = default;

// The values are assigned in the body rather than an initialiser, so the copy happens under the
// source's lock. The new object gets its own unlocked mutex, as a std::mutex cannot be copied.
DIZParamsHolder::DIZParamsHolder(const DIZParamsHolder& other) {
    std::lock_guard<std::mutex> g(other.mLock);
    mValues = other.mValues;
}

DIZParamsHolder::~DIZParamsHolder() = default;

// The caller owns the copy, which holds the values of this moment and does not follow later
// changes.
DIZParamsHolder* DIZParamsHolder::clone() const {
    auto* copy = new DIZParamsHolder(*this);
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(copy, sizeof(DIZParamsHolder), "DIZParamsHolder", __LINE__));
    return copy;
}

void DIZParamsHolder::reserved1() {}
void DIZParamsHolder::reserved2() {}
void DIZParamsHolder::reserved3() {}

void DIZParamsHolder::setValue(std::string key, std::string value) {
    std::lock_guard<std::mutex> g(mLock);
    // An existing key has its value replaced.
    mValues[std::move(key)] = std::move(value);
}

std::string DIZParamsHolder::getValue(std::string key) const {
    std::lock_guard<std::mutex> g(mLock);
    // Uses find because operator[] would insert the missing key. A missing key and a stored empty
    // value both read as an empty string; hasValue tells them apart.
    auto it = mValues.find(key);
    return it == mValues.end() ? std::string() : it->second;
}

void DIZParamsHolder::removeValue(std::string key) {
    std::lock_guard<std::mutex> g(mLock);
    mValues.erase(key);
}

bool DIZParamsHolder::hasValue(std::string key) const {
    std::lock_guard<std::mutex> g(mLock);
    return mValues.count(key) != 0;
}

std::string DIZParamsHolder::dumpValues() const {
    std::lock_guard<std::mutex> g(mLock);
    std::string out;
    // Entries come in key order, each closed by a semicolon: a=1 and b=2 give "a=1;b=2;".
    for (const auto& kv : mValues) {
        out += kv.first;
        out += '=';
        out += kv.second;
        out += ';';
    }
    return out;
}

size_t DIZParamsHolder::size() const {
    std::lock_guard<std::mutex> g(mLock);
    return mValues.size();
}

}  // namespace android
