/*
 * Runs one external search tool at a time and shows what it leaves behind. A button starts the
 * process, its end leads to the result file or to a failure text, and selecting an answer or a
 * contents row displays that article. A non-null process_ means that a tool is running, and it is
 * reset before the tool bar is rebuilt. The marks, the current one and their label are cleared
 * with each change of article. Selection signals drive the display, so the search words have to be
 * stored before an answer is selected.
 */
#include "tools/talvena_host/host_window.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProcess>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextStream>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <cstdio>

#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/result_file.h"
#include "tools/talvena_host/answer_list_model.h"
#include "tools/talvena_host/article_browser.h"
#include "tools/talvena_host/contents_model.h"
#include "tools/talvena_host/library_opening.h"
#include "tools/talvena_host/search_word_marks.h"
#include "tools/talvena_host/tool_environment.h"

namespace sorvane {
namespace {

// Why a tool that did not end normally failed: what it wrote on standard
// error, or else how it ended.
QString FailureReason(const QByteArray& tool_errors, int exit_code, QProcess::ExitStatus status) {
  const QString written = QString::fromUtf8(tool_errors).trimmed();
  if (!written.isEmpty()) return written;
  // Tested before the exit code, which has no meaning after a crash.
  if (status == QProcess::CrashExit) return u"L'outil s'est arrêté anormalement."_qs;
  return u"L'outil s'est terminé avec le code %1."_qs.arg(exit_code);
}

}  // namespace

HostWindow::HostWindow(const HostFolders& folders, SettingsStore& store, QWidget* parent)
    : HostWindow(folders, store, OpenLibrary(folders), parent) {}

// Static because the delegating constructor calls it before any member exists. A failure travels
// on in the StatusOr, and the other constructor reports it.
StatusOr<std::unique_ptr<ArticleLibrary>> HostWindow::OpenLibrary(const HostFolders& folders) {
  return OpenHostLibrary(QDir(folders.library).filePath(u"talvena.dat"_qs));
}

HostWindow::HostWindow(const HostFolders& folders, SettingsStore& store,
                       StatusOr<std::unique_ptr<ArticleLibrary>> library, QWidget* parent)
    : QMainWindow(parent), folders_(folders), store_(store) {
  setWindowTitle(u"Talvena — bibliothèque de la consommation (poste d'essai)"_qs);
  resize(980, 640);

  QMenu* file_menu = menuBar()->addMenu(u"&Fichier"_qs);
  QAction* quit = file_menu->addAction(u"&Quitter"_qs, this, &QWidget::close);
  quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  tools_ = addToolBar(u"Outils"_qs);
  tools_->setObjectName(u"outils"_qs);
  tools_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tools_->setMovable(false);

  terms_ = new QLabel(u"Lancez un outil de la barre d'outils."_qs);
  terms_->setObjectName(u"motsrecherches"_qs);
  terms_->setWordWrap(true);
  // This can be set up before library_ is: titles are read on demand, and the list has no rows
  // until ShowResult fills it.
  answer_model_ = new AnswerListModel(
      [this](const QString& code, int number) { return TitleFor(code, number); }, this);
  answers_ = new QListView;
  answers_->setObjectName(u"reponses"_qs);
  // Rows of one height: the view never asks every row for its size. A long
  // title is cut at the edge (whole in its tool tip) rather than scrolled.
  answers_->setUniformItemSizes(true);
  answers_->setTextElideMode(Qt::ElideRight);
  answers_->setWordWrap(false);
  answers_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  answers_->setModel(answer_model_);
  auto* results_page = new QWidget;
  auto* results_layout = new QVBoxLayout(results_page);
  results_layout->addWidget(terms_);
  results_layout->addWidget(answers_);

  contents_ = new QTreeView;
  contents_->setObjectName(u"sommaire"_qs);
  contents_->setHeaderHidden(true);
  contents_->setUniformRowHeights(true);  // no row is asked for its size unseen
  contents_->setTextElideMode(Qt::ElideRight);
  contents_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  tabs_ = new QTabWidget;
  tabs_->addTab(results_page, u"Résultats"_qs);
  tabs_->addTab(contents_, u"Sommaire"_qs);

  article_heading_ = new QLabel;
  marks_label_ = new QLabel;
  marks_label_->setObjectName(u"reperes"_qs);
  text_ = new QTextBrowser;
  text_->setObjectName(u"texte"_qs);
  find_bar_ = new QWidget;
  auto* find_layout = new QHBoxLayout(find_bar_);
  find_layout->setContentsMargins(0, 0, 0, 0);
  find_ = new QLineEdit;
  find_->setObjectName(u"chercher"_qs);
  find_->setPlaceholderText(
      u"Chercher dans l'article (Entrée : suivant, Maj+Entrée : précédent)"_qs);
  find_->setClearButtonEnabled(true);
  find_status_ = new QLabel;
  find_layout->addWidget(new QLabel(u"Chercher :"_qs));
  find_layout->addWidget(find_, 1);
  find_layout->addWidget(find_status_);
  find_bar_->hide();
  auto* article_page = new QWidget;
  auto* article_layout = new QVBoxLayout(article_page);
  article_layout->addWidget(article_heading_);
  article_layout->addWidget(marks_label_);
  article_layout->addWidget(text_);
  article_layout->addWidget(find_bar_);

  // F3 and Shift+F3 go through the search words in the article; Ctrl+F
  // opens the line that finds any text in it.
  auto* next_mark = new QAction(u"Mot recherché suivant"_qs, this);
  next_mark->setShortcut(QKeySequence(Qt::Key_F3));
  connect(next_mark, &QAction::triggered, this, [this] { MoveToMark(+1); });
  auto* previous_mark = new QAction(u"Mot recherché précédent"_qs, this);
  previous_mark->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  connect(previous_mark, &QAction::triggered, this, [this] { MoveToMark(-1); });
  auto* open_find = new QAction(u"Chercher dans l'article"_qs, this);
  open_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(open_find, &QAction::triggered, this, [this] {
    find_bar_->show();
    find_->setFocus();
    find_->selectAll();
  });
  auto* close_find = new QAction(this);
  close_find->setShortcut(QKeySequence(Qt::Key_Escape));
  // Escape closes the line only while find_ itself has the focus; elsewhere in the window the key
  // keeps its usual effect.
  close_find->setShortcutContext(Qt::WidgetShortcut);
  find_->addAction(close_find);
  connect(close_find, &QAction::triggered, this, [this] {
    find_bar_->hide();
    text_->setFocus();
  });
  // These actions are in no menu or tool bar, and a shortcut works only once its action belongs to
  // a widget, here the window.
  addActions({next_mark, previous_mark, open_find});
  // Each edit searches again from the top, so a longer word is not looked for after the match of
  // its first letters. Enter goes on from the match instead.
  connect(find_, &QLineEdit::textEdited, this, [this] { FindInArticle(kFromStart); });
  connect(find_, &QLineEdit::returnPressed, this, [this] {
    FindInArticle(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier ? kBackward : kForward);
  });

  auto* splitter = new QSplitter;
  splitter->addWidget(tabs_);
  splitter->addWidget(article_page);
  // 430 + 550 = 980, the width given to the window above.
  splitter->setSizes({430, 550});
  setCentralWidget(splitter);

  // setModel gives the view a new selection model, so this connection has to come after it.
  connect(answers_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            // An invalid index has row -1, which must not reach answers().
            if (!current.isValid()) return;
            const SelectAnswer& answer = answer_model_->answers()[current.row()];
            ShowArticle(answer.code, answer.number, true);
          });

