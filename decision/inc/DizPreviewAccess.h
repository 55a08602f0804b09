// Small readers the preview rules share: request parameters of a holder that may be null, and
// integer system properties (debug ones only while the host lets them be read).
#pragma once

#include "DIZParamsAccess.h"
#include "DizMetadataDecision.h"

namespace dizpd {

// The holder's value of key, or def without a holder.
template <typename T>
T param(android::DIZParamsHolder* holder, const char* key, T def) {
    return holder != nullptr ? holder->get<T>(key, def) : def;
}

// The frame's parameter of key.
template <typename T>
T param(const DizMetadataDecision& md, const char* key, T def) {
    return param<T>(md.inputParam.paramsHolder, key, def);
}

// A property set to a non-empty value, read as a decimal integer into out.
bool intProperty(const char* name, int& out);
// The same for a debug property: false while the host's property switch is off.
bool debugProperty(const char* name, int& out);
// The property's integer, or unset when it is not set.
int intPropertyOr(const char* name, int unset);

}  // namespace dizpd
