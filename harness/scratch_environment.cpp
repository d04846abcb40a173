/*
 * Changes the process's own environment, so child processes that inherit it use the same folders
 * under `home`; proxy names are case-sensitive, hence both spellings are cleared.
 */
#include "harness/scratch_environment.h"

namespace quillnest {

void useScratchEnvironment(const QString& home) {
  qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
  for (const char* name :
       {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"}) {
    qunsetenv(name);
  }
}

}  // namespace quillnest
