// The host window driven offscreen, with a shell command standing in for
// the tool: it writes (or does not write) the result file and ends.
#include "tools/talvena_host/host_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>

#include "database/article_database.h"
#include "engine/result_file.h"
#include "tests/support/posix_only.h"
#include "tools/talvena_host/answer_list_model.h"
#include "tools/talvena_host/contents_model.h"

namespace sorvane {
namespace {

// Each test gets its own host folder, library, settings store, temporary folder and cache. The
// usual course is to write the store keys, open the window, then either run a tool through its
// button or hand a SelectFile straight to ShowResult, and read the outcome from child widgets
// found by object name.
class HostWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Set for the whole process, so the window and the shell it starts agree on where select.tmp
    // lies. Without it a test could pick up or overwrite a result file in the user's own temporary
    // folder.
    qputenv("TMPDIR", dir_.filePath("tmp").toUtf8());
    qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
    QDir(dir_.path()).mkpath("tmp");
    QDir(dir_.path()).mkpath("host/outils");
    QDir(dir_.path()).mkpath("library");
    LibraryRows rows;
    // One article in RTF and one in plain text, so both forms are read. In either, the first line
    // is the title: \par ends it in the first row, a newline in the second.
    rows.donnees->push_back(
        {"CO", "000006", "{\\rtf1\\ansi La garantie des vices cach\\'e9s\\par Texte.}"});
    rows.donnees->push_back({"VP", "000007", "Un colis perdu\nLe vendeur."});
    ASSERT_TRUE(WriteSqliteLibrary(dir_.filePath("library/talvena.dat"), rows).ok());
  }

  // A tool in slot `slot` that runs `script` with /bin/sh.
  void AddShellTool(int slot, const QString& script) {
    const QString n = QString::number(slot);
    store_.Write("TOOLS", "COMMANDE" + n, "sh");
    store_.Write("TOOLS", "CHEMIN" + n, "/bin/");
    // The double quotes keep the script together as the single argument that follows -c, so a
    // script must use single quotes only.
    store_.Write("TOOLS", "PARAM" + n, "-c \"" + script + "\"");
    store_.Write("TOOLS", "INFO-BULLE" + n, "Outil " + n);
  }

  std::unique_ptr<HostWindow> OpenWindow() {
    return std::make_unique<HostWindow>(
        HostFolders{dir_.filePath("host"), dir_.filePath("library")}, store_);
  }

  // Presses the tool-bar button `index` and waits for the window to show
  // what the tool left.
  void RunTool(HostWindow& window, int index) {
    // The spy must exist before the button is triggered, or an early end of the tool could go
    // unseen. index is the position among the buttons, not the slot number.
    QSignalSpy ended(&window, &HostWindow::ToolEnded);
    auto* tools = window.findChild<QToolBar*>("outils");
    tools->actions().at(index)->trigger();
    EXPECT_TRUE(window.ToolRunning());
    ASSERT_TRUE(ended.wait(10000));
  }

  // dir_ comes first because store_ takes its path from it; it is also destroyed last, after the
  // store.
  QTemporaryDir dir_;
  IniSettingsStore store_{dir_.filePath("TALVENA.ini")};
};

TEST_F(HostWindowTest, ToolBarFromStoreAndMasterIni) {
  POSIX_ONLY_TEST("/bin/sh, the stand-in tool's shell");
  QFile ini(dir_.filePath("host/master.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[TOOLS]\r\nCOMMANDE1=calcul.exe\r\nINFO-BULLE1=Calcul\r\n");
  ini.close();
  AddShellTool(3, "true");
  auto window = OpenWindow();
  const auto actions = window->findChild<QToolBar*>("outils")->actions();
  // Slot 1 comes from master.ini and slot 3 from the store. The empty slot 2 gets no button, so
  // slot 3 sits at index 1.
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->toolTip(), "Calcul");
  EXPECT_EQ(actions[1]->toolTip(), "Outil 3");
}

