#pragma once
// Bodies compressed as servers send them.

#include <QByteArray>

namespace quillnest::testing {

// `data` with gzip's wrapper, for "Content-Encoding: gzip": compressed as the sample diary
// server compresses its feed.
QByteArray gzipped(const QByteArray& data);

}  // namespace quillnest::testing
