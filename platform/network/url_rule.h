#pragma once
// What the app accepts as an address before it tries to load it: a URL reference in the sense
// of RFC 3986, with non-ASCII letters allowed as RFC 3987 allows them (QUrl encodes them on the
// way out). Absolute URLs of any scheme and relative references such as "/entries" pass; the
// latter then fail when loaded.

#include <QString>
#include <QUrl>

#include <optional>

namespace quillnest {

// The parsed URL, or nothing when `text` is not a well-formed URL reference: it holds a space
// or a control character, a "%" not followed by two hex digits, an unterminated IPv6 literal,
// a port that is not a number, or any other character or shape the grammar does not allow.
std::optional<QUrl> parseUrl(const QString& text);

}  // namespace quillnest