TEST_F(HostWindowTest, ShowsTheAnswersTheToolLeft) {
  // The script writes two lines of search words, the second one empty here, then one answer per
  // line: a two-letter code and a six-digit number. JP000099 is deliberately not in the library.
  POSIX_ONLY_TEST("/bin/sh, the stand-in tool's shell");
  // Windows-1252 bytes for "Vic\xe9", as the tool writes them.
  AddShellTool(1,
               "printf 'Vic\\351*\\r\\n\\r\\nCO000006\\r\\nVP000007\\r\\nJP000099\\r\\n' > "
               "$TMPDIR/select.tmp");
  auto window = OpenWindow();
  RunTool(*window, 0);
  EXPECT_FALSE(window->ToolRunning());
  EXPECT_TRUE(window->findChild<QLabel*>("motsrecherches")->text().contains(u"Vicé*"_qs));
  auto* answers = window->findChild<QListView*>("reponses");
  const QAbstractItemModel& rows = *answers->model();
  // An answer whose article is absent keeps its row, so the row count matches the result file.
  ASSERT_EQ(rows.rowCount(), 3);
  EXPECT_EQ(rows.index(0, 0).data(), u"CO 000006  La garantie des vices cachés"_qs);
  EXPECT_EQ(rows.index(1, 0).data(), "VP 000007  Un colis perdu");
  EXPECT_EQ(rows.index(2, 0).data(), u"JP 000099  (article absent de la bibliothèque)"_qs);
  EXPECT_EQ(rows.index(0, 0).data(Qt::ToolTipRole), u"La garantie des vices cachés"_qs);

  // Making a row current is enough to open its article; no click or key is needed.
  answers->setCurrentIndex(rows.index(1, 0));
  EXPECT_EQ(window->findChild<QTextBrowser*>("texte")->toPlainText(),
            "Un colis perdu\nLe vendeur.");
}

TEST_F(HostWindowTest, NoResultFileIsACancelledSearch) {
  POSIX_ONLY_TEST("/bin/sh, the stand-in tool's shell");
  // A result file of an earlier run must not be taken for this run's.
  QFile old(ResultFilePath());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("ancien\r\n\r\nCO000006\r\n");
  old.close();
  AddShellTool(1, "true");
  auto window = OpenWindow();
  RunTool(*window, 0);
  EXPECT_EQ(window->findChild<QLabel*>("motsrecherches")->text(), u"Recherche annulée."_qs);
  EXPECT_EQ(window->findChild<QListView*>("reponses")->model()->rowCount(), 0);
}

TEST_F(HostWindowTest, ALargeAnswerListReadsOnlyTheTitlesItShows) {
  SelectFile file{"garantie", "", {}};
  // Even rows name CO 6 and odd rows VP 7, the two articles SetUp wrote, so every row has a real
  // title that could be read.
  for (int i = 0; i < 200000; ++i) file.answers.push_back({i % 2 ? "VP" : "CO", i % 2 ? 7 : 6});
  auto window = OpenWindow();
  // Shown before the result arrives, so that the list has a size and really paints rows; the count
  // of titles read depends on that.
  window->show();
  window->ShowResult(file);
  auto* answers = window->findChild<QListView*>("reponses");
  QApplication::processEvents();  // laid out and painted
  EXPECT_EQ(answers->model()->rowCount(), 200000);
  const auto* model = window->findChild<AnswerListModel*>();
  // The rows that fit, plus two for the division's remainder and a row cut at an edge. A list 300
  // pixels high with rows of 20 allows 300 / 20 + 2 = 17 titles out of 200000.
  const int shown = answers->height() / answers->sizeHintForRow(0) + 2;
  EXPECT_LE(model->TitlesRead(), shown);
  // Without this, a list that painted nothing would pass the upper bound.
  EXPECT_GT(model->TitlesRead(), 0);
  EXPECT_EQ(window->findChild<QLabel*>("motsrecherches")->text(),
            u"Mots recherchés : garantie\n200000 réponses"_qs);
}

