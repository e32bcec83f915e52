// ContentsModel: the host's table of contents, every article of the library
// under its category: "Textes français (12)", then "000006  Title" for each
// article. The tree is made from the articles' keys alone; a title is read
// from the library only when its row is first shown, then kept, so that a
// library of 200,000 articles opens at once.
#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "tools/talvena_host/article_browser.h"
#include "tools/talvena_host/select_file.h"

namespace sorvane {

class ContentsModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  using TitleReader = std::function<QString(const QString& code, int number)>;

  // `articles` by category code then number, as ListArticles gives them.
  ContentsModel(const std::vector<ArticleEntry>& articles, TitleReader read_title,
                QObject* parent = nullptr);

  // The article of an article row; nothing for a category row.
  std::optional<SelectAnswer> ArticleAt(const QModelIndex& index) const;

  // How many titles have been read.
  int TitlesRead() const { return titles_read_; }

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  struct Category {
    QString code;
    QString label;  // "Textes français", or the code when it is none of the eleven
    std::vector<int> numbers;
    mutable std::vector<std::optional<QString>> titles;
  };

  // Category rows have the internal id 0; article rows 1 + their category's row.
  TitleReader read_title_;
  std::vector<Category> categories_;
  mutable int titles_read_ = 0;
};

}  // namespace sorvane
