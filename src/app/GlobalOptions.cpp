#include "app/Commands.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace rs::app {

void ApplyGlobalOptions(const GlobalOptions& options) {
    if (!options.dataDir.empty()) Paths::SetDataDir(options.dataDir);
    if (!options.assetDir.empty()) Paths::SetAssetDir(options.assetDir);
    Log::SetConsoleLevel(options.verbose ? LogLevel::Info : LogLevel::Warning);
}

}  // namespace rs::app
