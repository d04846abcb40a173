// The root list's rows across changes of the feed: which rows a change removes, inserts and
// changes in place, checked against a model tester at every step, and the rows it ends with
// against the rows of the new feed shown anew.

#include "screens/diary_list_model.h"
#include "screens/entry_presentation.h"

#include <QAbstractItemModelTester>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quillnest {
namespace {

struct Fields {
  std::string id, author, date, title = "标题";
};

std::vector<DayGroup> daysOf(const std::vector<Fields>& feed) {
  std::vector<DiaryEntry> entries;
  for (const Fields& f : feed)
    entries.emplace_back(DiaryEntryFields{f.id, f.author, f.date, f.title, {}, {}, ""});
  sortNewestDayFirst(entries);
  return groupByDay(entries);
}

// What the model announces, one line per signal: "-2..3" rows removed, "+0..0" inserted,
// "~1..1 entry lastInDay" changed in those roles, "reset".
class Announcements {
 public:
  explicit Announcements(DiaryListModel& model) {
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [this](const QModelIndex&, int first, int last) { add("-", first, last); });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [this](const QModelIndex&, int first, int last) { add("+", first, last); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { lines_ << "reset"; });
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged,
        [this, &model](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
          QString line = QStringLiteral("~%1..%2").arg(from.row()).arg(to.row());
          for (int role : roles) line += ' ' + QString(model.roleNames()[role]);
          lines_ << line;
        });
  }
  std::string text() const { return lines_.join(QStringLiteral(", ")).toStdString(); }

 private:
  void add(const char* what, int first, int last) {
    lines_ << QStringLiteral("%1%2..%3").arg(QLatin1String(what)).arg(first).arg(last);
  }
  QStringList lines_;
};

// Every row as the view reads it: day, id, card corners, and the whole entry.
struct ShownRow {
  QString day;
  EntryPresentation entry;
  bool firstInDay, lastInDay;
  friend bool operator==(const ShownRow&, const ShownRow&) = default;
};
std::vector<ShownRow> shownRows(const DiaryListModel& model) {
  std::vector<ShownRow> rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex at = model.index(row);
    rows.push_back({at.data(DiaryListModel::DayRole).toString(),
                    at.data(DiaryListModel::EntryRole).value<EntryPresentation>(),
                    at.data(DiaryListModel::FirstInDayRole).toBool(),
                    at.data(DiaryListModel::LastInDayRole).toBool()});
  }
  return rows;
}
void PrintTo(const ShownRow& row, std::ostream* out) {
  *out << row.day.toStdString() << " " << row.entry.id().toStdString() << " "
       << row.entry.author().toStdString() << " " << row.entry.title().toStdString()
       << (row.firstInDay ? " first" : "") << (row.lastInDay ? " last" : "");
}

struct ChangeCase {
  std::string name;
  std::vector<Fields> shown, next;
  std::string announced;
};
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

const std::vector<Fields> kThree = {
    {"a", "wren", "2026-12-08"}, {"b", "kpm", "2026-12-08"}, {"c", "wren", "2026-12-07"}};
// As the list shows them: 12-08 kpm b, wren a; 12-07 wren c.

std::vector<Fields> with(std::vector<Fields> feed, const Fields& added) {
  feed.push_back(added);
  return feed;
}
std::vector<Fields> without(std::vector<Fields> feed, const std::string& id) {
  std::erase_if(feed, [&](const Fields& f) { return f.id == id; });
  return feed;
}
std::vector<Fields> changed(std::vector<Fields> feed, const std::string& id,
                            void (*change)(Fields&)) {
  for (Fields& f : feed) {
    if (f.id == id) change(f);
  }
  return feed;
}

class ListChangeTest : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ListChangeTest, ChangesOnlyTheRowsThatChanged) {
  const ChangeCase& c = GetParam();
  DiaryListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.show(daysOf(c.shown));
  // Every row read, as by a view that shows them all.
  (void)shownRows(model);
  Announcements announced(model);

