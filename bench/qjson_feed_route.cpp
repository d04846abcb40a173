/*
 * Decodes a feed with Qt's JSON classes and accepts it whole or not at all. The body becomes a
 * QJsonDocument first, then each entry is copied out field by field through readText and readList.
 * The first missing or wrongly typed field ends the decode with nullopt, so a caller never sees
 * part of a feed. Unknown keys are not looked at.
 */
#include "bench/qjson_feed_route.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace quillnest::bench {
namespace {

bool readText(const QJsonObject& object, QLatin1StringView key, QString& out) {
  const QJsonValue value = object.value(key);
  // A missing key gives an undefined value, which is no string, so absence and a wrong type fail
  // alike.
  if (!value.isString()) return false;
  out = value.toString();
  return true;
}

bool readList(const QJsonObject& object, QLatin1StringView key, QStringList& out) {
  const QJsonValue value = object.value(key);
  if (!value.isArray()) return false;
  const QJsonArray items = value.toArray();
  out.reserve(items.size());
  for (const QJsonValue& item : items) {
    // `out` may already hold earlier items here; the caller drops the whole entry on false.
    if (!item.isString()) return false;
    out.append(item.toString());
  }
  return true;
}

}  // namespace

std::optional<QtDiaryFeed> decodeFeedWithQJson(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject top = document.object();
  const QJsonValue entries = top.value(QLatin1StringView("entries"));
  if (!entries.isArray()) return std::nullopt;

  QtDiaryFeed feed;
  const QJsonArray items = entries.toArray();
  feed.entries.reserve(items.size());
  for (const QJsonValue& item : items) {
    if (!item.isObject()) return std::nullopt;
    const QJsonObject object = item.toObject();
    QtDiaryEntry entry;
    if (!readText(object, QLatin1StringView("id"), entry.id) ||
        !readText(object, QLatin1StringView("author"), entry.author) ||
        !readText(object, QLatin1StringView("date"), entry.date) ||
        !readText(object, QLatin1StringView("title"), entry.title) ||
        !readList(object, QLatin1StringView("done"), entry.done) ||
        !readList(object, QLatin1StringView("problems"), entry.problems) ||
        !readText(object, QLatin1StringView("body"), entry.body)) {
      return std::nullopt;
    }
    feed.entries.append(std::move(entry));
  }

  const QJsonValue updated = top.value(QLatin1StringView("updated"));
  // `updated` is optional: a string is kept, a missing key or null leaves it empty, and another
  // type, such as a number, rejects the feed.
  if (updated.isString()) {
    feed.updated = updated.toString();
  } else if (!updated.isUndefined() && !updated.isNull()) {
    return std::nullopt;
  }
  return feed;
}

}  // namespace quillnest::bench
