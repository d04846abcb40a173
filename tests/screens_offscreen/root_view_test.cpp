// The root screen: which state it shows, its buttons, the error banner, the days and rows of
// the list, the row badges, pull to refresh.

#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace quillnest::testing {
namespace {

using namespace std::chrono_literals;

// Scripts what the feed server answers, then drives the real window over it and checks the root
// screen's items, found by name. Each test sets the reply before opening the window or starting a
// refresh, since either of these fetches the feed, and then waits until the store is idle, or
// deliberately doesn't, to look at a call still running. The state suite runs one body over a
// table of cases, each bringing its own steps to reach a state. The other suites share a fixture
// that opens a settled list, and the pull suites repeat their drags with mouse and touch.
// Refreshes are counted as differences in the server's request count, taken before the action
// under test.
DiaryEntryFields entry(std::string id, std::string author, std::string date,
                       std::vector<std::string> done = {}, std::vector<std::string> problems = {},
                       std::string title = "标题") {
  return {std::move(id),
          std::move(author),
          std::move(date),
          std::move(title),
          std::move(done),
          std::move(problems),
          ""};
}

// The smallest feed that brings up the list. Tests that need a list but don't care what is in it
// use it, both for the first load and for later replies.
const std::vector<DiaryEntryFields> kOneEntry = {entry("one", "wren", "2026-12-08", {"x"})};

// The three exclude one another: the state test compares each of the three items with this one
// value, so exactly one of them may be in sight.
enum class Shown { Loading, Empty, List };

// Declared ahead to break a circle: StateCase names the fixture in its function's signature, and
// the fixture takes StateCase as its parameter type. A reference to the incomplete class is enough
// there.
class RootStateTest;

struct StateCase {
  std::string name;
  // Scripts the server, opens the window and brings the screen into the state.
  std::function<void(RootStateTest&)> reach;
  Shown shown;
  QString emptyText;   // for the empty state
  QString bannerText;  // empty: no banner
  // Holds for the bar's refresh button in every state, and for the empty state's reload button
  // where that is shown. It is false in the cases whose call is still running.
  bool reloadEnabled;
};
// ctest lists each case with its printed parameter: its name, not its bytes.
void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

// The steps in the case table are lambdas outside the class, so what they call has to be public
// here, including the base's waitIdle, which the using-declaration makes available to them.
class RootStateTest : public ScreenTest, public ::testing::WithParamInterface<StateCase> {
 public:
  void listOneEntry() {
    serveFeed(kOneEntry);
    open();
    waitIdle();
  }
  // Starts the refresh and returns without waiting, so a case can go on to wait for a failure or
  // leave the call running.
  void refreshWith(ScriptedReply reply) {
    serve(std::move(reply));
    store().startRefresh();
  }
  // The reply has to be in place before the window opens, because opening makes the first request.
  // As in refreshWith, waiting is left to the case.
  void openWith(ScriptedReply reply) {
    serve(std::move(reply));
    open();
  }
  using ScreenTest::waitIdle;
};

TEST_P(RootStateTest, ShowsOneStateWithItsButtonsAndBanner) {
  const StateCase& state = GetParam();
  state.reach(*this);

  EXPECT_EQ(isShown("loadingLabel"), state.shown == Shown::Loading);
  EXPECT_EQ(isShown("emptyText"), state.shown == Shown::Empty);
  EXPECT_EQ(isShown("diaryList"), state.shown == Shown::List);
  if (state.shown == Shown::Loading) {
    EXPECT_EQ(textOf(shown("loadingLabel")), "加载中…");
  }
  if (state.shown == Shown::Empty) {
    EXPECT_EQ(textOf(shown("emptyText")), state.emptyText);
    EXPECT_EQ(shown("emptySymbol")->property("name").toString(), "book.closed");
    EXPECT_EQ(shown("reloadButton")->isEnabled(), state.reloadEnabled);
    EXPECT_EQ(textOf(shown("reloadButton")), "重新加载");
  }
  // A failure with nothing listed puts its message in the empty state's text and must show no
  // banner; the banner is for failures over a list that stays.
  EXPECT_EQ(isShown("errorBanner"), !state.bannerText.isEmpty());
  if (!state.bannerText.isEmpty()) {
    EXPECT_EQ(textOf(shown("errorBannerText")), state.bannerText);
  }
  EXPECT_EQ(shown("refreshButton")->isEnabled(), state.reloadEnabled);
  // The settings stay within reach in every state, even while a call runs or after one has failed.
  EXPECT_TRUE(shown("settingsButton")->isEnabled());
}

// The two failures show the split: a 500 with nothing listed gives the empty state with the
// message as its text, while a 404 after a good load keeps the list and puts the message in the
// banner.
INSTANTIATE_TEST_SUITE_P(
    States, RootStateTest,
    ::testing::Values(
        StateCase{"LoadingWithNothingListed",
                  [](RootStateTest& t) { t.openWith(ScriptedReply::silence()); },
                  Shown::Loading,
                  {},
                  {},
                  false},
        StateCase{"EmptyFeed",
                  [](RootStateTest& t) {
                    t.openWith(ScriptedReply::ok(feedJson({})));
                    t.waitIdle();
                  },
                  Shown::Empty,
                  "还没有日记",
                  {},
                  true},
        StateCase{"FailureWithNothingListed",
                  [](RootStateTest& t) {
                    t.openWith(ScriptedReply::withStatus(500));
                    t.waitIdle();
                  },
                  Shown::Empty,
                  "服务器返回 500",
                  {},
                  true},
        StateCase{
            "EntriesListed", [](RootStateTest& t) { t.listOneEntry(); }, Shown::List, {}, {}, true},
        StateCase{"FailureWithEntriesListed",
                  [](RootStateTest& t) {
                    t.listOneEntry();
                    t.refreshWith(ScriptedReply::withStatus(404));
                    // The first wait, in listOneEntry, was for the good load; this one is for the
                    // failing refresh, whose banner appears only once the reply is in.
                    t.waitIdle();
                  },
                  Shown::List,
                  {},
                  "服务器返回 404",
                  true},
        StateCase{"RefreshWithEntriesListed",
                  [](RootStateTest& t) {
                    t.listOneEntry();
                    // No wait follows, because the state to be checked is that of a call without
                    // an answer: the list stays and the refresh button is disabled.
                    t.refreshWith(ScriptedReply::silence());
                  },
                  Shown::List,
                  {},
                  {},
                  false}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return info.param.name; });

class RootViewTest : public ScreenTest {
 protected:
  // Opens the window over `entries` and waits for them to be listed.
  void openListing(const std::vector<DiaryEntryFields>& entries) {
    // Returns void because gtest's ASSERT macros can be used only in functions that do. The window
    // is settled last, since tests measure positions and start drags from them straight
    // afterwards.
    serveFeed(entries);
    open();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(isShown("diaryList"));
    ScreenHarness::settle();
  }
};

TEST_F(RootViewTest, LoadingStateStandsInForTheEmptyStateWhileAReloadRuns) {
  serve(ScriptedReply::withStatus(500));
  open();
  ASSERT_TRUE(waitIdle());
  // The delay keeps the reload running while the loading label is checked; an immediate reply
  // could bring the list up first.
  serve(slowly(ScriptedReply::ok(feedJson(kOneEntry)), 600ms));
  // Taken after the failed first load has finished, so that the final count shows exactly one
  // request from the button.
  const int before = feedRequests();

  screen().tap(shown("reloadButton"));
  EXPECT_TRUE(isShown("loadingLabel"));
  EXPECT_FALSE(isShown("emptyText"));
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(isShown("diaryList"));
  EXPECT_EQ(feedRequests(), before + 1);
}

TEST_F(RootViewTest, TheBannerGoesWhenTheNextRefreshStarts) {
  openListing(kOneEntry);
  serve(ScriptedReply::withStatus(500));
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(isShown("errorBanner"));

  // The slow reply makes sure the banner is gone because the refresh started, not because it
  // succeeded.
  serve(slowly(ScriptedReply::ok(feedJson(kOneEntry)), 400ms));
  screen().tap(shown("refreshButton"));
  EXPECT_FALSE(isShown("errorBanner"));
  EXPECT_TRUE(isShown("diaryList"));
}

TEST_F(RootViewTest, AtTheEndOfTheListTheLastRowStaysClearOfTheBanner) {
  std::vector<DiaryEntryFields> feed;
  // Enough rows to overflow the window, so that there is an end to scroll to. All share a day and
  // an author, so e39 comes last as long as equal entries keep the feed's order.
  for (int i = 0; i < 40; ++i) feed.push_back(entry("e" + std::to_string(i), "wren", "2026-12-08"));
  openListing(feed);
  serve(ScriptedReply::withStatus(500));
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(waitIdle());
  QQuickItem* banner = shown("errorBanner");

  QQuickItem* list = shown("diaryList");
  screen().turnWheel(list->mapToScene(QPointF(list->width() / 2, list->height() / 2)), -80);
  // The list may glide on after the wheel has turned, and positions read while it moves would be
  // wrong. The check of atYEnd then proves that the turn was long enough to reach the end.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list->property("moving").toBool(); }, kWaitLimitMs));
  ScreenHarness::settle();
  ASSERT_TRUE(list->property("atYEnd").toBool());

  QQuickItem* last = rowFor("e39");
  ASSERT_NE(last, nullptr);
  const double lastBottom = last->mapToScene(QPointF(0, last->height())).y();
  // Both values are in scene coordinates, where y grows downwards: the last row must end at or
  // above the banner's top edge.
  EXPECT_LE(lastBottom, banner->mapToScene(QPointF()).y());
}

// A message of more than one line: the banner keeps off the window's edges as the cards do,
// and its rounded corners come nowhere near the text.
TEST_F(RootViewTest, ABannerOfSeveralLinesKeepsItsTextClearOfItsCorners) {
  openListing(kOneEntry);
  // The message names the entry by its id.
  serve(ScriptedReply::ok(
      "{\"entries\": [{\"id\": \"an-entry-whose-id-is-long-enough-for-two-lines\", "
      "\"author\": 1}]}"));
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(waitIdle());
  QQuickItem* banner = shown("errorBanner");
  QQuickItem* text = shown("errorBannerText");
  // With a single line the corner checks below would say little, so the message must really have
  // wrapped.
  ASSERT_GT(text->property("lineCount").toInt(), 1) << textOf(text).toStdString();

  const QRectF outer = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
  EXPECT_GE(outer.left(), 16 - 0.5);
  EXPECT_LE(outer.right(), screen().window().width() - 16 + 0.5);
  // Each corner of the text's lines lies inside the rounded rectangle, 4 points clear of its
  // outline at least.
  const double radius = banner->property("radius").toDouble();
  // Measured by the text's content size, not the item's, which can be larger than the lines drawn
  // in it, and mapped into the banner's coordinates, where its corners are easy to place.
  const QRectF lines =
      text->mapRectToItem(banner, QRectF(0, 0, text->property("contentWidth").toDouble(),
                                         text->property("contentHeight").toDouble()));
  for (const QPointF corner :
       {lines.topLeft(), lines.topRight(), lines.bottomLeft(), lines.bottomRight()}) {
    SCOPED_TRACE(::testing::Message() << corner.x() << ", " << corner.y());
    // How far the point lies beyond the centre of the nearest corner's arc, or 0 between the arcs.
    // With a radius of 20 and a width of 300, x = 16 gives 4 and x = 290 gives 10. If dy is then
    // 10, the first point is about 10.8 from the arc's centre, within the 16 allowed. Where dx is
    // 0, the check comes down to staying 4 points off the top or bottom edge.
    const double dx = std::max({0.0, radius - corner.x(), corner.x() - (banner->width() - radius)});
    const double dy =
        std::max({0.0, radius - corner.y(), corner.y() - (banner->height() - radius)});
    EXPECT_LE(std::hypot(dx, dy), radius - 4);
  }
}

TEST_F(RootViewTest, ListsTheDaysNewestFirstWithTheirHeadingsAndEachDayByAuthor) {
  // Sent out of order on purpose: the older day comes first, and in it wren precedes kpm, so
  // neither the days nor the authors can come out right by keeping the feed's order.
  openListing({entry("wren-7", "wren", "2026-12-07"), entry("kpm-7", "kpm", "2026-12-07"),
               entry("odd", "lin", "某天"), entry("wren-8", "wren", "2026-12-08")});

  std::vector<QString> headingTexts;
  for (QQuickItem* heading : shownTopToBottom("dayHeading")) {
    headingTexts.push_back(textOf(heading));
  }
  // A day that is not a date is shown as it came, and sorts as text.
  EXPECT_EQ(headingTexts, (std::vector<QString>{"某天", "12月8日 星期二", "12月7日 星期一"}));

  std::vector<QString> order;
  for (QQuickItem* row : rows()) order.push_back(entryIdOf(row));
  EXPECT_EQ(order, (std::vector<QString>{"odd", "wren-8", "kpm-7", "wren-7"}));
}

// A day the server sent empty is a day like any other: its heading (empty) keeps the same gap
// above its card, first in the list or not.
TEST_F(RootViewTest, AnEmptyDayHasItsHeadingGapFirstOrNot) {
  // How far the first row of the day `day` sits below the bottom of the large title, and below
  // the row above it, when the list holds `feed`.
  const auto gapAbove = [this](const std::vector<DiaryEntryFields>& feed, const QString& id) {
    // Swaps the feed in the window already open, so all the gaps are measured in the same layout.
    serveFeed(feed);
    store().startRefresh();
    EXPECT_TRUE(waitIdle());
    QQuickItem* row = rowFor(id);
    QQuickItem* title = shown("largeTitle");
    EXPECT_NE(row, nullptr);
    // The lambda returns a number, so ASSERT can't be used in it; a missing row is reported by the
    // EXPECT above and ends the measurement here.
    if (row == nullptr) return -1.0;
    std::vector<QQuickItem*> shownRows = rows();
    const auto at = std::find(shownRows.begin(), shownRows.end(), row);
    const double top = row->mapToScene(QPointF()).y();
    // The first row has no row above it, so its gap is taken from the large title. Only gaps of
    // the same kind are compared below: first with first, and second with second. Looking up the
    // row above relies on rows() running from top to bottom.
    if (at == shownRows.begin()) return top - title->mapToScene(QPointF(0, title->height())).y();
    QQuickItem* above = *(at - 1);
    return top - above->mapToScene(QPointF(0, above->height())).y();
  };
  openListing(kOneEntry);
  const double dated = gapAbove({entry("a", "wren", "2026-12-08")}, "a");
  const double emptyFirst = gapAbove({entry("a", "wren", "")}, "a");
  EXPECT_NEAR(emptyFirst, dated, 0.5);
  const double betweenDays =
      gapAbove({entry("a", "wren", "2026-12-08"), entry("b", "wren", "2026-12-07")}, "b");
  // An empty day sorts as text below any date, so with the newest first it comes second, and b
  // again has a's row above it.
  const double emptyAfterADay =
      gapAbove({entry("a", "wren", "2026-12-08"), entry("b", "wren", "")}, "b");
  EXPECT_NEAR(emptyAfterADay, betweenDays, 0.5);
}

TEST_F(RootViewTest, RowsShowTheAuthorTitleAndOnlyTheBadgesThatCount) {
  struct RowCase {
    DiaryEntryFields entry;
    QString emoji, name, doneBadge, problemsBadge;  // empty badge: absent
  };
  // The cases cover the badge rules: no items means no badge, an item with empty text still
  // counts, and 1000 is written out in full. Authors match by exact spelling, so "Wren" gets the
  // fallback symbol and its own name, as the unknown "lin" does.
  const std::vector<RowCase> cases = {
      {entry("nothing", "wren", "2026-12-08"), "🐟", "阿竹", {}, {}},
      {entry("both", "kpm", "2026-12-08", {"a", "b", "c"}, {"p"}), "🤖", "KPM", "3 成就",
       "1 问题"},
      {entry("problems-only", "lin", "2026-12-07", {}, {"p", "q"}), "📝", "lin", {}, "2 问题"},
      {entry("empty-item", "wren", "2026-12-06", {""}), "🐟", "阿竹", "1 成就", {}},
      {entry("many", "Wren", "2026-12-05", std::vector<std::string>(1000, "x")),
       "📝",
       "Wren",
       "1000 成就",
       {}},
  };
  std::vector<DiaryEntryFields> feed;
  for (const RowCase& c : cases) feed.push_back(c.entry);
  openListing(feed);

  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.entry.id);
    QQuickItem* row = rowFor(QString::fromStdString(c.entry.id));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(textOf(shown("rowEmoji", row)), c.emoji);
    EXPECT_EQ(textOf(shown("rowName", row)), c.name);
    EXPECT_EQ(textOf(shown("rowTitle", row)), "标题");
    EXPECT_EQ(textOf(screen().find("doneBadge", row)),
              c.doneBadge.isEmpty() ? "<none>" : c.doneBadge);
    EXPECT_EQ(textOf(screen().find("problemsBadge", row)),
              c.problemsBadge.isEmpty() ? "<none>" : c.problemsBadge);
  }
}

