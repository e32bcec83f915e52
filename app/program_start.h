// Program: start-up of the tool, in this order:
//   Main:       host folder (BASE/APPLICATION, default the program's own
//               folder) and master.ini's path, then InstallIntoHost (may end
//               the program), then Initialise, then the window is shown,
//               not modal, and Main returns; the window's handlers take over.
//   Initialise: data folder (BASE/CHEMIN, default the program's own folder),
//               the word separators, the library talvena.dat (one that
//               cannot be opened is told in a message box and on standard
//               error, then the program ends with status 1, no window),
//               the window, then the history
//               (METASEARCH/LIGNE0..LIGNE9) and the options NOMBRE and
//               PLURIELS restored into it.
// No command line is read. Every platform service is given in
// StartupServices, so that tests replace it.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "app/install_copy.h"
#include "app/message_box.h"
#include "base/program_end.h"
#include "base/settings_store.h"
#include "base/status.h"
#include "engine/article_library.h"

namespace sorvane {

// Writes `line` and a line feed to standard error, in UTF-8.
void PrintToStandardError(const QString& line);

// The title of start-up's own message box.
inline constexpr char16_t kStartupTitle[] = u"Recherche avancée";

// The window as start-up sees it.
class StartupWindow {
 public:
  virtual ~StartupWindow() = default;
  // Empties both history lists (Combo1 and Combo2).
  virtual void ClearHistory() = 0;
  virtual void AppendHistoryEntry(const QString& line, const QString& categories) = 0;
  // False, the control keeping its state, when the value is refused.
  virtual bool SetAnswerLimitIndex(int index) = 0;
  virtual bool SetPluralsState(int state) = 0;
  // The explanation line under the criteria: 1 shown, 0 not.
  virtual bool SetPreviewState(int state) = 0;
  // Shows the window, not modal, and returns at once.
  virtual void Show() = 0;
};

// On failure the Status holds the reason in a user's words, in French
// ("le fichier est endommagé").
using LibraryOpener = std::function<StatusOr<std::unique_ptr<ArticleLibrary>>(const QString& path)>;
// Creates the window on the open library (which outlives it).
using WindowFactory = std::function<std::unique_ptr<StartupWindow>(ArticleLibrary& library)>;

struct StartupServices {
  SettingsStore& settings;
  FileCopier& copier;
  MessageBoxes& messages;
  ProgramEnd& end;
  // The folder of the running program file as the platform reports it.
  QString program_folder;
  LibraryOpener open_library;
  WindowFactory make_window;
  // Why select.tmp cannot be written anywhere, in a user's words (see
  // NoTempFolderInUserWords); empty when it has a folder.
  std::function<QString()> result_folder_problem = [] { return QString(); };
  // Prints a line for a user who started the program from a terminal.
  std::function<void(const QString& line)> print_error = PrintToStandardError;
};

class Program {
 public:
  explicit Program(StartupServices services) : services_(std::move(services)) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Ends the program through services.end, or returns with the window shown.
  void Main();

  // HostFolder (after the separator rule) and HostIniPath, set by Main.
  const QString& host_folder() const { return host_folder_; }
  const QString& host_ini_path() const { return host_ini_path_; }
  // Set by Initialise; null before.
  ArticleLibrary* library() const { return library_.get(); }
  StartupWindow* window() const { return window_.get(); }

 private:
  void Initialise();
  void RestoreHistoryAndOptions();

  StartupServices services_;
  QString host_folder_;
  QString host_ini_path_;
  // Declared before the window, which refers to it: destroyed after it.
  std::unique_ptr<ArticleLibrary> library_;
  std::unique_ptr<StartupWindow> window_;
};

}  // namespace sorvane
