// The program a user starts, from the host's tool bar or directly. It reads
// no command line: the parameter the host passes changes nothing.
#include <QApplication>
#include <QDir>

#include "app/flush_and_exit_end.h"
#include "app/frm_sorvane_startup_window.h"
#include "app/install_copy.h"
#include "app/message_box.h"
#include "app/program_start.h"
#include "base/settings_store.h"
#include "base/temp_folder.h"
#include "base/toolkit_messages.h"
#include "database/article_database.h"
#include "database/library_failure.h"
#include "engine/result_file.h"
#include "engine/run_control.h"
#include "window/build_progress.h"

int main(int /*argc*/, char** argv) {
  using namespace sorvane;
  // Only the program's name reaches the toolkit, which would otherwise take
  // options of its own from the arguments.
  int toolkit_argc = 1;
  char* toolkit_argv[] = {argv[0], nullptr};
  sorvane::DropUnactionableToolkitMessages();
  QApplication application(toolkit_argc, toolkit_argv);
  // What killed runs left beside select.tmp.
  SweepTempFolder(TempFolder());

  TalvenaSettingsStore settings;
  FlushAndExitEnd end(settings);
  ReplacingFileCopier copier;
  WidgetMessageBoxes messages;
  RunControl run;
  Program program({
      .settings = settings,
      .copier = copier,
      .messages = messages,
      .end = end,
      .program_folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
      .open_library = [&](const QString& path) -> StatusOr<std::unique_ptr<ArticleLibrary>> {
        BuildProgress progress;
        QString notice;
        StatusOr<std::unique_ptr<ArticleLibrary>> opened =
            OpenArticleDatabase(path, {.on_rows_read = progress.Observer(),
                                       .on_notice = [&](const QString& text) { notice = text; },
                                       .on_waiting = progress.WaitObserver()});
        if (!opened.ok()) return Status::Error(LibraryFailureInUserWords(path, opened.status()));
        if (!notice.isEmpty()) {
          PrintToStandardError(notice);
          messages.Show(MessageIcon::kInformation, QString::fromUtf16(kStartupTitle), notice);
        }
        return opened;
      },
      .make_window = [&](ArticleLibrary& library) -> std::unique_ptr<StartupWindow> {
        return std::make_unique<FrmSorvaneStartupWindow>(library, settings, run, end,
                                                         ResultFilePath());
      },
      .result_folder_problem =
          [] { return TempFolder().isEmpty() ? NoTempFolderInUserWords() : QString(); },
  });
  program.Main();
  // Closing the window ends the program here; the window saved the history.
  return application.exec();
}
