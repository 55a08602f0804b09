// System property calls of the platform C library, over the in-process
// property table of the stand-in.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Historical name limit; longer names are accepted, as on current devices.
#define PROP_NAME_MAX 32
// Values hold at most PROP_VALUE_MAX - 1 characters plus the terminating NUL.
#define PROP_VALUE_MAX 92

// Copies the value of name into value (PROP_VALUE_MAX bytes) and returns its
// length; "" and 0 when the property is not set.
int __system_property_get(const char* name, char* value);
// 0 on success, -1 on a null or over-long name or an over-long value.
int __system_property_set(const char* name, const char* value);

#ifdef __cplusplus
}
#endif
