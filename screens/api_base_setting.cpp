/*
 * Forwards the diary store's key and default address, keeping no copy here.
 */
#include "screens/api_base_setting.h"

#include "store/diary_store.h"

namespace quillnest {

QString ApiBaseSetting::key() { return QString::fromUtf16(kApiBaseKey); }
QString ApiBaseSetting::builtInDefault() { return defaultApiBase(); }

}  // namespace quillnest
