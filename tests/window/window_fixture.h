// A search window over a small library, with settings and a result file of
// its own in a temporary folder, and an end of the program that ends a copy
// of the test process (see child_process_end.h).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "base/settings_store.h"
#include "database/article_database.h"
#include "engine/article_key.h"
#include "engine/run_control.h"
#include "tests/support/child_process_end.h"
#include "tests/support/posix_only.h"
#include "tests/support/test_files.h"
#include "window/error_report.h"
#include "window/frm_sorvane.h"

namespace sorvane::testing {

class RecordingErrorReport : public ErrorReport {
 public:
  void ShowRunTimeError(const QString& message) override { messages.push_back(message); }
  std::vector<QString> messages;
};

// Keys of articles of category code `code`, numbers `numbers`.
inline QString Keys(const char* code, std::initializer_list<int> numbers) {
  QString keys;
  for (int n : numbers) keys += *MakeArticleKey(QString::fromLatin1(code), ArticleNumberText(n));
  return keys;
}

// Five French texts, two decisions; CHIEN in most of them.
inline LibraryRows SmallLibraryRows() {
  LibraryRows rows;
  std::vector<ArticleRow> articles;
  for (int n = 1; n <= 5; ++n) articles.push_back({"CO", ArticleNumberText(n), ""});
  articles.push_back({"JP", ArticleNumberText(6), ""});
  articles.push_back({"JP", ArticleNumberText(7), ""});
  rows.donnees = articles;
  rows.dico = std::vector<WordRow>{
      {"CHAT", Keys("CO", {2, 3})},
      {"CHIEN", Keys("CO", {1, 2, 3, 4, 5}) + Keys("JP", {6, 7})},
  };
  // nbarticles: six digits per category code, CO first, JP third.
  rows.parametres = std::vector<QString>{"000005000000000002" + QString(48, u'0')};
  return rows;
}

class WindowTest : public ::testing::Test {
 protected:
  // The window's timings go by `clock`, which must outlive the fixture.
  explicit WindowTest(
      std::unique_ptr<ArticleLibrary> library = OpenLibraryFromRows(SmallLibraryRows()),
      Clock& clock = SteadyClock())
      : library_(std::move(library)),
        window_(*library_, settings_, run_, end_, dir_.filePath("select.tmp"), clock) {
    window_.SetErrorReport(&errors_);
  }

  template <typename T>
  T* Child(const QString& name) {
    T* child = window_.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
  }
  QAbstractButton* Button(const QString& name) { return Child<QAbstractButton>(name); }
  QComboBox* Criteria() { return Child<QComboBox>("Combo1"); }
  // Replaces the criteria line by `line`, typed key by key.
  void Type(const QString& line) {
    Criteria()->lineEdit()->clear();
    QTest::keyClicks(Criteria(), line);
  }

  // Leaves exactly the categories of `letters` pressed, clicking the buttons.
  void Press(const QString& letters) {
    Button("toutdéselect")->click();
    const auto buttons = Child<QWidget>("barreécran")->findChildren<QAbstractButton*>();
    for (int b = 1; b <= 11; ++b) {
      if (letters.contains(QChar(64 + b))) buttons[b - 1]->click();
    }
  }
  // The pressed categories as the search reads them.
  QString Pressed() {
    QString letters;
    for (int b = 1; b <= 11; ++b) {
      if (window_.CategoryPressed(b)) letters += QChar(64 + b);
    }
    return letters;
  }

  // Runs `action` at the next processing of the window's events: inside a
  // search, at its first yield.
  void AtNextYield(std::function<void()> action) {
    QMetaObject::invokeMethod(&window_, std::move(action), Qt::QueuedConnection);
  }

  // Runs `action`, which must end the program, in a copy of the test process;
  // returns the status, -1 when the program did not end. The window here
  // stays as it was before the action; the files show what the end did.
  // Windows has no copy of a process: a test that calls it begins with
  // POSIX_ONLY_TEST("fork").
  int EndStatusOf(const std::function<void()>& action) {
    return end_.RunUntilEnd(action).value_or(-1);
  }

  QString ResultPath() const { return dir_.filePath("select.tmp"); }
  bool ResultExists() const { return QFile::exists(ResultPath()); }
  void WriteResult(const QByteArray& content) { WriteFile(ResultPath(), content); }
  // The settings as the next program start reads them.
  QString Saved(const QString& key) const {
    IniSettingsStore reread(dir_.filePath("TALVENA.ini"));
    return reread.Read("METASEARCH", key, "<absent>");
  }

  QTemporaryDir dir_;
  IniSettingsStore settings_{dir_.filePath("TALVENA.ini")};
  std::unique_ptr<ArticleLibrary> library_;
  RunControl run_;
  ChildProcessEnd end_;
  RecordingErrorReport errors_;
  FrmSorvane window_;
};

}  // namespace sorvane::testing
