/*
 * Decodes a feed through RapidJSON's DOM and accepts it whole or not at all. The document owns the
 * parsed text only while the decode runs, so readText and readList copy each string into the
 * result. One missing or wrongly typed field gives nullopt for the whole feed, and keys that are
 * not asked for are ignored.
 */
#include "bench/rapidjson_feed_route.h"

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

namespace quillnest::bench {
namespace {

using Value = rapidjson::Value;

bool readText(const Value& object, const char* key, std::string& out) {
  const auto member = object.FindMember(key);
  // The end test must come first: a missing key gives MemberEnd, which has no value to look at.
  if (member == object.MemberEnd() || !member->value.IsString()) return false;
  // The length is passed along because a JSON string may hold an escaped NUL, where a plain C
  // string would end.
  out.assign(member->value.GetString(), member->value.GetStringLength());
  return true;
}

bool readList(const Value& object, const char* key, std::vector<std::string>& out) {
  const auto member = object.FindMember(key);
  if (member == object.MemberEnd() || !member->value.IsArray()) return false;
  const auto items = member->value.GetArray();
  out.reserve(items.Size());
  for (const Value& item : items) {
    if (!item.IsString()) return false;
    out.emplace_back(item.GetString(), item.GetStringLength());
  }
  return true;
}

}  // namespace

std::optional<StdDiaryFeed> decodeFeedWithRapidJson(std::string_view body) {
  rapidjson::Document document;
  // Strict like the app: the UTF-8 is checked, and no comments, trailing commas or NaN.
  document.Parse<rapidjson::kParseValidateEncodingFlag>(body.data(), body.size());
  if (document.HasParseError() || !document.IsObject()) return std::nullopt;
  const auto entries = document.FindMember("entries");
  if (entries == document.MemberEnd() || !entries->value.IsArray()) return std::nullopt;

  StdDiaryFeed feed;
  const auto items = entries->value.GetArray();
  feed.entries.reserve(items.Size());
  for (const Value& item : items) {
    if (!item.IsObject()) return std::nullopt;
    DiaryEntryFields entry;
    if (!readText(item, "id", entry.id) || !readText(item, "author", entry.author) ||
        !readText(item, "date", entry.date) || !readText(item, "title", entry.title) ||
        !readList(item, "done", entry.done) || !readList(item, "problems", entry.problems) ||
        !readText(item, "body", entry.body)) {
      return std::nullopt;
    }
    feed.entries.push_back(std::move(entry));
  }

  const auto updated = document.FindMember("updated");
  // A missing `updated` and a null one both leave the field empty; a value of another type than
  // string rejects the feed.
  if (updated != document.MemberEnd() && !updated->value.IsNull()) {
    if (!updated->value.IsString()) return std::nullopt;
    feed.updated.emplace(updated->value.GetString(), updated->value.GetStringLength());
  }
  return feed;
}

}  // namespace quillnest::bench
