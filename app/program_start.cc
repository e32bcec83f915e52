#include "app/program_start.h"

#include <QDir>
#include <cstdio>
#include <optional>

#include "app/folder_paths.h"
#include "app/install_into_host.h"
#include "base/host_ini.h"
#include "engine/article_key.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

const QString kBase = QStringLiteral("BASE");
const QString kMetasearch = QStringLiteral("METASEARCH");
constexpr int kHistoryKeyCount = 10;
// Between a history line and its category letters.
constexpr QChar kHistorySeparator(0xFF);

// A setting read as a decimal integer; nothing when it is not one.
std::optional<int> IntegerSetting(const SettingsStore& settings, const QString& key,
                                  int default_value) {
  const QString text = settings.Read(kMetasearch, key, QString::number(default_value));
  bool ok = false;
  const int value = text.trimmed().toInt(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

void PrintToStandardError(const QString& line) {
  std::fputs((line + u'\n').toUtf8().constData(), stderr);
  std::fflush(stderr);
}

void Program::Main() {
  host_folder_ = ApplySeparatorRule(
      services_.settings.Read(kBase, QStringLiteral("APPLICATION"), services_.program_folder));
  host_ini_path_ = host_folder_ + QString::fromUtf16(kHostIniFileName);

  const SystemHostIni host_ini(host_ini_path_);
  InstallIntoHost({.settings = services_.settings,
                   .host_ini = host_ini,
                   .copier = services_.copier,
                   .messages = services_.messages,
                   .end = services_.end,
                   .program_folder = services_.program_folder});
  Initialise();
  window_->Show();
}

void Program::Initialise() {
  // Told now, not after the user's first search: no search could give its
  // answers to the host.
  if (const QString problem = services_.result_folder_problem(); !problem.isEmpty()) {
    const QString message =
        QStringLiteral("Les réponses ne pourront pas être données à Talvena : %1.").arg(problem);
    services_.print_error(message);
    services_.messages.Show(MessageIcon::kStop, QString::fromUtf16(kStartupTitle), message);
    services_.end.End(1);
  }
  const QString data_folder = ApplySeparatorRule(
      services_.settings.Read(kBase, QStringLiteral("CHEMIN"), services_.program_folder));
  WordSeparators();  // built once, here, before any search

  // The library is opened read-only and shared: the program never writes it.
  const QString path = data_folder + QString::fromUtf16(kDatabaseFileName);
  StatusOr<std::unique_ptr<ArticleLibrary>> opened = services_.open_library(path);
  if (!opened.ok()) {
    // A user who started the tool from the host would otherwise see
    // nothing happen at all.
    const QString message = QStringLiteral("La bibliothèque %1 n'a pas pu être ouverte : %2.")
                                .arg(QDir::toNativeSeparators(path), opened.status().message());
    services_.print_error(message);
    services_.messages.Show(MessageIcon::kStop, QString::fromUtf16(kStartupTitle), message);
    services_.end.End(1);
  }
  library_ = std::move(opened.value());

  window_ = services_.make_window(*library_);
  RestoreHistoryAndOptions();
}

void Program::RestoreHistoryAndOptions() {
  window_->ClearHistory();
  for (int d = 0; d < kHistoryKeyCount; ++d) {
    const QString value = services_.settings.Read(kMetasearch, QStringLiteral("LIGNE%1").arg(d));
    if (value.isEmpty()) continue;
    const qsizetype at = value.indexOf(kHistorySeparator);
    if (at < 0) {
      window_->AppendHistoryEntry(value, AllCategoryLetters());
    } else {
      window_->AppendHistoryEntry(value.left(at), value.mid(at + 1));
    }
  }
  // A value that is not a number, or that the control refuses, leaves the
  // control in its design-time state.
  if (const std::optional<int> index = IntegerSetting(services_.settings, "NOMBRE", 0)) {
    window_->SetAnswerLimitIndex(*index);
  }
  if (const std::optional<int> state = IntegerSetting(services_.settings, "PLURIELS", 1)) {
    window_->SetPluralsState(*state);
  }
  if (const std::optional<int> state = IntegerSetting(services_.settings, "APERCU", 1)) {
    window_->SetPreviewState(*state);
  }
}

}  // namespace sorvane
