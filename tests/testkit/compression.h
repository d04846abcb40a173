#pragma once
// Bodies compressed as servers send them.

#include <QByteArray>

namespace quillnest::testing {

// `data` with gzip's wrapper, for "Content-Encoding: gzip".
QByteArray gzipped(const QByteArray& data);

}  // namespace quillnest::testing
