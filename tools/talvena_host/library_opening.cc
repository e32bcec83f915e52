/*
 * Opens the article database while passing each progress report to a BuildProgress, whose window,
 * once there is one, is given the host's title.
 */
#include "tools/talvena_host/library_opening.h"

#include <QWidget>

#include "database/article_database.h"
#include "window/build_progress.h"

namespace sorvane {

StatusOr<std::unique_ptr<ArticleLibrary>> OpenHostLibrary(
    const QString& path, std::chrono::milliseconds progress_after) {
  BuildProgress progress(progress_after);
  const auto shown = progress.Observer();
  // The observer runs first, so a window it brings up is titled within the same report. The window
  // may be null, and the title is set only when it differs.
  return OpenArticleDatabase(path, {.on_rows_read = [&](qint64 rows_read, qint64 rows_expected) {
                               shown(rows_read, rows_expected);
                               // The window names the program that waits.
                               QWidget* window = progress.window();
                               if (window && window->windowTitle() != kHostPreparingTitle) {
                                 window->setWindowTitle(QString::fromUtf16(kHostPreparingTitle));
                               }
                             }});
}

}  // namespace sorvane
