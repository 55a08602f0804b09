// The host's parameter holder: text values under text keys, one per request and frame.
//
// The storage (the virtual operations) is the host's; the typed access declared below
// (get<T>, set<T>, getArray<T>, setArray<T>, Converter<T> and the list lookups) is
// defined by the library's typed-access header. The order of the virtual operations is
// fixed: the library calls them through the table.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dizcommon/DIZKeyValue.h"

namespace android {

class DIZParamsHolder {
public:
    DIZParamsHolder();
    // Copies the entries; the new holder has its own lock.
    DIZParamsHolder(const DIZParamsHolder& other);
    DIZParamsHolder& operator=(const DIZParamsHolder&) = delete;

    virtual ~DIZParamsHolder();
    // An independent copy owned by the caller. It is entered in the memory trace
    // (DIZMemTrace::mapInsert and nativeMemAdd), so the owner releases it with
    // mapDelete, nativeMemDec and delete, as the records do.
    virtual DIZParamsHolder* clone() const;
    virtual void reserved1();
    virtual void reserved2();
    virtual void reserved3();
    // Stores or replaces the value of a key.
    virtual void setValue(std::string key, std::string value);
    // The value of a key; "" when absent.
    virtual std::string getValue(std::string key) const;
    virtual void removeValue(std::string key);
    // True when the key is present (even with an empty value).
    virtual bool hasValue(std::string key) const;
    // Every entry as "key=value;" in key order.
    virtual std::string dumpValues() const;

    size_t size() const;

    // Typed access, defined by the library.
    template <typename T>
    T get(std::string key, T defaultValue);
    template <typename T>
    void set(std::string key, T value);
    template <typename T>
    int getArray(std::string key, T* values, int n);
    template <typename T>
    void setArray(std::string key, T* values, int n);
    template <typename T>
    struct Converter;

    // Lookups on a key/value list (first match), defined by the library.
    static std::string get(std::vector<params_key_value_t>& list, std::string key);
    template <typename T>
    static T get(std::vector<params_key_value_t>& list, std::string key, T defaultValue);

private:
    mutable std::mutex mLock;
    std::map<std::string, std::string, std::less<>> mValues;  // transparent: no key is built to look up
};

}  // namespace android
