// The app's two options, answered without any window system: as a person types them in a
// terminal with no display, or a packaging script asks for the version.

#include "tests/session/app_process.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillnest::testing {
namespace {

struct OptionCase {
  std::string name;
  QStringList arguments;
  std::string firstLine;  // of what it prints on standard output
};
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, AnswersOnStandardOutputWithoutADisplay) {
  QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  QProcess app;
  app.setProcessEnvironment(environment);
  app.start(appExecutable(), GetParam().arguments);
  ASSERT_TRUE(app.waitForFinished(10000));
  EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(app.exitCode(), 0);
  const QString out = QString::fromUtf8(app.readAllStandardOutput());
  EXPECT_EQ(out.section(QLatin1Char('\n'), 0, 0).toStdString(), GetParam().firstLine);
  EXPECT_TRUE(out.endsWith(QLatin1Char('\n')));
  EXPECT_EQ(app.readAllStandardError().toStdString(), "");
}

const std::string kVersion = std::string("quillnest ") + QUILLNEST_VERSION;

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(OptionCase{"Help", {"--help"}, "usage: quillnest [--help | --version]"},
                      OptionCase{"Version", {"--version"}, kVersion},
                      // Other words are ignored, as by the app itself; the first option counts.
                      OptionCase{
                          "VersionAmongOtherWords", {"file", "--version", "--help"}, kVersion}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quillnest::testing
