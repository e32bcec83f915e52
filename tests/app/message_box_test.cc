/*
 * Checks the message boxes with real Qt widgets. Show blocks in the box's own event loop, so each
 * test first queues a zero-delay timer; its callback finds the active modal box, inspects it and
 * clicks OK, which lets Show return. The callbacks leave their findings in captured local
 * variables, which the test checks afterwards.
 */
#include "app/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

namespace sorvane {
namespace {

TEST(WidgetMessageBoxes, ShowsAModalBoxWithItsIconAndOneOkButton) {
  // QApplication keeps references to argc and argv, so these variables must outlive it; they are
  // declared first and thus destroyed last.
  int argc = 1;
  char name[] = "message_box_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  struct Case {
    MessageIcon icon;
    QMessageBox::Icon expected;
  };
  for (const Case c : {Case{MessageIcon::kStop, QMessageBox::Critical},
                       Case{MessageIcon::kInformation, QMessageBox::Information}}) {
    // Stays false if the callback never ran or found no box, in which case the checks inside it
    // were skipped.
    bool seen = false;
    // Runs inside the box's own event loop, as the user would answer it.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        ADD_FAILURE() << "no message box";
        QApplication::exit(1);  // leaves every event loop, the box's too
        return;
      }
      seen = true;
      EXPECT_EQ(box->icon(), c.expected);
      EXPECT_EQ(box->windowTitle(), "titre");
      EXPECT_EQ(box->text(), "ligne 1\nligne 2");
      EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
      box->button(QMessageBox::Ok)->click();
    });
    WidgetMessageBoxes().Show(c.icon, "titre", "ligne 1\nligne 2");
    EXPECT_TRUE(seen);
  }
}

// Each line of the installation's message stays on one line of the box.
TEST(WidgetMessageBoxes, LinesAsLongAsTheInstallationsDoNotWrap) {
  int argc = 1;
  char name[] = "message_box_test";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);
  const QString text = QString::fromUtf8(
      "Cette application est un utilitaire indissociable de Talvena.\n"
      "Il a été recopié dans les outils, puis installé dans la barre d'outils de Talvena.");
  int label_height = 0;
  int line_height = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
      ADD_FAILURE() << "no message box";
      // Without this, Show would wait for an answer that nobody gives and the test would hang.
      QApplication::exit(1);
      return;
    }
    // Qt gives the label that holds the box's text this object name.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    // Measured while the box is on screen, since its layout is done by then and the box is gone
    // once Show returns.
    label_height = label->height();
    line_height = label->fontMetrics().lineSpacing();
    box->button(QMessageBox::Ok)->click();
  });
  WidgetMessageBoxes().Show(MessageIcon::kInformation, "titre", text);
  // Both heights start at 0, so this tells a box that was never measured from one whose text
  // wrapped.
  ASSERT_GT(line_height, 0);
  // The text has two lines, and one wrap would make three. With a line spacing of 17, two lines
  // take about 34, below the limit of 51, and three lines reach it.
  EXPECT_LT(label_height, 3 * line_height) << "a line wrapped";
}

}  // namespace
}  // namespace sorvane
