// At twice the default text size every screen still shows all of its text: rows, badges,
// banners and form rows grow with it, no text runs out of the item that holds it, and no two
// texts or symbols cover each other.

#include "platform/appearance/appearance.h"
#include "screens/framework/system_symbol.h"
#include "tests/screens_offscreen/screen_test.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <climits>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace quillnest::testing {
namespace {

// A text, a text field or a symbol: what a person reads.
bool isContent(const QQuickItem* item) {
  return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
         qobject_cast<const SystemSymbol*>(item) != nullptr;
}

void collectContent(QQuickItem* item, std::vector<QQuickItem*>& found) {
  if (!item->isVisible() || item->opacity() == 0) return;
  if (isContent(item) && item->width() > 0 && item->height() > 0) {
    if (!item->inherits("QQuickText") || !item->property("text").toString().isEmpty()) {
      found.push_back(item);
    }
  }
  for (QQuickItem* child : item->childItems()) collectContent(child, found);
}

// Where the item draws, in the window: a text draws all of its lines, whatever its height.
QRectF drawnRect(const QQuickItem* item) {
  double width = item->width();
  double height = item->height();
  if (item->inherits("QQuickText")) {
    width = std::max(width, item->property("contentWidth").toDouble());
    height = std::max(height, item->property("contentHeight").toDouble());
  }
  return item->mapRectToScene(QRectF(0, 0, width, height));
}

std::string describe(const QQuickItem* item) {
  const QString text = item->property("text").toString();
  const QString name = item->objectName().isEmpty()
                           ? QString::fromLatin1(item->metaObject()->className())
                           : item->objectName();
  return (name + (text.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(text.left(12))))
      .toStdString();
}

bool isAncestor(const QQuickItem* ancestor, const QQuickItem* item) {
  for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
    if (up == ancestor) return true;
  }
  return false;
}

// The items a text must stay inside: its ancestors up to the content of the view that
// scrolls it, or up to `within`.
std::vector<QQuickItem*> holdersOf(QQuickItem* item, QQuickItem* within) {
  std::vector<QQuickItem*> holders;
  for (QQuickItem* up = item->parentItem(); up != nullptr && up != within; up = up->parentItem()) {
    QQuickItem* above = up->parentItem();
    if (above != nullptr && above->inherits("QQuickFlickable")) break;
    holders.push_back(up);
  }
  return holders;
}

void expectEverythingReadable(QQuickItem* within) {
  std::vector<QQuickItem*> content;
  collectContent(within, content);
  ASSERT_FALSE(content.empty());
  constexpr double kTolerance = 0.5;

  for (QQuickItem* item : content) {
    SCOPED_TRACE(describe(item));
    // The large title keeps its size and its place under the bar at every text size: the
    // bar's look, not a text style.
    if (item->objectName() == u"largeTitle" || item->objectName() == u"staticLargeTitle") continue;
    // Nothing is cut short but what has a limit of lines (the row's title), and all of its
    // lines fit in its height.
    if (item->inherits("QQuickText")) {
      const bool limited = item->property("maximumLineCount").toInt() < INT_MAX;
      EXPECT_TRUE(limited || !item->property("truncated").toBool()) << "is cut short";
    }
    if (item->inherits("QQuickText") || item->inherits("QQuickTextInput")) {
      if (!item->property("truncated").toBool()) {
        EXPECT_LE(item->property("contentHeight").toDouble(), item->height() + kTolerance);
      }
    }
    const QRectF rect = drawnRect(item).adjusted(kTolerance, kTolerance, -kTolerance, -kTolerance);
    for (QQuickItem* holder : holdersOf(item, within)) {
      const QRectF room = holder->mapRectToScene(QRectF(0, 0, holder->width(), holder->height()));
      EXPECT_TRUE(room.contains(rect)) << "runs out of " << describe(holder);
    }
  }

  for (std::size_t i = 0; i < content.size(); ++i) {
    for (std::size_t j = i + 1; j < content.size(); ++j) {
      if (isAncestor(content[i], content[j]) || isAncestor(content[j], content[i])) continue;
      const QRectF overlap = drawnRect(content[i]).intersected(drawnRect(content[j]));
      EXPECT_FALSE(overlap.width() > kTolerance && overlap.height() > kTolerance)
          << describe(content[i]) << " covers " << describe(content[j]);
    }
  }
}

const DiaryEntryFields kBusyEntry = {
    "busy",
    "wren",
    "2026-12-18",
    "把设置页、详情页和列表页的字体大小、行距、颜色和间距全部对了一遍，顺手修了三个对齐问题",
    {"缓存层写完了，读写都走同一个队列", "加了失效策略", "加了失效策略", "", "a", "b", "c", "d",
     "e", "f", "g", "h", "i", "j"},
    {"模拟器上偶尔读到旧数据，真机上还没复现过，怀疑是时钟不同步"},
    "明天先把读旧数据的问题查清楚，再决定要不要加版本号。"};
const DiaryEntryFields kUnknownAuthor = {"stranger",
                                         "一位名字非常长的新同事",
                                         "2026-12-18",
                                         "第一次写日记",
                                         {"装好了开发环境"},
                                         {"证书过期了"},
                                         ""};
const DiaryEntryFields kPlain = {"plain", "kpm", "2026-12-17", "今天只开了会", {}, {}, ""};

