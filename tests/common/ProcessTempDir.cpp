// Every test process makes its scratch directory at start, before it can start a child.
#include "ProcessTempDir.h"

namespace {
const bool kMade = (testutil::processTempDir(), true);
}
