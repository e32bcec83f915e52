/*
 * Feeds a Qt list view from a vector of answers and a parallel cache of titles. The view asks
 * data() for a row, which goes through TitleOf, and the first request for a row calls the reader.
 */
#include "tools/talvena_host/answer_list_model.h"

#include "engine/article_key.h"

namespace sorvane {

AnswerListModel::AnswerListModel(TitleReader read_title, QObject* parent)
    : QAbstractListModel(parent), read_title_(std::move(read_title)) {}

void AnswerListModel::SetAnswers(std::vector<SelectAnswer> answers) {
  beginResetModel();
  answers_ = std::move(answers);
  // Same size as answers_, so that a row indexes both; each title starts unread.
  titles_.assign(answers_.size(), std::nullopt);
  titles_read_ = 0;
  endResetModel();
}

int AnswerListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(answers_.size());
}

// Const because data() is, hence the mutable cache. The reference returned holds until the next
// SetAnswers.
const QString& AnswerListModel::TitleOf(int row) const {
  std::optional<QString>& title = titles_[row];
  if (!title) {
    title = read_title_(answers_[row].code, answers_[row].number);
    ++titles_read_;
  }
  return *title;
}

QVariant AnswerListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SelectAnswer& answer = answers_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
      return answer.code + u' ' + ArticleNumberText(answer.number) + QStringLiteral("  ") +
             TitleOf(index.row());
    case Qt::ToolTipRole:
      return TitleOf(index.row());
    default:
      return {};
  }
}

}  // namespace sorvane
