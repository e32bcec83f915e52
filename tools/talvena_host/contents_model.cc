/*
 * Presents a flat, ordered list of articles to a Qt tree view as two levels, categories and their
 * articles. The constructor groups the keys once, and the groups do not change afterwards. An
 * index carries only its row and an internal id that leads back to the category, so index(),
 * parent(), data() and ArticleAt must all read that id in the same way.
 */
#include "tools/talvena_host/contents_model.h"

#include <map>

#include "engine/article_key.h"

namespace sorvane {

ContentsModel::ContentsModel(const std::vector<ArticleEntry>& articles, TitleReader read_title,
                             QObject* parent)
    : QAbstractItemModel(parent), read_title_(std::move(read_title)) {
  // The categories in tool-bar order (an unknown code, index 0, first).
  std::map<int, Category> by_index;
  for (const ArticleEntry& entry : articles) {
    const int k = CategoryIndexOfCode(entry.code);
    Category& category = by_index[k];
    // An empty code marks a group just created by by_index[k]; its first article names it.
    if (category.code.isEmpty()) {
      category.code = entry.code;
      category.label = k == 0 ? entry.code : CategoryName(entry.code);
    }
    category.numbers.push_back(entry.number);
  }
  for (auto& [k, category] : by_index) {
    // Sized once all the numbers are in, so that one row indexes both vectors.
    category.titles.assign(category.numbers.size(), std::nullopt);
    categories_.push_back(std::move(category));
  }
}

std::optional<SelectAnswer> ContentsModel::ArticleAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == 0) return std::nullopt;
  const Category& category = categories_[index.internalId() - 1];
  return SelectAnswer{category.code, category.numbers[index.row()]};
}

QModelIndex ContentsModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, quintptr(0));
  // An article under category row 2 gets the id 3; parent() takes 1 off to come back to row 2. The
  // shift keeps 0 free for category rows.
  return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ContentsModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int ContentsModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(categories_.size());
  // Articles have no children, and only column 0 of a category has any.
  if (parent.internalId() != 0 || parent.column() != 0) return 0;
  return static_cast<int>(categories_[parent.row()].numbers.size());
}

int ContentsModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ContentsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  if (index.internalId() == 0) {
    const Category& category = categories_[index.row()];
    return category.label + QStringLiteral(" (") + QString::number(category.numbers.size()) + u')';
  }
  const Category& category = categories_[index.internalId() - 1];
  std::optional<QString>& title = category.titles[index.row()];
  // Read once for both roles, label and tool tip, and kept even when empty.
  if (!title) {
    title = read_title_(category.code, category.numbers[index.row()]);
    ++titles_read_;
  }
  if (role == Qt::ToolTipRole) return *title;
  return ArticleNumberText(category.numbers[index.row()]) + QStringLiteral("  ") + *title;
}

}  // namespace sorvane
