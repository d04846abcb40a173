/*
 * Converts the store's UTF-16 key on each call and forwards its default address.
 */
#include "screens/api_base_setting_info.h"

#include "store/diary_store.h"

namespace quillnest {

QString ApiBaseSettingInfo::key() { return QString::fromUtf16(kApiBaseKey); }
QString ApiBaseSettingInfo::builtInDefault() { return defaultApiBase(); }

}  // namespace quillnest