struct ScreenCase {
  std::string name;
  // Brings the window to the screen; gives the item whose content is checked.
  std::function<QQuickItem*(class LargeTextLayoutTest&)> reach;
};

struct SizeCase {
  std::string name;
  double textScale;
  int windowWidth;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class LargeTextLayoutTest : public ScreenTest,
                            public ::testing::WithParamInterface<std::tuple<ScreenCase, SizeCase>> {
 public:
  // Opens the window at the case's width; its root screen starts its first refresh at once.
  void openWindow() {
    open();
    screen().window().setWidth(std::get<SizeCase>(GetParam()).windowWidth);
  }
  void openList(const std::vector<DiaryEntryFields>& entries) {
    serveFeed(entries);
    openWindow();
    ASSERT_TRUE(waitIdle());
  }
  using ScreenTest::openEntry;
  using ScreenTest::openSettings;
  using ScreenTest::screen;
  using ScreenTest::serve;
  using ScreenTest::shown;
  using ScreenTest::waitIdle;
};

TEST_P(LargeTextLayoutTest, ShowsEveryTextWholeAndApart) {
  Appearance::shared().setTextScale(std::get<SizeCase>(GetParam()).textScale);
  QQuickItem* within = std::get<ScreenCase>(GetParam()).reach(*this);
  ASSERT_NE(within, nullptr);
  expectEverythingReadable(within);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LargeTextLayoutTest,
    ::testing::Combine(
        ::testing::Values(ScreenCase{"RootList",
                                     [](LargeTextLayoutTest& t) {
                                       t.openList({kBusyEntry, kUnknownAuthor, kPlain});
                                       return t.shown("rootPage");
                                     }},
                          // The banner lies over the list on purpose; its own text stays inside it.
                          ScreenCase{"TheErrorBannerOverTheList",
                                     [](LargeTextLayoutTest& t) -> QQuickItem* {
                                       t.openList({kBusyEntry, kUnknownAuthor, kPlain});
                                       t.serve(ScriptedReply::withStatus(503));
                                       t.screen().store().startRefresh();
                                       if (!t.waitIdle()) return nullptr;
                                       return t.shown("errorBanner");
                                     }},
                          ScreenCase{"RootEmptyWithAnError",
                                     [](LargeTextLayoutTest& t) {
                                       t.serve(ScriptedReply::withStatus(503));
                                       t.openWindow();
                                       t.waitIdle();
                                       return t.shown("rootPage");
                                     }},
                          ScreenCase{"Detail",
                                     [](LargeTextLayoutTest& t) -> QQuickItem* {
                                       t.openList({kBusyEntry});
                                       if (!t.openEntry(QStringLiteral("busy"))) return nullptr;
                                       return t.shown("detailStack");
                                     }},
                          ScreenCase{"SettingsAfterASuccessAndAFailure",
                                     [](LargeTextLayoutTest& t) -> QQuickItem* {
                                       t.openList({kPlain});
                                       if (!t.openSettings()) return nullptr;
                                       t.serve(ScriptedReply::withStatus(503));
                                       t.screen().tap(t.shown("testButton"));
                                       if (!t.waitIdle()) return nullptr;
                                       return t.shown("sheetPanel");
                                     }}),
        ::testing::Values(SizeCase{"Double", 2.0, 390},
                          SizeCase{"DoubleInTheNarrowestWindow", 2.0, 320},
                          SizeCase{"Largest", 3.0, 390})),
    [](const ::testing::TestParamInfo<std::tuple<ScreenCase, SizeCase>>& info) {
      return std::get<ScreenCase>(info.param).name + "_" + std::get<SizeCase>(info.param).name;
    });

// The badges end at the trailing edge of the row's text, one badge or two, at every text size
// and width.
class BadgeEdgeTest : public ScreenTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(BadgeEdgeTest, BadgesEndFlushWithTheTrailingEdge) {
  Appearance::shared().setTextScale(GetParam().textScale);
  serveFeed({{"both", "wren", "2026-12-18", "两个", {"a"}, {"p"}, ""},
             {"done", "kpm", "2026-12-18", "一个", {"a", "b"}, {}, ""},
             {"problems", "lin", "2026-12-18", "另一个", {}, {"p"}, ""}});
  open();
  screen().window().setWidth(GetParam().windowWidth);
  ASSERT_TRUE(waitIdle());
  for (const char* id : {"both", "done", "problems"}) {
    SCOPED_TRACE(id);
    QQuickItem* row = rowFor(QString::fromLatin1(id));
    ASSERT_NE(row, nullptr);
    double badgesEnd = 0;
    for (const char* badge : {"doneBadge", "problemsBadge"}) {
      if (QQuickItem* shownBadge = screen().find(QString::fromLatin1(badge), row)) {
        badgesEnd =
            std::max(badgesEnd, shownBadge->mapToScene(QPointF(shownBadge->width(), 0)).x());
      }
    }
    QQuickItem* title = shown("rowTitle", row);
    EXPECT_NEAR(badgesEnd, title->mapToScene(QPointF(title->width(), 0)).x(), 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BadgeEdgeTest,
                         ::testing::Values(SizeCase{"Default", 1.0, 390},
                                           SizeCase{"OneAndAHalf", 1.5, 390},
                                           SizeCase{"Double", 2.0, 390},
                                           SizeCase{"DoubleInTheNarrowestWindow", 2.0, 320},
                                           SizeCase{"Largest", 3.0, 390}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quillnest::testing
