/*
 * Wires the recorders of one harness into the services that start-up receives, and supplies a
 * library in which each search misses and each walk ends at once. The callbacks hold the harness's
 * address, and a window they make logs into the harness's own list. The harness must therefore
 * stay in place and outlive both the services and the window.
 */
#include "tests/support/startup_stand_ins.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "engine/table.h"

namespace sorvane {

namespace {

class EmptyTable : public Table {
 public:
  bool SelectIndex(QStringView) override { return false; }
  QString CurrentIndex() const override { return {}; }
  void Seek(SeekComparison, const QString&, const std::optional<QString>&) override {}
  bool NoMatch() const override { return true; }
  void MoveFirst() override {}
  void MoveNext() override {}
  // True from the start, so a loop that tests Eof() after MoveFirst() reads no record.
  bool Eof() const override { return true; }
  std::int64_t RecordCount() const override { return 0; }
  Bookmark GetBookmark() const override { return 0; }
  void GoToBookmark(Bookmark) override {}
  QString Text(QStringView) const override { return {}; }
  PostingList List(QStringView) const override { return {}; }
  void Close() override {}
};

class EmptyLibrary : public ArticleLibrary {
 public:
  Table& donnees() override { return donnees_; }
  Table& dico() override { return dico_; }
  Table& parametres() override { return parametres_; }
  ArticleTexts* texts() override { return nullptr; }  // nothing to index
  void Close() override {}

 private:
  EmptyTable donnees_, dico_, parametres_;
};

}  // namespace

std::unique_ptr<ArticleLibrary> MakeEmptyLibrary() { return std::make_unique<EmptyLibrary>(); }

StartupServices StartupHarness::Services(const QString& program_folder) {
  return StartupServices{
      .settings = settings,
      .copier = copier,
      .messages = messages,
      .end = end,
      .program_folder = program_folder,
      .open_library = [this](const QString& path) -> StatusOr<std::unique_ptr<ArticleLibrary>> {
        // Logged before the check, so a refused path appears too. A folder is refused like a
        // missing file, since isFile() is false for it.
        opened_paths << path;
        if (!QFileInfo(path).isFile()) return Status::Error("le fichier n'existe pas");
        return MakeEmptyLibrary();
      },
      .make_window = [this](ArticleLibrary&) -> std::unique_ptr<StartupWindow> {
        // Comes before the window exists, so "create" precedes the entries of that window.
        window_log << "create";
        return std::make_unique<FakeStartupWindow>(window_log);
      },
      .print_error = [this](const QString& line) { printed << line; },
  };
}

}  // namespace sorvane
