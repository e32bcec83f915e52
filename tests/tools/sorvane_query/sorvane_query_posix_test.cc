// Runs the built sorvane-query on a small SQLite library.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <ctime>

#include "base/win1252.h"
#include "database/article_database.h"
#include "database/page_check_vfs.h"
#include "engine/article_key.h"
#include "tests/support/full_file_system.h"
#include "tests/support/query_run.h"
#include "tests/support/special_files.h"
#include "tests/support/test_files.h"

namespace sorvane {
namespace {

PostingList Keys(std::initializer_list<std::pair<char, int>> keys) {
  PostingList list;
  for (const auto& [letter, n] : keys) {
    list += QChar(letter);
    list += Win1252Char(uchar(n >> 16));
    list += Win1252Char(uchar((n >> 8) & 0xFF));
    list += Win1252Char(uchar(n & 0xFF));
  }
  return list;
}

using Outcome = testing::QueryOutcome;

// `bytes` as a printf format that writes them back: every byte an octal escape.
QString PrintfEscaped(const QByteArray& bytes) {
  QString format;
  for (const char b : bytes) format += QStringLiteral("\\%1").arg(uchar(b), 3, 8, QLatin1Char('0'));
  return format;
}

// The built sorvane-query run with its standard output on a terminal of
// its own (raw, so that the bytes come back as written) and the locale
// variables of `locale`; what the terminal received.
QByteArray OnTerminal(const QStringList& arguments, const QString& folder, const char* locale) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return "no terminal";
  const QByteArray slave_name = ::ptsname(master);
  const int slave = ::open(slave_name.constData(), O_RDWR | O_NOCTTY);
  struct termios raw {};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  std::vector<QByteArray> words = {SORVANE_BIN_DIR "/sorvane-query"};
  for (const QString& argument : arguments) words.push_back(argument.toUtf8());
  std::vector<char*> argv;
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const QByteArray cache = QFile::encodeName(folder + "/cache");
  const QByteArray temp = QFile::encodeName(folder);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(slave, STDOUT_FILENO);
    ::setenv("XDG_CACHE_HOME", cache.constData(), 1);
    ::setenv("TMPDIR", temp.constData(), 1);
    ::unsetenv("LANG");
    ::unsetenv("LC_CTYPE");
    ::setenv("LC_ALL", locale, 1);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(slave);
  QByteArray shown;
  char buffer[4096];
  for (;;) {
    struct pollfd ready = {master, POLLIN, 0};
    if (::poll(&ready, 1, 60000) <= 0) break;
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program closed the terminal
    shown.append(buffer, qsizetype(got));
  }
  ::close(master);
  int status = 0;
  ::waitpid(child, &status, 0);
  return shown;
}

class SorvaneQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    LibraryRows rows;
    rows.donnees = std::vector<ArticleRow>{
        {"CO", "000001", "{\\rtf1\\ansi Le chien m\\'e9chant mord.\\par}"},
        {"CO", "000002", "{\\rtf1\\ansi Un chien m\\'e9chant ou non.\\par}"},
        {"JP", "000003", ""},
        {"VP", "000042", ""}};
    rows.dico = std::vector<WordRow>{{"CHAT", Keys({{'A', 2}})},
                                     {"CHIEN", Keys({{'A', 1}, {'A', 2}, {'C', 3}})},
                                     {"CHIENS", Keys({{'J', 42}})},
                                     {QString("MÉCHANT"), Keys({{'A', 1}, {'A', 2}})},
                                     {QString("ÉVICTION"), Keys({{'C', 3}})}};
    rows.parametres = std::vector<QString>{"000002000000000001" + QString(48, u'0')};
    ASSERT_TRUE(WriteSqliteLibrary(Library(), rows).ok());
  }

  QString Library() const { return dir_.filePath("talvena.dat"); }

  Outcome Query(const QStringList& arguments) {
    return testing::RunSorvaneQuery(arguments, dir_.path());
  }

  QTemporaryDir dir_;
};

