// The commands of tarnwick-juce-host, one file each; each answers its exit code and reports
// failures through fail().
#pragma once

#include "options.h"

namespace jucehost {

int runScan(const COptions& options);
int runParams(const COptions& options);
int runRender(const COptions& options);
int runState(const COptions& options);

} // namespace jucehost
