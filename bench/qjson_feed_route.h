#pragma once
// The strict feed decode as a typical Qt program writes it: QJsonDocument, then a QString per
// text and a QStringList per list. The same rules as the app's decoder, for comparison only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillnest::bench {

struct QtDiaryEntry {
  QString id;
  QString author;
  QString date;
  QString title;
  QStringList done;
  QStringList problems;
  QString body;
};

struct QtDiaryFeed {
  QList<QtDiaryEntry> entries;
  std::optional<QString> updated;
};

// Nothing when the feed does not decode.
std::optional<QtDiaryFeed> decodeFeedWithQJson(const QByteArray& body);

}  // namespace quillnest::bench