TEST_F(RootViewTest, ALongTitleIsCutAfterTwoLines) {
  const std::string longTitle(400, 'w');
  // Two ways to run over: one unbroken word that has to wrap, and three short lines split by line
  // breaks, of which the third must be cut.
  openListing({entry("long", "wren", "2026-12-08", {}, {}, longTitle),
               entry("break", "kpm", "2026-12-08", {}, {}, "一\n二\n三")});
  for (QQuickItem* row : rows()) {
    SCOPED_TRACE(entryIdOf(row).toStdString());
    QQuickItem* title = shown("rowTitle", row);
    EXPECT_EQ(title->property("lineCount").toInt(), 2);
    EXPECT_TRUE(title->property("truncated").toBool());
  }
}

TEST_F(RootViewTest, ALongDayHeadingWrapsAndPushesItsRowsDown) {
  // A day the server sent that is no date is its own heading, as long as it is.
  const std::string day =
      "这一天的标题很长很长，长得一行放不下，要折成好几行才能读完，一个字也不能少";
  openListing({entry("long-day", "wren", day)});
  QQuickItem* heading = shown("dayHeading");
  EXPECT_EQ(textOf(heading), QString::fromStdString(day));
  EXPECT_GT(heading->property("lineCount").toInt(), 1);
  // Unlike a row's title, a heading is never cut: it takes the lines it needs, and the first row
  // has to start below them.
  EXPECT_FALSE(heading->property("truncated").toBool());
  const double headingBottom = heading->mapToScene(QPointF(0, heading->height())).y();
  EXPECT_LE(headingBottom, rows().front()->mapToScene(QPointF()).y());
}

