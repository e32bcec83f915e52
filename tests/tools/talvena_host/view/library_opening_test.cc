// The host's opening of a library offscreen: the tool's progress window,
// under the host's name, while a new store is built; nothing once the store
// is current.
#include "tools/talvena_host/library_opening.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "database/article_database.h"

namespace sorvane {
namespace {

// The titles of the windows named "preparation" shown while it lives, as
// shown and as changed.
class ShownProgress : public QObject {
 public:
  ShownProgress() { qApp->installEventFilter(this); }
  ~ShownProgress() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(object);
    const bool shown_or_retitled =
        event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange;
    if (shown_or_retitled && widget && widget->isWindow() &&
        widget->objectName() == u"preparation") {
      titles << widget->windowTitle();
    }
    return false;
  }
  QStringList titles;
};

TEST(OpenHostLibraryTest, ShowsTheToolsProgressWhileTheStoreIsBuilt) {
  int argc = 1;
  char name[] = "library_opening_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  QTemporaryDir dir;
  qputenv("XDG_CACHE_HOME", dir.filePath("cache").toUtf8());
  LibraryRows rows;
  for (int n = 1; n <= 600; ++n) {
    rows.donnees->push_back({"CO", QString::number(n).rightJustified(6, u'0'), "Un article."});
  }
  const QString path = dir.filePath("talvena.dat");
  ASSERT_TRUE(WriteSqliteLibrary(path, rows).ok());

  {
    ShownProgress shown;
    auto library = OpenHostLibrary(path, std::chrono::milliseconds(0));
    ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
    // Shown at the first rows, then under the host's name.
    ASSERT_FALSE(shown.titles.isEmpty());
    EXPECT_EQ(shown.titles.last(), QStringLiteral("Talvena"));
    for (QWidget* window : QApplication::topLevelWidgets()) {
      EXPECT_NE(window->objectName(), u"preparation");  // gone with the open
    }
  }
  ShownProgress shown_again;
  ASSERT_TRUE(OpenHostLibrary(path, std::chrono::milliseconds(0)).ok());
  EXPECT_TRUE(shown_again.titles.isEmpty());
}

}  // namespace
}  // namespace sorvane
