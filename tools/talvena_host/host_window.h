// HostWindow: the stand-in host's main window. Its tool bar holds one button
// per tool slot (tool tip INFO-BULLEn); a button starts the slot's program and
// the window stays live while it runs. When the tool ends, the window reads
// the result file and shows the search words and the answers, or that the
// search was cancelled (no file), or that it failed (the tool ended with a
// status other than 0 or crashed: its standard error says why); choosing an
// answer, or an article of the contents tab, shows its displayed text. In
// an answer's text the search words of the result file (lines 1 and 2) are
// marked where the search matched them (search_word_marks.h, with the
// plural forms when the tool's METASEARCH/PLURIELS is on), the first in
// view.
//
// Keys: a slot from 1 to 9 is also Ctrl+slot (the tool of slot 3: Ctrl+3);
// F3 and Shift+F3 bring the next and the previous marked word into view,
// round the ends; Ctrl+F opens a line that finds any text in the article
// (Enter next, Shift+Enter previous, Escape closes it).
//
// Object names for tests: "outils" (tool bar), "motsrecherches" (label of
// the search words, or of the cancel or the failure), "reponses" (answer
// list), "sommaire" (articles by category), "texte" (the article shown),
// "reperes" (the label of the marked words), "chercher" (the find line).
#pragma once

#include <QByteArray>
#include <QMainWindow>
#include <QProcess>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "base/settings_store.h"
#include "base/status.h"
#include "engine/article_library.h"
#include "tools/talvena_host/search_word_marks.h"
#include "tools/talvena_host/select_file.h"
#include "tools/talvena_host/tool_slots.h"

class QLabel;
class QLineEdit;
class QListView;
class QTabWidget;
class QTextBrowser;
class QToolBar;
class QTreeView;

namespace sorvane {

class AnswerListModel;

struct HostFolders {
  QString host;     // holds master.ini and outils/
  QString library;  // holds talvena.dat
};

class HostWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `store` must outlive the window. The library is folders.library's
  // talvena.dat, or `library` as opened by the caller.
  HostWindow(const HostFolders& folders, SettingsStore& store, QWidget* parent = nullptr);
  HostWindow(const HostFolders& folders, SettingsStore& store,
             StatusOr<std::unique_ptr<ArticleLibrary>> library, QWidget* parent = nullptr);
  ~HostWindow() override;

  // What the window says of a tool's end also goes to standard output, one
  // line, for whoever started the host from a terminal (and for scripts
  // that check it); off for a window driven by a benchmark.
  void set_terminal_echo(bool echo) { echo_ = echo; }

  // True while a tool started from the tool bar runs.
  bool ToolRunning() const { return process_ != nullptr; }

  // Shows a tool's result file as read (nothing: a cancelled search), as
  // when a tool ends with status 0.
  void ShowResult(const std::optional<SelectFile>& result);

 signals:
  // After the window has shown what the tool left (answers or cancellation).
  void ToolEnded();

 private:
  void BuildToolBar();
  void FillContents();
  void StartTool(const ToolSlot& slot);
  void ReadToolErrors();
  void OnToolFinished(int exit_code, QProcess::ExitStatus status);
  void ClearShown();
  static StatusOr<std::unique_ptr<ArticleLibrary>> OpenLibrary(const HostFolders& folders);
  void ShowFailure(const QString& reason);
  void Echo(const QString& line) const;
  // The article's displayed text; with `mark_search_words`, the words of
  // the last search marked in it and the first one brought into view.
  void ShowArticle(const QString& code, int number, bool mark_search_words);
  void ClearMarks();
  void MarkSearchWords();
  void MoveToMark(int step);  // +1 next, -1 previous, round the ends
  void ShowMarks();
  enum FindDirection { kFromStart, kForward, kBackward };
  void FindInArticle(FindDirection direction);
  QString TitleFor(const QString& code, int number) const;

  HostFolders folders_;
  SettingsStore& store_;
  std::unique_ptr<ArticleLibrary> library_;
  QString library_error_;
  QProcess* process_ = nullptr;
  bool echo_ = true;
  QByteArray tool_errors_;  // the running tool's standard error so far

  QToolBar* tools_;
  QTabWidget* tabs_;
  QLabel* terms_;
  AnswerListModel* answer_model_;
  QListView* answers_;
  QTreeView* contents_;
  QLabel* article_heading_;
  QLabel* marks_label_;
  QTextBrowser* text_;
  QWidget* find_bar_;
  QLineEdit* find_;
  QLabel* find_status_;

  QStringList search_terms_;  // lines 1 and 2 of the last result file
  bool plural_forms_ = true;
  std::vector<TextSpan> marks_;
  int current_mark_ = -1;
};

}  // namespace sorvane
