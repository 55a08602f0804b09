// Marks what the host reaches by name; everything else stays hidden.
#pragma once
#define DIZ_EXPORT __attribute__((visibility("default")))
