// The process's shared session at the end of the application: no thread of the network stack
// may outlive the application object, or a late event of that thread is delivered into a
// QCoreApplication that is being torn down. A program of its own, whose one test makes and
// ends the application itself.

#include "platform/network/http_session.h"

#include "harness/local_http_server.h"
#include "harness/scratch_environment.h"
#include "tests/testkit/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quillnest {
namespace {

using namespace std::chrono_literals;

// The names of this process's threads, as the kernel has them.
std::vector<std::string> threadsOfThisProcess() {
  std::vector<std::string> names;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    names.push_back(
        testing::readFile(tasks.filePath(task + QStringLiteral("/comm"))).trimmed().toStdString());
  return names;
}

// A thread that Qt has joined may still be on its way out of the kernel's list: this waits a
// little for the list to come back to `wanted`, and gives the list as it then is.
std::vector<std::string> threadsOnceBackTo(const std::vector<std::string>& wanted) {
  std::vector<std::string> now = threadsOfThisProcess();
  for (int tries = 0; now != wanted && tries < 200; ++tries) {
    std::this_thread::sleep_for(10ms);
    now = threadsOfThisProcess();
  }
  return now;
}

TEST(SharedSessionExitTest, NoNetworkThreadOutlivesTheApplication) {
  const std::vector<std::string> before = threadsOfThisProcess();
  {
    int argc = 1;
    char name[] = "session_exit_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // An answer that keeps its connection open, as the feed's does, and then a request that is
    // still waiting when the application ends.
    bool answered = false;
    LocalHttpServer server([&answered](const ServedRequest&) {
      return std::exchange(answered, true) ? ScriptedReply::silence() : ScriptedReply::ok("[]");
    });
    const std::optional<HttpResult> answer =
        testing::runToEnd(HttpSession::shared().get(QUrl(server.url("/entries")), 10s));
    ASSERT_TRUE(answer && std::holds_alternative<HttpAnswer>(*answer));
    TaskHandle waiting = HttpSession::shared().get(QUrl(server.url("/entries")), 10s).start();
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(threadsOnceBackTo(before), before);
}

}  // namespace
}  // namespace quillnest

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 1;
  quillnest::useScratchEnvironment(home.path());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