  const QString library_path = QDir(folders_.library).filePath(u"talvena.dat"_qs);
  // The window opens even without a library: library_ then stays null, which FillContents,
  // TitleFor and ShowArticle each test, and the status bar gives the reason. FillContents reads
  // library_, so it has to run after this.
  if (library.ok()) {
    library_ = std::move(library.value());
  } else {
    library_error_ = library.status().message();
  }
  BuildToolBar();
  FillContents();
  statusBar()->showMessage(library_ ? u"Bibliothèque : "_qs + QDir::toNativeSeparators(library_path)
                                    : u"Bibliothèque illisible : "_qs + library_error_);
}

HostWindow::~HostWindow() {
  if (process_ != nullptr) {
    process_->disconnect(this);
    process_->kill();
    process_->waitForFinished(2000);
  }
}

// Runs at construction and again after each tool that ran, so that slots changed by the tool
// appear without a restart.
void HostWindow::BuildToolBar() {
  tools_->clear();
  store_.Flush();  // picks up what a tool wrote to the store meanwhile
  const HostIniFile master_ini(QDir(folders_.host).filePath(u"master.ini"_qs));
  for (const ToolSlot& slot : ReadToolSlots(store_, master_ini)) {
    const QString tip = slot.tool_tip.isEmpty() ? slot.command : slot.tool_tip;
    QAction* action = tools_->addAction(tip);
    action->setToolTip(tip);
    // Slot 3 gives Qt::Key_0 + 3, which is Qt::Key_3, hence Ctrl+3. A slot above 9 has no digit
    // key of its own and gets no shortcut.
    if (slot.slot <= 9) action->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + slot.slot)));
    action->setEnabled(process_ == nullptr);
    // The slot is captured by copy, since the list it comes from is gone when the button is
    // pressed.
    connect(action, &QAction::triggered, this, [this, slot] { StartTool(slot); });
  }
}