TEST_F(RootViewTest, AHugeFeedBuildsOnlyTheRowsInSight) {
  std::vector<DiaryEntryFields> feed;
  for (int i = 0; i < 100000; ++i) {
    // Month and day both follow from i modulo 84, so the feed holds 84 different days of some 1190
    // entries each. The numbers are not padded and day 0 occurs: i = 0 gives 2026-1-0 and i = 13
    // gives 2026-2-13.
    feed.push_back(entry("e" + std::to_string(i), i % 2 ? "wren" : "kpm",
                         "2026-" + std::to_string(1 + i % 12) + "-" + std::to_string(i % 28)));
  }
  openListing(feed);
  // The list knows of every entry, so the small number of rows below comes from building few
  // items, not from dropping part of the feed.
  EXPECT_EQ(shown("diaryList")->property("count").toInt(), 100000);
  EXPECT_LT(rows().size(), 100u);
}

class PullToRefreshTest : public RootViewTest,
                          public ::testing::WithParamInterface<ScreenHarness::Pointer> {};

TEST_P(PullToRefreshTest, RefreshesAndHoldsTheIndicatorUntilTheCallReturns) {
  openListing(kOneEntry);
  const int before = feedRequests();
  // Slow enough that the call is still out once the drag has ended, so the running indicator can
  // be seen before the reply arrives.
  serve(slowly(ScriptedReply::ok(feedJson(kOneEntry)), 800ms));
  QQuickItem* list = shown("diaryList");
  const QPointF top = list->mapToScene(QPointF(list->width() / 2, 20));

  screen().drag(top, top + QPointF(0, 150), 400ms, GetParam());
  EXPECT_TRUE(waitForRequests(before + 1));
  EXPECT_TRUE(store().loading());
  EXPECT_TRUE(shown("pullIndicator")->property("running").toBool());
  ASSERT_TRUE(waitIdle());
  // After the reply the indicator may be gone altogether or still there but stopped; either will
  // do.
  EXPECT_FALSE(screen().find("pullIndicator") &&
               screen().find("pullIndicator")->property("running").toBool());
}