TEST_F(HostWindowTest, TheSearchWordsAreMarkedInTheOpenedAnswer) {
  // Replaces the library SetUp wrote, before any window opens it. The first article holds neither
  // search word, the second holds both.
  LibraryRows rows;
  rows.donnees->push_back({"CO", "000006", "Sans rapport\nRien."});
  rows.donnees->push_back(
      {"JP", "000008", u"Vice et garanties\nUn vice caché, la Garantie légale."_qs});
  ASSERT_TRUE(WriteSqliteLibrary(dir_.filePath("library/talvena.dat"), rows).ok());
  // Where the marks are: (start, length) in the displayed text.
  using Spans = std::vector<std::pair<int, int>>;
  // Offsets count from the start of the title, with the newline as one character: "Vice" is at 0,
  // "garanties" at 8, the newline at 17, "vice" at 21 and "Garantie" at 36. Case is ignored, and
  // only the plural at 8 depends on the setting.
  struct Case {
    const char* plurals;  // METASEARCH/PLURIELS as the tool left it
    Spans marked;
  } cases[] = {
      {"1", {{0, 4}, {8, 9}, {21, 4}, {36, 8}}},  // garanties as a plural of garantie
      {"0", {{0, 4}, {21, 4}, {36, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plurals);
    // Written before the window of this case is opened; each case has a window of its own.
    store_.Write("METASEARCH", "PLURIELS", c.plurals);
    auto window = OpenWindow();
    window->show();
    // F3 is sent to the window itself, and Qt gives window shortcuts only to an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->ShowResult(SelectFile{"garantie", "vice*", {{"CO", 6}, {"JP", 8}}});
    auto* text = window->findChild<QTextBrowser*>("texte");
    EXPECT_TRUE(text->extraSelections().isEmpty()) << "the first answer holds neither word";
    EXPECT_EQ(window->findChild<QLabel*>("reperes")->text(),
              u"Les mots recherchés ne sont pas dans le texte."_qs);

    auto* answers = window->findChild<QListView*>("reponses");
    answers->setCurrentIndex(answers->model()->index(1, 0));
    Spans marked;
    for (const QTextEdit::ExtraSelection& mark : text->extraSelections()) {
      marked.push_back({mark.cursor.selectionStart(),
                        mark.cursor.selectionEnd() - mark.cursor.selectionStart()});
    }
    EXPECT_EQ(marked, c.marked);

    // The first in view, then F3 and Shift+F3 round the ends.
    const int last = c.marked.back().first;
    // With plurals on, the positions run 0, then 8, 0, 36 and 0 again: the third step goes
    // backwards past the first mark to the last, the fourth forwards past the last to the first.
    // With plurals off, the first step lands on 21 instead of 8.
    const std::pair<Qt::KeyboardModifiers, int> steps[] = {{Qt::NoModifier, c.marked[1].first},
                                                           {Qt::ShiftModifier, 0},
                                                           {Qt::ShiftModifier, last},
                                                           {Qt::NoModifier, 0}};
    EXPECT_EQ(text->textCursor().position(), 0);
    for (const auto& [modifiers, position] : steps) {
      QTest::keyClick(window.get(), Qt::Key_F3, modifiers);
      EXPECT_EQ(text->textCursor().position(), position);
    }
  }
}

TEST_F(HostWindowTest, CtrlFFindsAnyTextInTheArticle) {
  auto window = OpenWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  window->ShowResult(SelectFile{"", "", {{"CO", 6}}});  // "La garantie des vices cachés\nTexte."
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  auto* find = window->findChild<QLineEdit*>("chercher");
  ASSERT_TRUE(find->isVisible());
  auto* text = window->findChild<QTextBrowser*>("texte");
  QTest::keyClicks(find, "VICES c");  // case does not matter
  // The search follows the typing, without Return. "La garantie des " takes 16 characters, so
  // "vices" starts at 16, and the selected text keeps the article's own case.
  EXPECT_EQ(text->textCursor().selectionStart(), 16);
  EXPECT_EQ(text->textCursor().selectedText(), "vices c");
  find->clear();
  QTest::keyClicks(find, "e");
  // Kept as found rather than written as a number: the checks below only need Return to move
  // forward from it and Shift+Return to come back to it.
  const int first = text->textCursor().selectionStart();
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_GT(text->textCursor().selectionStart(), first);
  QTest::keyClick(find, Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(text->textCursor().selectionStart(), first);
  // Added to the "e" already in the field, so the text sought is "ezzz", which the article does
  // not contain.
  QTest::keyClicks(find, "zzz");
  EXPECT_EQ(text->textCursor().selectionStart(), first);  // nothing found: stays
  QTest::keyClick(find, Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
}

TEST_F(HostWindowTest, AFailedToolIsNotACancel) {
  POSIX_ONLY_TEST("/bin/sh, the stand-in tool's shell");
  // What is shown depends on how the tool ended: its standard error if it wrote some, else its
  // exit code, else that it was stopped. In the last script $$ is the shell's own process number,
  // so the shell dies by a signal and has no exit code to report.
  struct Case {
    const char* script;
    QString shown;
  } cases[] = {
      // Its own message, even when it left a result file.
      {"printf 'X\\r\\n\\r\\nCO000006\\r\\n' > $TMPDIR/select.tmp; "
       "echo 'select.tmp : disque plein' >&2; exit 1",
       u"La recherche a échoué.\nselect.tmp : disque plein"_qs},
      {"exit 3", u"La recherche a échoué.\nL'outil s'est terminé avec le code 3."_qs},
      {"kill -9 $$", u"La recherche a échoué.\nL'outil s'est arrêté anormalement."_qs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Overwrites slot 1 for each case; the window opened next reads the new script.
    AddShellTool(1, QString::fromUtf8(c.script));
    auto window = OpenWindow();
    RunTool(*window, 0);
    EXPECT_EQ(window->findChild<QLabel*>("motsrecherches")->text(), c.shown);
    // Holds for the first script too, although it left a well-formed file with one answer: a
    // failed exit outweighs the file.
    EXPECT_EQ(window->findChild<QListView*>("reponses")->model()->rowCount(), 0);
  }
}

TEST_F(HostWindowTest, ToolThatCannotStart) {
  POSIX_ONLY_TEST("a tool file that the system refuses to start, made with the file's modes");
  store_.Write("TOOLS", "COMMANDE1", "absent.exe");
  store_.Write("TOOLS", "CHEMIN1", "outils\\");
  auto window = OpenWindow();
  // A failed start must take the same path as a tool that ran: RunTool expects ToolRunning right
  // after the press and then waits for ToolEnded. The button has to be usable again afterwards.
  RunTool(*window, 0);
  EXPECT_FALSE(window->ToolRunning());
  EXPECT_TRUE(window->findChild<QToolBar*>("outils")->actions().at(0)->isEnabled());
}

TEST_F(HostWindowTest, ContentsListTheArticlesByCategory) {
  auto window = OpenWindow();
  window->show();
  auto* contents = window->findChild<QTreeView*>("sommaire");
  const QAbstractItemModel& tree = *contents->model();
  // Only categories that have articles appear, each with its count in brackets; the library of
  // SetUp has one article in each of two.
  ASSERT_EQ(tree.rowCount(), 2);
  EXPECT_EQ(tree.index(0, 0).data(), u"Textes français (1)"_qs);
  EXPECT_EQ(tree.index(1, 0).data(), "Vie pratique (1)");
  const QModelIndex article = tree.index(0, 0, tree.index(0, 0));
  EXPECT_EQ(tree.rowCount(tree.index(0, 0)), 1);
  EXPECT_EQ(tree.rowCount(article), 0);
  // The view relies on parent() undoing index(), so an article's index must lead back to its
  // category.
  EXPECT_EQ(tree.parent(article), tree.index(0, 0));
  EXPECT_EQ(article.data(), u"000006  La garantie des vices cachés"_qs);
  contents->setCurrentIndex(article);
  EXPECT_EQ(window->findChild<QTextBrowser*>("texte")->toPlainText(),
            u"La garantie des vices cachés\nTexte."_qs);
}

TEST_F(HostWindowTest, ContentsOfALargeLibraryReadOnlyTheTitlesShown) {
  LibraryRows rows;
  for (int i = 1; i <= 20000; ++i) {
    // Odd numbers go to CO and even ones to VP, 10000 each. Numbers are padded to six digits, so 7
    // becomes "000007".
    rows.donnees->push_back({i % 2 ? "CO" : "VP", QString::number(i).rightJustified(6, '0'),
                             "Article " + QString::number(i) + "\nTexte."});
  }
  // The window is handed an opened library built from the rows, in place of the small one in the
  // library folder.
  auto window = std::make_unique<HostWindow>(
      HostFolders{dir_.filePath("host"), dir_.filePath("library")}, store_,
      StatusOr<std::unique_ptr<ArticleLibrary>>(OpenLibraryFromRows(rows)));
  window->show();
  // The contents are on the second tab; on a hidden tab the tree would not be painted and no title
  // would be read.
  window->findChild<QTabWidget*>()->setCurrentIndex(1);
  auto* contents = window->findChild<QTreeView*>("sommaire");
  // Puts all 20000 articles among the tree's rows, so the bound below shows that titles are read
  // on painting and not on expanding.
  contents->expandAll();
  QApplication::processEvents();  // laid out and painted
  const auto* model = window->findChild<ContentsModel*>();
  EXPECT_EQ(contents->model()->rowCount(contents->model()->index(0, 0)), 10000);
  EXPECT_GT(model->TitlesRead(), 0);
  EXPECT_LE(model->TitlesRead(), contents->height() / contents->sizeHintForRow(0) + 2);
}

}  // namespace
}  // namespace sorvane

// The window needs a QApplication, which gtest_main does not make; test
// discovery runs without a display too.
int main(int argc, char** argv) {
  // Has to come before QApplication, which picks its platform when constructed. A value already
  // set is kept, so the tests can also be run on a real display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
