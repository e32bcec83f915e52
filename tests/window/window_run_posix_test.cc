// A result path where something other than a file stands: FIFOs and
// device nodes, which only POSIX systems have among their files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "tests/support/special_files.h"
#include "tests/window/window_fixture.h"

namespace sorvane::testing {
namespace {

// A FIFO at select.tmp, even the user's own or one another user made in the
// user's sticky temporary folder to read the answers, is never opened: the
// search ends with the message naming it and status 1, and nothing reaches
// its reader (who keeps the window from waiting for ever if it were opened).
// A device there is refused alike.
TEST(WindowRunFailureTest, SomethingElseThanAFileAtTheResultPathIsRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
  const QString result = dir.filePath("select.tmp");
  const QByteArray name = QFile::encodeName(result);
  struct Case {
    const char* name;
    std::function<bool()> plant;  // false: the system does not let the test plant it
    const char* reason;
  };
  const Case cases[] = {
      {"the user's FIFO", [&] { return ::mkfifo(name.constData(), 0600) == 0; },
       "c'est un tube nommé (FIFO), pas un fichier"},
      {"another user's FIFO",
       [&] {
         return ::geteuid() == 0 && ::mkfifo(name.constData(), 0666) == 0 &&
                ::chown(name.constData(), 65534, 65534) == 0;
       },
       "c'est un tube nommé (FIFO), pas un fichier"},
      {"a device", [&] { return CopyOfDevice("/dev/null", result); },
       "c'est un périphérique, pas un fichier"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(name.constData());
    if (!c.plant()) continue;
    std::optional<FifoReader> reader;
    struct stat planted;
    ASSERT_EQ(::lstat(name.constData(), &planted), 0);
    if (S_ISFIFO(planted.st_mode)) reader.emplace(result);
    IniSettingsStore settings(dir.filePath("TALVENA.ini"));
    std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(SmallLibraryRows());
    RunControl run;
    ChildProcessEnd end;
    RecordingErrorReport errors;
    FrmSorvane window(*library, settings, run, end, result);
    window.SetErrorReport(&errors);
    window.findChild<QComboBox*>("Combo1")->setEditText("chien");

    end.at_end = [&] {
      EXPECT_EQ(errors.messages,
                std::vector<QString>{
                    QString::fromUtf8("Le fichier des réponses %1 n'a pas pu être écrit : %2.")
                        .arg(result, QString::fromUtf8(c.reason))});
    };
    EXPECT_EQ(
        end.RunUntilEnd([&] { window.findChild<QAbstractButton*>("lancerrecherche")->click(); }),
        1);
    if (reader) {
      EXPECT_EQ(reader->Finish(), QByteArray());
    }
    struct stat info;
    ASSERT_EQ(::lstat(name.constData(), &info), 0);
    EXPECT_EQ(info.st_mode, planted.st_mode);
  }
}

}  // namespace
}  // namespace sorvane::testing
