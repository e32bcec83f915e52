// Stand-ins for the platform services of start-up and installation: message
// boxes that record and answer at once, an end of the program that throws, a
// window that logs what start-up does to it, and an empty library (the
// settings store in memory is memory_settings_store.h).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "app/install_copy.h"
#include "app/message_box.h"
#include "app/program_start.h"
#include "base/program_end.h"
#include "engine/article_library.h"
#include "tests/support/memory_settings_store.h"
#include "tests/support/test_files.h"

namespace sorvane {

struct ProgramEnded {
  int status;
};

// End() throws ProgramEnded, so a test sees the end and where it came from.
class ThrowingEnd : public ProgramEnd {
 public:
  [[noreturn]] void End(int status) override { throw ProgramEnded{status}; }
};

class RecordingMessages : public MessageBoxes {
 public:
  struct Shown {
    MessageIcon icon;
    QString title;
    QString text;
  };
  void Show(MessageIcon icon, const QString& title, const QString& text) override {
    shown.push_back({icon, title, text});
  }
  std::vector<Shown> shown;
};

// Logs "clear", "entry:<line>|<categories>", "nombre:<i>", "pluriels:<s>",
// "apercu:<s>" and "show". Accepts nombre 0..4, pluriels and apercu 0..1, as
// the real window.
class FakeStartupWindow : public StartupWindow {
 public:
  explicit FakeStartupWindow(QStringList& log) : log_(log) {}
  void ClearHistory() override { log_ << "clear"; }
  void AppendHistoryEntry(const QString& line, const QString& categories) override {
    log_ << "entry:" + line + "|" + categories;
  }
  bool SetAnswerLimitIndex(int index) override {
    if (index < 0 || index > 4) return false;
    log_ << "nombre:" + QString::number(index);
    return true;
  }
  bool SetPluralsState(int state) override {
    if (state < 0 || state > 1) return false;
    log_ << "pluriels:" + QString::number(state);
    return true;
  }
  bool SetPreviewState(int state) override {
    if (state < 0 || state > 1) return false;
    log_ << "apercu:" + QString::number(state);
    return true;
  }
  void Show() override { log_ << "show"; }

 private:
  QStringList& log_;
};

// The real copy, logging each destination first.
class LoggingCopier : public FileCopier {
 public:
  Status Copy(const QString& source, const QString& destination) override {
    destinations << destination;
    return CopyFileReplacing(source, destination);
  }
  QStringList destinations;
};

// A library whose three tables are empty.
std::unique_ptr<ArticleLibrary> MakeEmptyLibrary();

// Program services on the stand-ins above, the logging copy, a library opener
// that succeeds only for an existing file, and the fake window. Opened
// paths go to opened_paths, the window's log to window_log.
struct StartupHarness {
  MemorySettingsStore settings;
  LoggingCopier copier;
  RecordingMessages messages;
  ThrowingEnd end;
  QStringList opened_paths;
  QStringList window_log;
  QStringList printed;  // lines for standard error

  StartupServices Services(const QString& program_folder);
};

}  // namespace sorvane
