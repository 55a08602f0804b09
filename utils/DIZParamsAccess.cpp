// Key/value list lookup, the bad-value log line and the typed-access instantiations.
#include "DIZParamsAccess.h"

#include "DIZInterfaceLog.h"

namespace android {

namespace paramtext {

void reportBadValue(const char* what, const std::string& where, const std::string& text, ReadStatus status) {
    if (status == ReadStatus::Invalid) {
        DIZ_LOGW(ALGO_INTERFACE, "%s %s: \"%s\" is not a number, ignored", what, where.c_str(), text.c_str());
    } else {
        DIZ_LOGW(ALGO_INTERFACE, "%s %s: \"%s\" is out of range, clamped", what, where.c_str(), text.c_str());
    }
}

}  // namespace paramtext

std::string DIZParamsHolder::get(std::vector<params_key_value_t>& list, std::string key) {
    for (const params_key_value_t& kv : list) {
        if (kv.key == key) return kv.value;
    }
    return std::string();
}

template int DIZParamsHolder::get<int>(std::string, int);
template unsigned int DIZParamsHolder::get<unsigned int>(std::string, unsigned int);
template long DIZParamsHolder::get<long>(std::string, long);
template long long DIZParamsHolder::get<long long>(std::string, long long);
template float DIZParamsHolder::get<float>(std::string, float);
template double DIZParamsHolder::get<double>(std::string, double);
template bool DIZParamsHolder::get<bool>(std::string, bool);
template void DIZParamsHolder::set<int>(std::string, int);
template void DIZParamsHolder::set<long>(std::string, long);
template void DIZParamsHolder::set<long long>(std::string, long long);
template void DIZParamsHolder::set<float>(std::string, float);
template void DIZParamsHolder::set<bool>(std::string, bool);
template int DIZParamsHolder::getArray<int>(std::string, int*, int);
template int DIZParamsHolder::getArray<float>(std::string, float*, int);
template int DIZParamsHolder::getArray<bool>(std::string, bool*, int);
template int DIZParamsHolder::getArray<long long>(std::string, long long*, int);
template void DIZParamsHolder::setArray<int>(std::string, int*, int);
template void DIZParamsHolder::setArray<float>(std::string, float*, int);
template void DIZParamsHolder::setArray<bool>(std::string, bool*, int);
template void DIZParamsHolder::setArray<long long>(std::string, long long*, int);
template struct DIZParamsHolder::Converter<int>;
template struct DIZParamsHolder::Converter<float>;
template struct DIZParamsHolder::Converter<bool>;
template struct DIZParamsHolder::Converter<long long>;
template int DIZParamsHolder::get<int>(std::vector<params_key_value_t>&, std::string, int);
template long DIZParamsHolder::get<long>(std::vector<params_key_value_t>&, std::string, long);
template double DIZParamsHolder::get<double>(std::vector<params_key_value_t>&, std::string, double);

}  // namespace android
