#pragma once
// Who wrote an entry, as a reader sees it: a display name and an emoji for the author's handle.
// Two authors are known by a fixed table built into the app; any other handle, the empty one
// included, is shown as itself with a generic emoji.

#include <QString>

namespace quillnest {

struct AuthorIdentity {
  QString displayName;
  QString emoji;  // exactly one scalar, no variation selector

  friend bool operator==(const AuthorIdentity&, const AuthorIdentity&) = default;
};

// Whole-string, case-sensitive lookup: no trimming, no folding.
AuthorIdentity authorIdentity(const QString& handle);

}  // namespace quillnest
