#pragma once
// The fixture of the screen tests: the app's real window over a store whose server is a
// scriptable one on 127.0.0.1, with helpers to reach the screens the way a person does.

#include "harness/local_http_server.h"
#include "harness/screen_harness.h"
#include "model/diary_entry.h"
#include "tests/testkit/entries.h"
#include "tests/testkit/test_support.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <iosfwd>
#include <memory>
#include <vector>

class QQuickItem;

namespace quillnest {

// "Mouse" or "Touch": how tests name the cases they run with each (GoogleTest finds it by
// argument-dependent lookup).
void PrintTo(ScreenHarness::Pointer pointer, std::ostream* out);

}  // namespace quillnest

namespace quillnest::testing {

// `reply`, sent in ten pieces spread over `duration`, so a refresh stays in flight that long.
ScriptedReply slowly(ScriptedReply reply, std::chrono::milliseconds duration);

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the server answers to the feed address from now on.
  void serve(ScriptedReply reply) { reply_ = std::move(reply); }
  void serveFeed(const std::vector<DiaryEntryFields>& entries);

  // Opens the app's window; its root screen starts its first refresh at once.
  ScreenHarness& open();
  ScreenHarness& screen() { return *screen_; }
  DiaryStore& store() { return screen_->store(); }

  // Waits until no refresh is in flight.
  bool waitIdle();
  // Requests made for the feed so far, and waiting for them to reach the server.
  int feedRequests() const;
  bool waitForRequests(int count);
  // The address the store fetches from, as kept in the settings.
  QString storedApiBase() const;

  // The item named `objectName` (below `within`), failing the test when it is not shown.
  QQuickItem* shown(const QString& objectName, QQuickItem* within = nullptr);
  bool isShown(const QString& objectName, QQuickItem* within = nullptr);
  static QString textOf(QQuickItem* item);

  // The items named `objectName` that are shown, top to bottom.
  std::vector<QQuickItem*> shownTopToBottom(const QString& objectName);
  // The list's rows, top to bottom, and the entry id each shows; the row of entry `id`, or null.
  std::vector<QQuickItem*> rows() { return shownTopToBottom(QStringLiteral("diaryRow")); }
  static QString entryIdOf(QQuickItem* row);
  QQuickItem* rowFor(const QString& id);

  bool openEntry(const QString& id);
  bool openSettings();
  bool detailShown();
  bool rootShown();
  bool showSettingsFlag();

  LocalHttpServer server_;

 private:
  ScriptedReply reply_;
  std::unique_ptr<ScreenHarness> screen_;
};

}  // namespace quillnest::testing