TEST_P(PullToRefreshTest, AnOrdinaryScrollDoesNotRefresh) {
  std::vector<DiaryEntryFields> feed;
  for (int i = 0; i < 40; ++i) feed.push_back(entry("e" + std::to_string(i), "wren", "2026-12-08"));
  openListing(feed);
  const int before = feedRequests();
  QQuickItem* list = shown("diaryList");
  const QPointF bottom = list->mapToScene(QPointF(list->width() / 2, list->height() - 40));

  screen().drag(bottom, bottom - QPointF(0, 300), 300ms, GetParam());
  ScreenHarness::settle();
  // Proves that the drag really scrolled the list; without that, an unchanged request count would
  // mean nothing.
  EXPECT_GT(list->property("contentY").toDouble(), 100.0);
  EXPECT_EQ(feedRequests(), before);
}

INSTANTIATE_TEST_SUITE_P(Pointers, PullToRefreshTest,
                         ::testing::Values(ScreenHarness::Pointer::Mouse,
                                           ScreenHarness::Pointer::Touch),
                         [](const ::testing::TestParamInfo<ScreenHarness::Pointer>& info) {
                           return info.param == ScreenHarness::Pointer::Mouse ? "Mouse" : "Touch";
                         });

struct PullCase {
  std::string name;
  ScreenHarness::Pointer pointer;
  double drag;  // how far the pointer moves down from the top of the list
  // Varied so that the same 150 points are also pulled in 80 ms: how far the list was pulled
  // decides, not how long it took.
  std::chrono::milliseconds duration;
  bool refreshes;
};