void HostWindow::FillContents() {
  std::vector<ArticleEntry> articles;
  if (library_) articles = ListArticles(*library_);
  auto* model = new ContentsModel(
      articles, [this](const QString& code, int number) { return TitleFor(code, number); }, this);
  contents_->setModel(model);
  // A category row yields no article and leaves the text as it was. Articles chosen here are shown
  // without marks, even after a search.
  connect(contents_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this, model](const QModelIndex& current) {
            if (const std::optional<SelectAnswer> article = model->ArticleAt(current)) {
              ShowArticle(article->code, article->number, false);
            }
          });
}

// Returns at once while a tool runs. Otherwise process_ stays set until OnToolFinished or the
// failed start handler below resets it; both must do so, or no tool could be started again.
void HostWindow::StartTool(const ToolSlot& slot) {
  if (process_ != nullptr) return;
  const ToolLaunch launch = LaunchOf(slot, folders_.host);
  // An earlier search's answers must not pass for this one's.
  QFile::remove(ResultFilePath());
  process_ = new QProcess(this);
  // Standard error is kept to say why a tool failed, and still shown on the
  // host's terminal as it comes.
  process_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
  // Only the tool gets this working directory. The host's own is unchanged, and it is the one
  // passed to ToolEnvironment below.
  process_->setWorkingDirectory(folders_.host);
  process_->setProcessEnvironment(
      ToolEnvironment(QProcessEnvironment::systemEnvironment(), QDir::currentPath()));
  tool_errors_.clear();
  connect(process_, &QProcess::readyReadStandardError, this, &HostWindow::ReadToolErrors);
  connect(process_, &QProcess::finished, this, &HostWindow::OnToolFinished);
  // A program that cannot be started never emits finished, so the clean-up is done here. Other
  // errors are left alone: after a crash finished does come, and OnToolFinished handles it. The
  // previous answers stay on screen in this case.
  connect(process_, &QProcess::errorOccurred, this, [this, launch](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    // Deleted later, not at once, because this runs inside a signal of the process itself.
    process_->deleteLater();
    process_ = nullptr;
    for (QAction* action : tools_->actions()) action->setEnabled(true);
    const QString message = u"Impossible de lancer "_qs + QDir::toNativeSeparators(launch.program);
    statusBar()->showMessage(message);
    Echo(message);
    emit ToolEnded();
  });
  // The buttons and the message are set before start(), since a failed start may be reported from
  // within that call, and its handler must have the last word on both.
  for (QAction* action : tools_->actions()) action->setEnabled(false);
  statusBar()->showMessage(u"Outil en cours : "_qs + slot.tool_tip);
  process_->start(launch.program, launch.arguments);
}

void HostWindow::ReadToolErrors() {
  // The bytes are passed on and kept undecoded: a UTF-8 character may be split between two reads,
  // and FailureReason decodes the whole at once.
  const QByteArray bytes = process_->readAllStandardError();
  std::fwrite(bytes.constData(), 1, bytes.size(), stderr);
  tool_errors_ += bytes;
}

