#pragma once

#include <string>

// This test process's private device root (a fresh folder under /tmp).
const std::string& testDeviceRoot();