void PrintTo(const PullCase& c, std::ostream* out) { *out << c.name; }

class PullLengthTest : public RootViewTest, public ::testing::WithParamInterface<PullCase> {};

// The list follows the pointer down with half its movement, so a drag of 150 points shows 75
// of pull, past the 70 at which a pull refreshes; 120 shows 60, short of it.
TEST_P(PullLengthTest, RefreshesFromAboutSeventyPointsOfPull) {
  const PullCase& c = GetParam();
  openListing(kOneEntry);
  const int before = feedRequests();
  QQuickItem* list = shown("diaryList");
  const QPointF top = list->mapToScene(QPointF(list->width() / 2, 20));

  screen().drag(top, top + QPointF(0, c.drag), c.duration, c.pointer);
  ScreenHarness::settle();
  // Counted after settling and compared exactly, so a late refresh after a short pull, or a second
  // one after a long pull, fails the test.
  EXPECT_EQ(feedRequests(), before + (c.refreshes ? 1 : 0));
}

constexpr auto Mouse = ScreenHarness::Pointer::Mouse;
constexpr auto Touch = ScreenHarness::Pointer::Touch;

INSTANTIATE_TEST_SUITE_P(Drags, PullLengthTest,
                         ::testing::Values(PullCase{"Mouse150", Mouse, 150, 400ms, true},
                                           PullCase{"Touch150", Touch, 150, 400ms, true},
                                           PullCase{"QuickMouse150", Mouse, 150, 80ms, true},
                                           PullCase{"QuickTouch150", Touch, 150, 80ms, true},
                                           PullCase{"Mouse120", Mouse, 120, 400ms, false},
                                           PullCase{"Touch120", Touch, 120, 400ms, false}),
                         [](const ::testing::TestParamInfo<PullCase>& info) {
                           return info.param.name;
                         });

TEST_F(RootViewTest, APullDuringAnotherRefreshEndsAtOnce) {
  openListing(kOneEntry);
  serve(ScriptedReply::silence());
  const int listed = feedRequests();
  screen().tap(shown("refreshButton"));
  ASSERT_TRUE(store().loading());
  // The tap's request has to reach the server before the count is taken again; arriving later, it
  // would look like a refresh by the pull.
  ASSERT_TRUE(waitForRequests(listed + 1));
  const int before = feedRequests();
  QQuickItem* list = shown("diaryList");
  const QPointF top = list->mapToScene(QPointF(list->width() / 2, 20));

  // At half the pointer's movement, 260 points make 130 of pull, well past the 70 that would
  // refresh if no call were running.
  screen().drag(top, top + QPointF(0, 260), 400ms);
  // The list back in place; a second refresh would have been turned away as the pull ended.
  ScreenHarness::settle();
  EXPECT_EQ(feedRequests(), before);
  // The first call is still unanswered here, yet the indicator must not be running: it belongs to
  // a refresh begun by a pull, not to just any loading.
  EXPECT_FALSE(screen().find("pullIndicator") &&
               screen().find("pullIndicator")->property("running").toBool());
}

}  // namespace
}  // namespace quillnest::testing