void HostWindow::OnToolFinished(int exit_code, QProcess::ExitStatus status) {
  // Takes whatever arrived since the last signal, so that the failure text is complete. It reads
  // from process_ and must come before the reset.
  ReadToolErrors();
  process_->deleteLater();
  // Reset before BuildToolBar, which enables the new buttons only when process_ is null.
  process_ = nullptr;
  BuildToolBar();
  // The tool's end alone tells a failure (a status other than 0, or a crash)
  // from a cancel (status 0 and no result file).
  if (status == QProcess::NormalExit && exit_code == 0) {
    ShowResult(ReadSelectFile(ResultFilePath()));
  } else {
    ShowFailure(FailureReason(tool_errors_, exit_code, status));
  }
  emit ToolEnded();
}

void HostWindow::Echo(const QString& line) const {
  if (!echo_) return;
  QTextStream out(stdout);
  out << line << Qt::endl;
}

// The reason goes to the label alone; the terminal has already received the tool's standard error
// through ReadToolErrors.
void HostWindow::ShowFailure(const QString& reason) {
  ClearShown();
  terms_->setText(u"La recherche a échoué.\n"_qs + reason);
  statusBar()->showMessage(u"La recherche a échoué."_qs);
  Echo(u"La recherche a échoué."_qs);
}

// The common start of an answer, a cancel and a failure, so that nothing of an earlier search
// remains under the new message. It also brings the results tab to the front.
void HostWindow::ClearShown() {
  answer_model_->SetAnswers({});
  text_->clear();
  article_heading_->clear();
  ClearMarks();
  search_terms_.clear();
  tabs_->setCurrentIndex(0);
}

void HostWindow::ShowResult(const std::optional<SelectFile>& result) {
  ClearShown();
  if (!result) {
    terms_->setText(u"Recherche annulée."_qs);
    statusBar()->showMessage(u"Recherche annulée"_qs);
    Echo(u"Recherche annulée"_qs);
    return;
  }
  QStringList words;
  for (const QString& term : {result->first_term, result->second_term}) {
    if (!term.isEmpty()) words << term;
  }
  const std::size_t n = result->answers.size();
  const QString count = n == 0   ? u"Aucune réponse."_qs
                        : n == 1 ? u"1 réponse"_qs
                                 : QString::number(n) + u" réponses"_qs;
  const QString searched =
      u"Mots recherchés : "_qs + (words.isEmpty() ? u"(aucun)"_qs : words.join(u", "));
  terms_->setText(searched + u'\n' + count);
  // One line for the terminal, whatever the number of answers.
  Echo(searched + u" — "_qs + count);
  // Both terms are kept, even an empty one. They and plural_forms_ must be set before a row is
  // selected below, because that selection calls ShowArticle, which marks the words at once.
  search_terms_ = {result->first_term, result->second_term};
  // The tool keeps its "Gestion des pluriels" in the shared settings (1
  // unless changed); the state it had at the end of the search is the one
  // its lookups last read.
  store_.Flush();
  // Only "0", with or without spaces around it, turns the plurals off; another value counts as on.
  plural_forms_ = store_.Read(u"METASEARCH"_qs, u"PLURIELS"_qs, u"1"_qs).trimmed() != u"0"_qs;
  answer_model_->SetAnswers(result->answers);
  if (n > 0)
    answers_->setCurrentIndex(answer_model_->index(0));  // the first answer's text, at once
  statusBar()->showMessage(count);
}

QString HostWindow::TitleFor(const QString& code, int number) const {
  if (library_) {
    if (auto title = ArticleTitle(*library_, code, number)) return *title;
  }
  return u"(article absent de la bibliothèque)"_qs;
}

