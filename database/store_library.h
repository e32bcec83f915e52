// StoreLibrary: the ArticleLibrary over an open working store, with its
// three table handles (dico on primarykey, the others in stored order, each
// on its first record) and the store's text index. Used by the thread that
// opened the store only (store_cache.h).
#pragma once

#include <memory>

#include "database/sqlite_util.h"
#include "database/store_table.h"
#include "database/store_texts.h"
#include "engine/article_library.h"

namespace sorvane {

class StoreLibrary : public ArticleLibrary {
 public:
  explicit StoreLibrary(std::shared_ptr<SqliteDb> db);

  Table& donnees() override { return donnees_; }
  Table& dico() override { return dico_; }
  Table& parametres() override { return parametres_; }
  ArticleTexts* texts() override { return &texts_; }
  void Close() override;

 private:
  std::shared_ptr<SqliteDb> db_;
  StoreTable donnees_;
  StoreTable dico_;
  StoreTable parametres_;
  StoreTexts texts_;
};

}  // namespace sorvane
