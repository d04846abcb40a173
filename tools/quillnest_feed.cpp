// quillnest-feed: shows what the app would show for a diary address, with the app's own code.
//
//   quillnest-feed [--json] [ADDRESS]
//   quillnest-feed --help
//
// ADDRESS is a base address, used exactly as the app uses its "apiBase" setting: the feed is
// requested from ADDRESS followed by "/entries". Without it, the user's setting (or the built-in
// default) is used. On failure the app's own message goes to standard error, exit status 1.

#include "model/author_identity.h"
#include "model/feed_encoder.h"
#include "screens/text/day_heading.h"
#include "screens/text/entry_badges.h"
#include "store/diary_store.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using namespace quillnest;

constexpr char kUsage[] =
    "usage: quillnest-feed [--json] [ADDRESS]\n"
    "       quillnest-feed --help\n"
    "\n"
    "Fetches ADDRESS/entries the way the Quillnest app does and prints the diary as its list\n"
    "shows it, or with --json as JSON. Without ADDRESS the \"apiBase\" setting is used.\n"
    "Exit status: 0 success, 1 the app would show an error (printed on standard error),\n"
    "2 wrong usage.\n";

struct Options {
  bool help = false;
  bool json = false;
  std::optional<QString> address;
};

// Nothing for words that are no usage of the checker. "--" ends the options; options may stand
// after the address.
std::optional<Options> parseArguments(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help(QStringLiteral("help"));
  const QCommandLineOption json(QStringLiteral("json"));
  parser.addOption(help);
  parser.addOption(json);
  if (!parser.parse(arguments)) return std::nullopt;
  const QStringList operands = parser.positionalArguments();
  if (operands.size() > 1) return std::nullopt;
  Options options;
  options.help = parser.isSet(help);
  options.json = parser.isSet(json);
  if (!operands.isEmpty()) options.address = operands.first();
  return options;
}

void write(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// One line per text, whatever the feed put in it.
QString oneLine(QString text) {
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r' || c == u'\t' || c == u'\u2028' || c == u'\u2029') c = u' ';
  }
  return text;
}

QString asList(const std::vector<DayGroup>& days) {
  QString out;
  bool firstDay = true;
  for (const DayGroup& day : days) {
    if (!firstDay) out += u'\n';
    firstDay = false;
    out += oneLine(prettyDate(day.day.toQString())) + u'\n';
    for (const DiaryEntry& entry : day.entries) {
      const AuthorIdentity identity = authorIdentity(entry.author().toQString());
      out += QStringLiteral("  ") + identity.emoji + u' ' + oneLine(identity.displayName);
      if (!entry.done().isEmpty())
        out += QStringLiteral(" · ") + doneBadgeText(entry.done().size());
      if (!entry.problems().isEmpty()) {
        out += QStringLiteral(" · ") + problemsBadgeText(entry.problems().size());
      }
      out += QStringLiteral(" · ") + oneLine(entry.title().toQString()) + u'\n';
    }
  }
  return out;
}

// With the feed's own encoder, not QJsonDocument, which would order the members by name.
std::string asJson(const std::vector<DayGroup>& days) {
  std::string out = "{\"days\":[";
  bool firstDay = true;
  for (const DayGroup& day : days) {
    if (!firstDay) out += ',';
    firstDay = false;
    out += "{\"day\":";
    appendJsonString(out, day.day.utf8());
    out += ",\"heading\":";
    appendJsonString(out, prettyDate(day.day.toQString()).toStdString());
    out += ",\"entries\":";
    appendEntryArray(out, day.entries);
    out += '}';
  }
  out += "]}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::optional<Options> options = parseArguments(app.arguments());
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // An address on the command line stands in for the setting, handed to the store as it is.
  DiaryStore::Dependencies dependencies;
  if (options->address) dependencies.apiBase = [address = *options->address] { return address; };
  DiaryStore store(std::move(dependencies));

  TaskHandle refresh = store.refresh().start();
  if (!refresh->isFinished()) {
    refresh->whenFinished([&app] { app.quit(); });
    app.exec();
  }

  if (store.error()) {
    write(stderr, *store.error() + u'\n');
    return 1;
  }
  const std::vector<DayGroup> days = store.byDate();
  if (options->json) {
    const std::string json = asJson(days);
    std::fwrite(json.data(), 1, json.size(), stdout);
  } else {
    write(stdout, asList(days));
  }
  return 0;
}
