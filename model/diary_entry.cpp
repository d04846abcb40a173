#include "model/diary_entry.h"

#include "model/text_arena.h"

#include <algorithm>

namespace quillnest {
namespace {

std::size_t mix(std::size_t seed, std::size_t value) {
  // The 64-bit finaliser of MurmurHash3 over the running combination.
  std::uint64_t h = seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return static_cast<std::size_t>(h);
}

std::size_t mixList(std::size_t seed, const DiaryTextList& list) {
  seed = mix(seed, list.size());
  for (DiaryText item : list) seed = mix(seed, item.hash());
  return seed;
}

DiaryTextList copyList(TextArena& arena, const std::vector<std::string>& items) {
  std::vector<DiaryText> texts;
  texts.reserve(items.size());
  for (const auto& item : items) texts.push_back(arena.copyText(item));
  return DiaryTextList(arena.copyList(texts));
}

std::vector<std::string> toStrings(const DiaryTextList& list) {
  std::vector<std::string> result;
  result.reserve(list.size());
  for (DiaryText item : list) result.emplace_back(item.utf8());
  return result;
}

}  // namespace

bool operator==(const DiaryTextList& a, const DiaryTextList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

DiaryEntry::DiaryEntry(const DiaryEntryFields& fields) {
  auto arena = std::make_shared<TextArena>();
  id_ = arena->copyText(fields.id);
  author_ = arena->copyText(fields.author);
  date_ = arena->copyText(fields.date);
  title_ = arena->copyText(fields.title);
  done_ = copyList(*arena, fields.done);
  problems_ = copyList(*arena, fields.problems);
  body_ = arena->copyText(fields.body);
  storage_ = std::move(arena);
}

DiaryEntryFields DiaryEntry::fields() const {
  return {std::string(id_.utf8()),    std::string(author_.utf8()), std::string(date_.utf8()),
          std::string(title_.utf8()), toStrings(done_),            toStrings(problems_),
          std::string(body_.utf8())};
}

bool operator==(const DiaryEntry& a, const DiaryEntry& b) {
  return a.id_ == b.id_ && a.author_ == b.author_ && a.date_ == b.date_ &&
         a.title_ == b.title_ && a.done_ == b.done_ && a.problems_ == b.problems_ &&
         a.body_ == b.body_;
}

std::size_t DiaryEntry::hash() const {
  std::size_t seed = 0;
  seed = mix(seed, id_.hash());
  seed = mix(seed, author_.hash());
  seed = mix(seed, date_.hash());
  seed = mix(seed, title_.hash());
  seed = mixList(seed, done_);
  seed = mixList(seed, problems_);
  seed = mix(seed, body_.hash());
  return seed;
}

}  // namespace quillnest
