// Start-up on the real search window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>

#include "app/frm_sorvane_startup_window.h"
#include "app/program_start.h"
#include "base/version.h"
#include "database/article_database.h"
#include "engine/run_control.h"
#include "tests/support/startup_stand_ins.h"

namespace sorvane {
namespace {

class StartupWindowTest : public testing::Test {
 protected:
  // Main on an empty library in memory; the window it created.
  FrmSorvane& RunMain() {
    program_ = std::make_unique<Program>(StartupServices{
        .settings = harness_.settings,
        .copier = harness_.copier,
        .messages = harness_.messages,
        .end = harness_.end,
        .program_folder = "/nowhere",
        .open_library = [](const QString&) -> StatusOr<std::unique_ptr<ArticleLibrary>> {
          // The path is ignored: a library made from no rows needs no file on disk.
          return OpenLibraryFromRows({});
        },
        .make_window = [this](ArticleLibrary& library) -> std::unique_ptr<StartupWindow> {
          auto window = std::make_unique<FrmSorvaneStartupWindow>(
              library, harness_.settings, run_, harness_.end, "/nowhere/select.tmp");
          // The window's ownership passes to the Program on return. frm_ only borrows the form and
          // may be used as long as program_ keeps that window.
          frm_ = &window->frm();
          return window;
        },
    });
    program_->Main();
    return *frm_;
  }
  // Usable only after RunMain has set frm_. findChild gives null for an unknown object name, so
  // the name must match the form's.
  QComboBox& Control(const char* name) { return *frm_->findChild<QComboBox*>(name); }

  // The order of these members matters: application_ needs argc_ and argv_, and must exist before
  // any widget and outlive them all, so program_ is declared last and destroyed first. The 19
  // letters of the name and the closing null fill name_ exactly.
  int argc_ = 1;
  char name_[20] = "startup_window_test";
  char* argv_[2] = {name_, nullptr};
  QApplication application_{argc_, argv_};
  StartupHarness harness_;
  RunControl run_;
  FrmSorvane* frm_ = nullptr;
  std::unique_ptr<Program> program_;
};

TEST_F(StartupWindowTest, RestoresHistoryAndOptionsThenShowsTheWindowNotModal) {
  harness_.settings.Set("METASEARCH", "VERSION", ProgramVersion());
  harness_.settings.Set("METASEARCH", "LIGNE0", QString("code civil") + QChar(0xFF) + "AC");
  // LIGNE1 is left out, so this becomes the second of two entries; having no separator, it gets
  // all the letters from A to K.
  harness_.settings.Set("METASEARCH", "LIGNE2", "abc");
  harness_.settings.Set("METASEARCH", "NOMBRE", "3");
  harness_.settings.Set("METASEARCH", "PLURIELS", "0");
  FrmSorvane& frm = RunMain();
  EXPECT_EQ(frm.history().entries(),
            (std::vector<HistoryEntry>{{"code civil", "AC"}, {"abc", "ABCDEFGHIJK"}}));
  EXPECT_EQ(Control("Combo1").count(), 2);
  // The stored number is used directly as the index of the selected item.
  EXPECT_EQ(Control("nombre").currentIndex(), 3);
  EXPECT_FALSE(frm.findChild<QCheckBox*>("gestiondespluriels")->isChecked());
  EXPECT_TRUE(frm.isVisible());
  EXPECT_FALSE(frm.isModal());
}

TEST_F(StartupWindowTest, RefusedOptionsKeepTheDesignTimeState) {
  harness_.settings.Set("METASEARCH", "VERSION", ProgramVersion());
  // "5" is a number that the control refuses, and "oui" below is no number at all. Both must leave
  // the form as designed, with the first item selected and the box checked.
  harness_.settings.Set("METASEARCH", "NOMBRE", "5");
  harness_.settings.Set("METASEARCH", "PLURIELS", "oui");
  FrmSorvane& frm = RunMain();
  EXPECT_EQ(Control("nombre").currentIndex(), 0);
  EXPECT_TRUE(frm.findChild<QCheckBox*>("gestiondespluriels")->isChecked());
  // Refused values stay in the settings as they are; start-up writes no correction back.
  EXPECT_TRUE(harness_.settings.writes().isEmpty());
}

}  // namespace
}  // namespace sorvane
