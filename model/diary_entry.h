#pragma once
// The diary entry: one author's log of one day, exactly as the feed sends it.
//
// A plain value with seven fields, in this order: id, author, date, title, done, problems,
// body. Its texts live in storage shared by the entries of one feed (text_arena.h), so copying
// an entry is cheap. Equality and hash cover all seven fields; the identity is `id`.

#include "model/diary_text.h"

#include <QMetaType>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quillnest {

class TextArena;

// The items of a list field, in feed order; equal items are all kept.
class DiaryTextList {
 public:
  DiaryTextList() = default;
  explicit DiaryTextList(std::span<const DiaryText> items) : items_(items) {}

  std::size_t size() const { return items_.size(); }
  bool isEmpty() const { return items_.empty(); }
  DiaryText operator[](std::size_t index) const { return items_[index]; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  friend bool operator==(const DiaryTextList& a, const DiaryTextList& b);

 private:
  std::span<const DiaryText> items_;
};

// The seven fields as owned standard strings: for building entries by hand (tests, previews).
struct DiaryEntryFields {
  std::string id;
  std::string author;
  std::string date;
  std::string title;
  std::vector<std::string> done;
  std::vector<std::string> problems;
  std::string body;
};

class DiaryEntry {
 public:
  // Seven empty fields.
  DiaryEntry() = default;
  // An entry owning a copy of `fields`.
  explicit DiaryEntry(const DiaryEntryFields& fields);
  // An entry whose texts already live in `storage` (the decoder).
  DiaryEntry(std::shared_ptr<const TextArena> storage, DiaryText id, DiaryText author,
             DiaryText date, DiaryText title, DiaryTextList done, DiaryTextList problems,
             DiaryText body)
      : storage_(std::move(storage)),
        id_(id),
        author_(author),
        date_(date),
        title_(title),
        done_(done),
        problems_(problems),
        body_(body) {}

  DiaryText id() const { return id_; }
  DiaryText author() const { return author_; }
  DiaryText date() const { return date_; }
  DiaryText title() const { return title_; }
  const DiaryTextList& done() const { return done_; }
  const DiaryTextList& problems() const { return problems_; }
  DiaryText body() const { return body_; }

  DiaryEntryFields fields() const;

  friend bool operator==(const DiaryEntry& a, const DiaryEntry& b);
  std::size_t hash() const;

 private:
  std::shared_ptr<const TextArena> storage_;
  DiaryText id_;
  DiaryText author_;
  DiaryText date_;
  DiaryText title_;
  DiaryTextList done_;
  DiaryTextList problems_;
  DiaryText body_;
};

// The decoded feed. `updated` is read (and checked) but nothing uses it.
struct DiaryResponse {
  std::vector<DiaryEntry> entries;
  std::optional<std::string> updated;
};

}  // namespace quillnest

template <>
struct std::hash<quillnest::DiaryEntry> {
  std::size_t operator()(const quillnest::DiaryEntry& entry) const { return entry.hash(); }
};

Q_DECLARE_METATYPE(quillnest::DiaryEntry)
