#pragma once
// The count badges of an entry's row: "%lld 成就" for things done and "%lld 问题" for problems.
// Both are translatable keys; without a translation they read as the count in plain decimal
// digits, a space and the word.

#include <QString>

#include <cstddef>

namespace quillnest {

QString doneBadgeText(std::size_t count);
QString problemsBadgeText(std::size_t count);

}  // namespace quillnest