TEST_F(SorvaneQueryTest, WritesTheResultFileBytes) {
  const struct {
    QStringList arguments;
    QByteArray out;
  } cases[] = {
      {{Library(), "Chien"}, "Chien\r\n\r\nCO000001\r\nCO000002\r\nJP000003\r\nVP000042\r\n"},
      {{"--no-plurals", Library(), "chien"}, "chien\r\n\r\nCO000001\r\nCO000002\r\nJP000003\r\n"},
      {{"--categories", "JA", Library(), "chien"},
       "chien\r\n\r\nCO000001\r\nCO000002\r\nVP000042\r\n"},
      {{"--limit", "none", Library(), "chien"}, "chien\r\n\r\nCO000001\r\n"},
      {{"--limit", QString("illimité"), "--no-plurals", Library(), "chien -chat"},
       "chien\r\n\r\nCO000001\r\nJP000003\r\n"},
      // The entries of nombre are read as the window reads them, case and
      // accents aside, a decomposed accent too.
      {{"--limit", QString("ILLIMITÉ"), "--no-plurals", Library(), "chien -chat"},
       "chien\r\n\r\nCO000001\r\nJP000003\r\n"},
      {{"--limit", "illimite", "--no-plurals", Library(), "chien -chat"},
       "chien\r\n\r\nCO000001\r\nJP000003\r\n"},
      {{"--limit", QString("Illimite\u0301"), "--no-plurals", Library(), "chien -chat"},
       "chien\r\n\r\nCO000001\r\nJP000003\r\n"},
      {{"--limit", "Aucune", Library(), "chien"}, "chien\r\n\r\nCO000001\r\n"},
      {{"--", Library(), "-chat"}, "\r\n\r\nCO000001\r\nJP000003\r\nVP000042\r\n"},
      {{Library(), QString("éviction")}, "\xE9viction\r\n\r\nJP000003\r\n"},
      // The phrase is checked against the text of the articles left.
      {{Library(), "\"Chien méchant\" -\"non\""}, "Chien\r\nm\351chant\r\nCO000001\r\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Query(c.arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
    EXPECT_EQ(outcome.out, c.out) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(outcome.err.isEmpty());
  }
  // The tool leaves the host's own result file alone.
  EXPECT_FALSE(QFile::exists(dir_.filePath("select.tmp")));
}

TEST_F(SorvaneQueryTest, OutputFileKeepsStandardOutputEmpty) {
  const QString file = dir_.filePath("answers.txt");
  const Outcome outcome = Query({"--output", file, Library(), "chat"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.out.isEmpty());
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "chat\r\n\r\nCO000002\r\n");
}

// --output names a link another user planted, or a device: the link is not
// written through (its target keeps its bytes), and the device stays the
// device it was (as root, --output /dev/null must not turn the machine's
// null device into a file).
TEST_F(SorvaneQueryTest, OutputLinkIsRefusedAndDeviceWrittenInto) {
  const QString victim = dir_.filePath("victim.txt");
  const QString link = dir_.filePath("answers-link.txt");
  WriteFile(victim, "précieux");
  ASSERT_TRUE(QFile::link(victim, link));
  const Outcome refused = Query({"--output", link, Library(), "chat"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.toStdString(),
            QString::fromUtf8("sorvane-query: Le fichier des réponses %1 n'a pas pu être écrit : "
                              "c'est un lien symbolique, pas un fichier.\n")
                .arg(link)
                .toStdString());
  EXPECT_EQ(FileBytes(victim), "précieux");
  EXPECT_EQ(QFileInfo(link).symLinkTarget(), victim);

  const QString device = dir_.filePath("null");
  if (!testing::CopyOfDevice("/dev/null", device)) GTEST_SKIP() << "making a device needs root";
  const Outcome written = Query({"--output", device, Library(), "chat"});
  EXPECT_EQ(written.status, 0) << written.err.constData();
  struct stat info;
  ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A run killed while it wrote its --output left ".sorvane-<pid>-<hex>.part"
// beside it: the next run that writes there removes it.
TEST_F(SorvaneQueryTest, TemporaryFileOfAKilledRunIsSwept) {
  const QString file = dir_.filePath("answers.txt");
  QProcess killed;
  killed.start("sleep", {"60"});
  ASSERT_TRUE(killed.waitForStarted());
  const QString part =
      dir_.filePath(QStringLiteral(".sorvane-%1-5eed.part").arg(killed.processId()));
  WriteFile(part, "chat\r\n");
  killed.kill();
  ASSERT_TRUE(killed.waitForFinished());

  const Outcome outcome = Query({"--output", file, Library(), "chat"});
  EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
  EXPECT_EQ(FileBytes(file), "chat\r\n\r\nCO000002\r\n");
  EXPECT_FALSE(QFile::exists(part));
}

// --output names a FIFO: the user's own is written into, as the shell's
// "> fifo" would; another user's (planted where the user writes, to read
// the answers) is refused and receives nothing.
TEST_F(SorvaneQueryTest, OutputFifoOfTheUserIsWrittenIntoAnotherUsersIsRefused) {
  const QString fifo = dir_.filePath("answers.fifo");
  const QByteArray name = QFile::encodeName(fifo);
  ASSERT_EQ(::mkfifo(name.constData(), 0666), 0);
  {
    testing::FifoReader reader(fifo);
    const Outcome written = Query({"--output", fifo, Library(), "chat"});
    EXPECT_EQ(written.status, 0) << written.err.constData();
    EXPECT_EQ(reader.Finish(), "chat\r\n\r\nCO000002\r\n");
  }
  if (::geteuid() != 0) GTEST_SKIP() << "giving a FIFO to another user needs root";
  ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
  testing::FifoReader reader(fifo);
  const Outcome refused = Query({"--output", fifo, Library(), "chat"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.toStdString(),
            QString::fromUtf8("sorvane-query: Le fichier des réponses %1 n'a pas pu être écrit : "
                              "le fichier appartient à un autre utilisateur.\n")
                .arg(fifo)
                .toStdString());
  EXPECT_EQ(reader.Finish(), QByteArray());
  struct stat info;
  ASSERT_EQ(::lstat(name.constData(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A run without --output keeps its answers in memory until it writes them:
// it makes nothing in the temporary folder, and a run ended by its reader
// going away (SIGPIPE, as under "| head") leaves nothing there either. The
// scratch folders of earlier versions, untouched for an hour, are swept
// at the start (a fresh one may be a live run's).
TEST_F(SorvaneQueryTest, NothingIsLeftInTheTemporaryFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QString old_scratch = temp.filePath("sorvane-query-Ab12Cd");
  const QString fresh_scratch = temp.filePath("sorvane-query-Ef34Gh");
  for (const QString& folder : {old_scratch, fresh_scratch}) {
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(folder + "/select.tmp", "chat\r\n\r\nCO000002\r\n");
  }
  const QByteArray old_name = QFile::encodeName(old_scratch);
  const struct timespec two_hours_ago[2] = {{::time(nullptr) - 7200, 0},
                                            {::time(nullptr) - 7200, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, old_name.constData(), two_hours_ago, 0), 0);
  QProcessEnvironment changes;
  changes.insert("TMPDIR", temp.path());

  QProcess piped;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
  environment.insert("TMPDIR", temp.path());
  piped.setProcessEnvironment(environment);
  piped.start("sh",
              {"-c", "\"$0\" \"$@\" | true", SORVANE_BIN_DIR "/sorvane-query", Library(), "chien"});
  ASSERT_TRUE(piped.waitForFinished(60000));
  const Outcome outcome = testing::RunSorvaneQuery({Library(), "chat"}, dir_.path(), changes);
  EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
  EXPECT_EQ(outcome.out, "chat\r\n\r\nCO000002\r\n");

  EXPECT_EQ(QDir(temp.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                .join(' ')
                .toStdString(),
            "sorvane-query-Ef34Gh");
}

// The scratch folder of a run without --output is found by the window's own
// rule for select.tmp: a TMPDIR that names a file, or a folder open to all,
// is passed over for the runtime folder, which is left as it was.
TEST_F(SorvaneQueryTest, TemporaryFolderIsFoundAsTheWindowFindsIt) {
  WriteFile(dir_.filePath("a-file"), "");
  for (const auto& [folder, mode] : {std::pair{"shared", 0777}, std::pair{"runtime", 0700}}) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath(folder)).constData(), mode_t(mode)), 0);
  }
  for (const char* tmpdir : {"a-file", "shared"}) {
    SCOPED_TRACE(tmpdir);
    QProcessEnvironment changes;
    changes.insert("TMPDIR", dir_.filePath(tmpdir));
    changes.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
    const Outcome outcome = testing::RunSorvaneQuery({Library(), "chat"}, dir_.path(), changes);
    EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
    EXPECT_EQ(outcome.out, "chat\r\n\r\nCO000002\r\n");
    EXPECT_TRUE(QDir(dir_.filePath("runtime")).isEmpty());
    EXPECT_TRUE(QDir(dir_.filePath("shared")).isEmpty());
  }
}

// On a full disk neither the answers nor an empty file reach the host: the
// run fails with the reason, and an earlier result file is gone. Standard
// output needs no file: the answers reach it all the same.
TEST_F(SorvaneQueryTest, FullDiskFailsWithTheReason) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  const QString file = disk.FilePath("answers.txt");
  ASSERT_NO_FATAL_FAILURE(WriteFile(file, "earlier"));
  // The cache and the temporary folder are on the full disk too: the
  // working store cannot be written there either.
  disk.Fill();
  const Outcome failed =
      testing::RunSorvaneQuery({"--output", file, Library(), "chat"}, disk.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_TRUE(failed.out.isEmpty());
  EXPECT_TRUE(failed.err.contains("n'a pas pu être écrit : le disque est plein."))
      << failed.err.constData();
  EXPECT_FALSE(QFile::exists(file));

  disk.Fill();  // again: the removed file gave its blocks back
  const Outcome written = testing::RunSorvaneQuery({Library(), "chat"}, disk.path());
  EXPECT_EQ(written.status, 0) << written.err.constData();
  EXPECT_EQ(written.out, "chat\r\n\r\nCO000002\r\n");
}

// The criteria line must be UTF-8 text: a line typed in a Latin-1 terminal
// ("épontillâtes"), cut inside a character or holding an encoded surrogate
// is refused with status 2 and the byte that is not text, never searched as
// a word of "?" that no article holds. A byte-order mark at its start (a
// line read from a file) is dropped.
TEST_F(SorvaneQueryTest, CriteriaLineThatIsNotUtf8IsRefused) {
  const auto refusal = [](const char* byte, int character) {
    return QString::fromUtf8(
               "sorvane-query: la ligne de critères n'est pas du texte UTF-8 : "
               "l'octet %1, au caractère %2, n'en est pas.\n")
        .arg(byte)
        .arg(character)
        .toUtf8();
  };
  const struct {
    QByteArray criteria;
    QStringList options;
    int status;
    QByteArray out, err;
  } cases[] = {
      {"\351pontill\342tes", {}, 2, "", refusal("E9", 1)},
      {"chat \351viction", {"--explain"}, 2, "", refusal("E9", 6)},
      {"chat \303", {}, 2, "", refusal("C3", 6)},
      {"\303\251viction chi\355\240\200", {}, 2, "", refusal("ED", 13)},
      {"\357\273\277chat", {}, 0, "chat\r\n\r\nCO000002\r\n", ""},
      {"\303\251viction", {}, 0, "\xE9viction\r\n\r\nJP000003\r\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.criteria.toStdString());
    // QProcess would pass the line as UTF-8: the shell passes its bytes.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
    environment.insert("TMPDIR", dir_.path());
    environment.insert("LINE", PrintfEscaped(c.criteria));
    process.setProcessEnvironment(environment);
    process.start("/bin/sh", QStringList{"-c", "exec \"$0\" \"$@\" \"$(printf \"$LINE\")\"",
                                         SORVANE_BIN_DIR "/sorvane-query"}
                                 << c.options << Library());
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), c.status);
    EXPECT_EQ(process.readAllStandardOutput(), c.out);
    EXPECT_EQ(process.readAllStandardError().toStdString(), c.err.toStdString());
  }
}

// SQLite's temporary files (the sort of an index larger than its memory
// for sorting) go beside the store: a full temporary folder does not stop
// the build, nor send it to memory.
TEST_F(SorvaneQueryTest, AFullTemporaryFolderDoesNotStopTheBuild) {
  testing::FullFileSystem disk;
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs of the test's own (mounting needs root)";
  LibraryRows rows;
  rows.donnees = std::vector<ArticleRow>{{"CO", "000001", "Le chat."}};
  // Some 6 MB of dico's index to sort.
  for (int i = 0; i < 60000; ++i) {
    rows.dico->push_back(
        {QStringLiteral("MOTLONGUEMENTALLONGE%1").arg(i, 6, 10, QLatin1Char('0')), QString()});
  }
  rows.dico->push_back({"CHAT", Keys({{'A', 1}})});
  rows.parametres = std::vector<QString>{"000001" + QString(60, u'0')};
  const QString library = dir_.filePath("grand.dat");
  ASSERT_TRUE(WriteSqliteLibrary(library, rows).ok());
  disk.Fill();
  QProcessEnvironment full;
  full.insert("TMPDIR", disk.path());
  full.insert("SQLITE_TMPDIR", disk.path());
  const QString answers = dir_.filePath("answers.txt");
  const Outcome outcome =
      testing::RunSorvaneQuery({"--output", answers, library, "chat"}, dir_.path(), full);
  EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
  EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.constData();
  EXPECT_EQ(QDir(dir_.filePath("cache/sorvane")).entryList({"*.store"}, QDir::Files).size(), 1);
}

// A library whose name is not UTF-8 (here "laté.dat" in Latin-1 bytes, as
// an older system or a copy from a Windows disk leaves it) is found, in
// either format, and its store is reused as for any other name.
TEST_F(SorvaneQueryTest, LibraryNameInLatin1IsFound) {
  const QByteArray latin1_name = QDir(dir_.path()).filePath("lat").toUtf8() + "\xE9.dat";
  const struct {
    const char* format;
    QString library;
    const char* criteria;
    QByteArray out;
  } cases[] = {
      {"SQLite", Library(), "chat", "chat\r\n\r\nCO000002\r\n"},
      {"Access", SORVANE_FIXTURES_DIR "/access/tiny.mdb", "douanier",
       "douanier\r\n\r\nCO000001\r\nCO000002\r\n"},
  };
  for (const auto& c : cases) {
    ::unlink(latin1_name.constData());
    ASSERT_TRUE(QFile::copy(c.library, dir_.filePath("copy")));
    ASSERT_EQ(
        ::rename(QFile::encodeName(dir_.filePath("copy")).constData(), latin1_name.constData()), 0);
    QList<qint64> stores;  // when each run found the store written
    for (int run = 0; run < 2; ++run) {
      // QProcess would pass the name as UTF-8: the shell passes its bytes.
      QProcess process;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
      environment.insert("TMPDIR", dir_.path());
      process.setProcessEnvironment(environment);
      process.start("/bin/sh",
                    {"-c", "exec \"$0\" \"$(printf \"$1\")\" \"$2\"",
                     SORVANE_BIN_DIR "/sorvane-query", PrintfEscaped(latin1_name), c.criteria});
      ASSERT_TRUE(process.waitForFinished(60000));
      EXPECT_EQ(process.exitCode(), 0) << c.format << process.readAllStandardError().constData();
      EXPECT_EQ(process.readAllStandardOutput(), c.out) << c.format;
      const QStringList built = QDir(dir_.filePath("cache/sorvane")).entryList({"*.store"});
      ASSERT_EQ(built.size(), 1) << c.format;  // one name, one store
      struct stat info {};
      ::stat(QFile::encodeName(dir_.filePath("cache/sorvane/" + built[0])).constData(), &info);
      stores << qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    EXPECT_EQ(stores[0], stores[1]) << c.format << ": built again";
  }
}

TEST_F(SorvaneQueryTest, NothingToSearchWritesNothing) {
  const QString file = dir_.filePath("answers.txt");
  ASSERT_NO_FATAL_FAILURE(WriteFile(file, "earlier"));
  const QByteArray empty_line =
      "sorvane-query: la ligne de critères est vide : rien n'est cherché.\n";
  const struct {
    QStringList arguments;
    QByteArray err;
  } cases[] = {
      {{"--output", file, Library(), "   "}, empty_line},
      {{"--output", file, "--categories", "", Library(), "chien"},
       "sorvane-query: aucune catégorie n'est choisie (--categories vide) : rien n'est "
       "cherché.\n"},
      {{Library(), ""}, empty_line},
      {{"--explain", Library(), "  "}, empty_line},
      // Told before the library is opened: no store is built for nothing.
      {{dir_.filePath("absent.dat"), ""}, empty_line},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Query(c.arguments);
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(outcome.out.isEmpty());
    EXPECT_EQ(outcome.err.toStdString(), c.err.toStdString());
  }
  QFile earlier(file);
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), "earlier");
}

// The criteria line from a file or standard input: one line of any length
// (past what one argument may hold, 128 KiB on Linux), its line end and a
// byte-order mark dropped, checked as text as the argument is.
TEST_F(SorvaneQueryTest, CriteriaLineFromAFileOrStandardInput) {
  QByteArray long_line;
  for (int i = 0; long_line.size() <= 200 * 1024; ++i)
    long_line += "chien -xyzzy" + QByteArray::number(i) + ' ';
  const struct {
    QByteArray file;
    int status;
    QByteArray out, err;
  } cases[] = {
      {"chat\n", 0, "chat\r\n\r\nCO000002\r\n", ""},
      {"\xEF\xBB\xBF\xC3\xA9viction\r\n", 0, "\xE9viction\r\n\r\nJP000003\r\n", ""},
      {"\"Chien m\xC3\xA9"
       "chant\" -\"non\"",
       0, "Chien\r\nm\351chant\r\nCO000001\r\n", ""},
      {long_line, 0, "chien\r\n\r\nCO000001\r\nCO000002\r\nJP000003\r\nVP000042\r\n", ""},
      {"chat\nchien\n", 2, "",
       "%1 tient en plusieurs lignes ; la ligne de crit\xC3\xA8res n'en a qu'une.\n"},
      {"chat \xE9viction\n", 2, "",
       "la ligne de crit\xC3\xA8res n'est pas du texte UTF-8 : l'octet E9, au caract\xC3\xA8re 6, "
       "n'en est pas.\n"},
      {"\n", 3, "", "la ligne de crit\xC3\xA8res est vide : rien n'est cherch\xC3\xA9.\n"},
  };
  const QString file = dir_.filePath("criteria.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.left(40).toStdString());
    WriteFile(file, c.file);
    const Outcome from_file = Query({"--criteria-file", file, Library()});
    EXPECT_EQ(from_file.status, c.status);
    EXPECT_EQ(from_file.out, c.out);
    EXPECT_EQ(from_file.err.toStdString(),
              c.err.isEmpty() ? std::string()
                              : ("sorvane-query: " +
                                 QString::fromUtf8(c.err).replace(
                                     "%1", QStringLiteral("le fichier de crit\u00e8res ") + file))
                                    .toStdString());

    QProcess piped;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
    environment.insert("TMPDIR", dir_.path());
    piped.setProcessEnvironment(environment);
    piped.setStandardInputFile(file);
    piped.start(SORVANE_BIN_DIR "/sorvane-query",
                {"--no-plurals", "--criteria-file", "-", Library()});
    ASSERT_TRUE(piped.waitForFinished(60000));
    EXPECT_EQ(piped.exitCode(), c.status);
    EXPECT_EQ(piped.readAllStandardOutput().isEmpty(), c.status != 0);
  }
  const Outcome missing = Query({"--criteria-file", dir_.filePath("absent.txt"), Library()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(QString::fromUtf8(missing.err),
            "sorvane-query: le fichier de critères " + dir_.filePath("absent.txt") +
                " n'a pas pu être lu : le dossier ou le fichier n'existe pas.\n");
}

// On a terminal the result lines are shown in its encoding (a UTF-8
// terminal would otherwise show "r\uFFFDtractation"), as the explanation
// is; a pipe and a file keep select.tmp's Windows-1252 bytes (the cases of
// WritesTheResultFileBytes). A locale that names no encoding gives UTF-8.
TEST_F(SorvaneQueryTest, TerminalShowsTheResultInItsEncoding) {
  for (const char* locale : {"C.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(OnTerminal({Library(), QString("éviction")}, dir_.path(), locale),
              "\xC3\xA9viction\r\n\r\nJP000003\r\n");
    EXPECT_EQ(OnTerminal({"--explain", Library(), QString("éviction")}, dir_.path(), locale),
              "\xC3\xA9viction : 1 article\n1 r\xC3\xA9ponse\n");
  }
}

// The explanation, one term a line, searches nothing and writes no file.
TEST_F(SorvaneQueryTest, ExplainPrintsTheLineAsItIsRead) {
  const struct {
    QStringList arguments;
    QByteArray out;
  } cases[] = {
      // The window's bound by default.
      {{"--explain", Library(), "chien -chat"},
       "chien : 4 articles\n-chat : exclu, 1 article \xC3\xA9"
       "cart\xC3\xA9\n3 r\xC3\xA9ponses\n"},
      {{"--explain", "--budget", "60000", "--categories", "A", Library(), "chein"},
       "chein : aucun article ; essayez : chien\nAucune r\xC3\xA9ponse\n"},
      {{"--explain", "--budget", "60000", "--limit", "none", Library(), "chien"},
       "chien : 4 articles\n4 r\xC3\xA9ponses\nLa recherche garde la premi\xC3\xA8re.\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = Query(c.arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err.constData();
    EXPECT_EQ(outcome.out, c.out) << c.arguments.join(' ').toStdString();
  }
  EXPECT_EQ(Query({"--explain", "--output", dir_.filePath("x"), Library(), "chien"}).status, 2);
  EXPECT_EQ(Query({"--explain", "--budget", "soon", Library(), "chien"}).status, 2);
  EXPECT_TRUE(Query({"--explain", "--budget", "0", Library(), "chien"})
                  .out.endsWith("Aper\xC3\xA7u incomplet : la recherche comptera le reste\n"));
  EXPECT_FALSE(QFile::exists(dir_.filePath("x")));
  EXPECT_FALSE(QFile::exists(dir_.filePath("select.tmp")));
}

// A damaged file is named, in French, and a rebuild promised only where one
// happens: a source damaged in its middle is the source's fault (every run
// says so), a damaged working copy is rebuilt by the next run.
TEST_F(SorvaneQueryTest, DamageNamesTheDamagedFile) {
  LibraryRows rows;
  for (int i = 1; i <= 400; ++i) {
    rows.donnees->push_back({"CO", ArticleNumberText(i), QString(2000, QChar(u'a' + i % 26))});
  }
  rows.dico->push_back({"CHIEN", Keys({{'A', 1}})});
  const QString damaged = dir_.filePath("damaged.dat");
  ASSERT_TRUE(WriteSqliteLibrary(damaged, rows).ok());
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() / 2 / 4096 * 4096));
    file.write(QByteArray(8 * 4096, '\xFF'));
  }
  for (int run = 0; run < 2; ++run) {
    const Outcome outcome = Query({damaged, "chien"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(QString::fromUtf8(outcome.err),
              "sorvane-query: La bibliothèque " + damaged + " est endommagée.\n");
  }

  ASSERT_EQ(Query({Library(), "chien"}).status, 0);
  const QDir cache(dir_.filePath("cache/sorvane"));
  const QString store = cache.filePath(cache.entryList({"*.store"}, QDir::Files).value(0));
  {
    // Written through the store's own VFS: its pages stay sound, and only
    // the seals of the lists see the damage, when the search reads them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READWRITE,
                              PageCheckVfsName(cache.path()).toUtf8().constData()),
              SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db, "UPDATE dico SET liste = substr(liste, 2)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
  }
  const Outcome first = Query({Library(), "chien"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(QString::fromUtf8(first.err),
            "sorvane-query: La copie de travail (" + store + ") de la bibliothèque " + Library() +
                " est endommagée ; elle sera refaite au prochain démarrage.\n");
  const Outcome next = Query({Library(), "chien"});
  EXPECT_EQ(next.status, 0) << next.err.toStdString();
  EXPECT_TRUE(next.err.isEmpty());
}

TEST_F(SorvaneQueryTest, FailuresHaveTheirOwnStatus) {
  const Outcome missing = Query({dir_.filePath("absent.dat"), "chien"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.count('\n'), 1);
  EXPECT_TRUE(missing.out.isEmpty());

  // A bad argument is told in French, in one line, then the short usage:
  // not the whole help.
  const struct {
    QStringList arguments;
    const char* reason;
  } bad[] = {
      {{}, "il manque la BIBLIOTHÈQUE et les CRITÈRES"},
      {{Library()}, "il manque les CRITÈRES"},
      {{Library(), "chien", "chat"}, "argument en trop : chat"},
      {{"--limit", "60", Library(), "chien"},
       "nombre de réponses inconnu : 60 (50, 100, 200, 500, illimité ou aucune)"},
      {{"--categories", "AZ", Library(), "chien"}, "les catégories sont des lettres de A à K : AZ"},
      {{"--colour", Library(), "chien"}, "option inconnue : --colour"},
      // The reason stays one line, whatever the argument holds.
      {{"--colour\n\x1B[2J", Library(), "chien"}, "option inconnue : --colour\\n\\x1B[2J"},
      {{Library(), "-chat"}, "option inconnue : -chat"},  // an option without "--" before it
      {{Library(), "chien", "--limit"}, "l'option --limit attend une valeur"},
      // The budget bounds the explanation alone: without it, it would be
      // silently ignored.
      {{"--budget", "20", Library(), "chien"}, "--budget ne vaut qu'avec --explain"},
      {{"--criteria-file", "-"}, "il manque la BIBLIOTHÈQUE"},
      {{"--criteria-file", "-", Library(), "chien"},
       "argument en trop : chien (les critères viennent de --criteria-file)"},
  };
  for (const auto& c : bad) {
    const Outcome outcome = Query(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.arguments.join(' ').toStdString();
    EXPECT_EQ(outcome.err.toStdString(), QString::fromUtf8("sorvane-query: %1.\n"
                                                           "Usage : sorvane-query [OPTION…] "
                                                           "BIBLIOTHÈQUE CRITÈRES\n"
                                                           "voir sorvane-query --help\n")
                                             .arg(QString::fromUtf8(c.reason))
                                             .toStdString());
    EXPECT_TRUE(outcome.out.isEmpty());
  }

  // Standard output that cannot be written (a full disk) is told too.
  QProcess full;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CACHE_HOME", dir_.filePath("cache"));
  environment.insert("TMPDIR", dir_.path());
  full.setProcessEnvironment(environment);
  for (const char* option : {"", "--explain"}) {
    full.start("/bin/sh", {"-c", "exec \"$0\" $1 \"$2\" chien >/dev/full",
                           SORVANE_BIN_DIR "/sorvane-query", option, Library()});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 1) << option;
    EXPECT_EQ(full.readAllStandardError().toStdString(),
              "sorvane-query: la sortie standard n'a pas pu être écrite : le disque est plein.\n")
        << option;
  }

  const Outcome help = Query({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.contains("--categories LETTRES"));
  EXPECT_TRUE(help.out.contains("--criteria-file"));
}

}  // namespace
}  // namespace sorvane