void HostWindow::ShowArticle(const QString& code, int number, bool mark_search_words) {
  article_heading_->setText(CategoryName(code) + u" — "_qs + code + u' ' +
                            ArticleNumberText(number));
  // Stays empty without a library or without the article. The marking below tests this and not the
  // widget, so the placeholder text is never searched for words.
  std::optional<QString> text;
  if (library_) text = ArticleText(*library_, code, number);
  text_->setPlainText(text.value_or(u"(article absent de la bibliothèque)"_qs));
  // One line of the displayed text is one paragraph: space them.
  QTextCursor all(text_->document());
  all.select(QTextCursor::Document);
  QTextBlockFormat paragraph;
  paragraph.setBottomMargin(8);
  // Merging changes the margin and no characters, so positions in the text stay valid for the
  // marks.
  all.mergeBlockFormat(paragraph);
  ClearMarks();
  if (mark_search_words && text) MarkSearchWords();
  // Comes after the marking, so an open find line decides the final view: its first match is
  // shown, or the first mark stays in view if there is none.
  if (find_bar_->isVisible() && !find_->text().isEmpty()) FindInArticle(kFromStart);
}

void HostWindow::ClearMarks() {
  marks_.clear();
  current_mark_ = -1;
  text_->setExtraSelections({});
  marks_label_->clear();
}

void HostWindow::MarkSearchWords() {
  // From the text as shown: one position of the document for each
  // character, a line end included.
  marks_ = SearchWordSpans(text_->document()->toPlainText(), search_terms_, plural_forms_);
  if (marks_.empty()) {
    // With no words at all the label stays empty, since there was nothing to look for.
    QStringList words = search_terms_;
    words.removeAll(QString());
    if (!words.isEmpty())
      marks_label_->setText(u"Les mots recherchés ne sont pas dans le texte."_qs);
    return;
  }
  current_mark_ = 0;
  ShowMarks();
}

void HostWindow::MoveToMark(int step) {
  if (marks_.empty()) return;
  const int n = static_cast<int>(marks_.size());
  // With 3 marks, a step back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last one.
  // Adding n is needed because % keeps the minus sign.
  current_mark_ = ((current_mark_ + step) % n + n) % n;  // round from the last to the first
  ShowMarks();
}

// Needs at least one mark and a valid current_mark_, which both callers ensure. The whole set of
// selections is rebuilt each time, as the colour of two marks may change.
void HostWindow::ShowMarks() {
  QTextCharFormat other;
  other.setBackground(QColor(255, 236, 130));
  QTextCharFormat current;
  current.setBackground(QColor(255, 160, 60));
  current.setForeground(Qt::black);
  QList<QTextEdit::ExtraSelection> selections;
  for (int i = 0; i < static_cast<int>(marks_.size()); ++i) {
    QTextCursor cursor(text_->document());
    cursor.setPosition(marks_[i].start);
    cursor.setPosition(marks_[i].start + marks_[i].length, QTextCursor::KeepAnchor);
    selections.append({cursor, i == current_mark_ ? current : other});
  }
  text_->setExtraSelections(selections);
  // This cursor selects nothing, so the selection colour does not cover the mark's own. It is also
  // where the next find with Enter starts.
  QTextCursor at(text_->document());
  at.setPosition(marks_[current_mark_].start);
  text_->setTextCursor(at);
  text_->ensureCursorVisible();
  marks_label_->setText(
      u"Mot recherché %1 sur %2 (F3 : suivant, Maj+F3 : précédent)"_qs.arg(current_mark_ + 1)
          .arg(marks_.size()));
}

void HostWindow::FindInArticle(FindDirection direction) {
  const QString wanted = find_->text();
  find_status_->clear();
  if (wanted.isEmpty()) return;
  // The last match is still selected here, and find() goes on after a selection, or before it when
  // going backward, so Enter does not stop on the same match.
  QTextCursor from = text_->textCursor();
  if (direction == kFromStart) from.setPosition(0);
  QTextCursor found = text_->document()->find(
      wanted, from,
      direction == kBackward ? QTextDocument::FindBackward : QTextDocument::FindFlags());
  // The second search covers the whole text, so a single match is found again, and a null result
  // now means that the text occurs nowhere.
  if (found.isNull()) {  // round the end (or the beginning) once
    QTextCursor edge(text_->document());
    if (direction == kBackward) edge.movePosition(QTextCursor::End);
    found = text_->document()->find(
        wanted, edge,
        direction == kBackward ? QTextDocument::FindBackward : QTextDocument::FindFlags());
  }
  if (found.isNull()) {
    find_status_->setText(u"Introuvable"_qs);
    return;
  }
  text_->setTextCursor(found);
  text_->ensureCursorVisible();
}

}  // namespace sorvane
