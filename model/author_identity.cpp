#include "model/author_identity.h"

namespace quillnest {

AuthorIdentity authorIdentity(const QString& handle) {
  // Both known handles are plain ASCII, so plain equality is the same as comparing the
  // canonically normalised texts.
  if (handle == u"wren") return {QStringLiteral("阿竹"), QStringLiteral("\U0001F41F")};
  if (handle == u"kpm") return {QStringLiteral("KPM"), QStringLiteral("\U0001F916")};
  return {handle, QStringLiteral("\U0001F4DD")};
}

}  // namespace quillnest
