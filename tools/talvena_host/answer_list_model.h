// AnswerListModel: the answers of a search as the host's answer list shows
// them, one row each, "CO 000006  Title". A list of 200,000 answers opens at
// once: a title is read from the library only when its row is first shown,
// then kept.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "tools/talvena_host/select_file.h"

namespace sorvane {

class AnswerListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // The title of an answer, read from the library.
  using TitleReader = std::function<QString(const QString& code, int number)>;

  explicit AnswerListModel(TitleReader read_title, QObject* parent = nullptr);

  // Replaces the rows; no title is read here.
  void SetAnswers(std::vector<SelectAnswer> answers);
  const std::vector<SelectAnswer>& answers() const { return answers_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // Qt::DisplayRole the label, Qt::ToolTipRole the whole title.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // How many titles have been read since the last SetAnswers.
  int TitlesRead() const { return titles_read_; }

 private:
  const QString& TitleOf(int row) const;

  TitleReader read_title_;
  std::vector<SelectAnswer> answers_;
  mutable std::vector<std::optional<QString>> titles_;
  mutable int titles_read_ = 0;
};

}  // namespace sorvane