  model.show(daysOf(c.next));
  EXPECT_EQ(announced.text(), c.announced);
  DiaryListModel anew;
  anew.show(daysOf(c.next));
  EXPECT_EQ(shownRows(model), shownRows(anew));
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, ListChangeTest,
    ::testing::Values(
        ChangeCase{"Unchanged", kThree, kThree, ""},
        ChangeCase{"ANewDayOnTop", kThree, with(kThree, {"d", "lin", "2026-12-09"}), "+0..0"},
        ChangeCase{"AnEntryAtTheEndOfItsDay", kThree, with(kThree, {"z", "zed", "2026-12-08"}),
                   "+2..2, ~1..1 lastInDay"},
        ChangeCase{"AnEntryAtTheStartOfItsDay", kThree, with(kThree, {"y", "amy", "2026-12-07"}),
                   "+2..2, ~3..3 firstInDay"},
        ChangeCase{"ADayGone", kThree, without(kThree, "c"), "-2..2"},
        ChangeCase{"AnEntryGoneFromItsDay", kThree, without(kThree, "b"),
                   "-0..0, ~0..0 firstInDay"},
        ChangeCase{"ATitleChanged", kThree,
                   changed(kThree, "a", [](Fields& f) { f.title = "新标题"; }), "~1..1 entry"},
        // kpm's entry, renamed, goes after wren's: one of the two stays, the other moves.
        ChangeCase{"AnAuthorRenamedWithinItsDay", kThree,
                   changed(kThree, "b", [](Fields& f) { f.author = "xyz"; }),
                   "-1..1, +0..0, ~1..1 entry firstInDay lastInDay"},
        ChangeCase{"AnEntryMovedToAnotherDay", kThree,
                   changed(kThree, "c", [](Fields& f) { f.date = "2026-12-08"; }),
                   "-2..2, +2..2, ~1..1 lastInDay"},
        ChangeCase{"EverythingGone", kThree, {}, "-0..2"},
        ChangeCase{"EverythingNew",
                   kThree,
                   {{"p", "wren", "2026-11-01"}, {"q", "wren", "2026-10-01"}},
                   "-0..2, +0..1"},
        // One id twice in a day: the first continues the first.
        ChangeCase{"ARepeatedIdLosesItsSecond",
                   {{"x", "wren", "2026-12-08", "一"}, {"x", "wren", "2026-12-08", "二"}},
                   {{"x", "wren", "2026-12-08", "一"}},
                   "-1..1, ~0..0 lastInDay"},
        // The same id on another day is another row.
        ChangeCase{"AnIdOnTwoDays",
                   {{"x", "wren", "2026-12-08"}},
                   {{"x", "wren", "2026-12-08"}, {"x", "wren", "2026-12-07"}},
                   "+1..1"},
        // A day written in another normal form heads a section of another name.
        ChangeCase{"ADayInAnotherNormalForm",
                   {{"x", "wren", "caf\u00e9"}},
                   {{"x", "wren", "cafe\u0301"}},
                   "-0..0, +0..0"}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

TEST(ListModelTest, ShowsTheFirstRowsAndAnEmptyFeedAnew) {
  DiaryListModel model;
  Announcements announced(model);
  model.show(daysOf(kThree));
  model.show({});
  EXPECT_EQ(announced.text(), "reset, -0..2");
  model.show(daysOf(kThree));
  model.showAnew(daysOf(kThree));
  EXPECT_EQ(announced.text(), "reset, -0..2, reset, reset");
}

// A changed entry is announced where it has been read; a row that nobody read takes its new
// entry silently, and gives it when it is read.
TEST(ListModelTest, AnnouncesAChangedEntryWhereItWasRead) {
  DiaryListModel model;
  model.show(daysOf(kThree));
  (void)model.index(0).data(DiaryListModel::EntryRole);  // kpm's "b"
  Announcements announced(model);
  std::vector<Fields> retitled = kThree;
  for (Fields& f : retitled) f.title = "新标题";
  model.show(daysOf(retitled));
  EXPECT_EQ(announced.text(), "~0..0 entry");
  for (int row = 0; row < model.rowCount(); ++row) {
    EXPECT_EQ(model.index(row).data(DiaryListModel::EntryRole).value<EntryPresentation>().title(),
              "新标题");
  }
  // Read again after the announcement, a row is announced again at its next change.
  model.show(daysOf(kThree));
  EXPECT_EQ(announced.text(), "~0..0 entry, ~0..2 entry");
}

// Many scattered changes at once, as a feed edited at large gives: the same rows as anew.
TEST(ListModelTest, ScatteredChangesGiveTheRowsOfTheNewFeed) {
  std::vector<Fields> shown, next;
  for (int i = 0; i < 3000; ++i) {
    const std::string day = "2026-" + std::to_string(1 + i % 12) + "-" + std::to_string(1 + i % 28);
    const Fields entry{"e" + std::to_string(i), i % 3 ? "wren" : "kpm", day};
    if (i % 7 != 0) shown.push_back(entry);
    if (i % 5 != 0) next.push_back(i % 11 ? entry : Fields{entry.id, "amy", day, "改了"});
  }
  DiaryListModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.show(daysOf(shown));
  (void)shownRows(model);
  model.show(daysOf(next));
  DiaryListModel anew;
  anew.show(daysOf(next));
  EXPECT_EQ(shownRows(model), shownRows(anew));
}

}  // namespace
}  // namespace quillnest
