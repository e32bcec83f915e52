// StoreLibrary: the ArticleLibrary over an open working store, with its
// three table handles (dico on primarykey, the others in stored order, each
// on its first record) and the store's text index. Used by the thread that
// opened the store only (store_cache.h).
//
// Opening checks what the store must hold before any search reads it: the
// seal of store_info and the number of rows of donnees, dico and parametres
// against the shape it records (a count of each table's smallest index:
// about 0.4 ms more at each start for 50,000 articles and 300,000 words,
// the page cache warm; bench/database_bench, BM_OpenWithCurrentStore; in a
// fresh process, which reads each page it counts, 0.7 to 1.4 ms at 50,000
// articles and 1.8 to 3 ms at 200,000 with the close, the leaves of donnees
// lying scattered among the contenus). A
// failure throws the store's damage (SqliteDb::Damage) as a RunTimeError,
// and the library is built again from its source; the rest is checked as
// it is read (store_table.h, store_texts.h).
#pragma once

#include <memory>

#include "database/sqlite_util.h"
#include "database/store_table.h"
#include "database/store_texts.h"
#include "database/working_store.h"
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
  const StoreShape shape_;
  StoreTable donnees_;
  StoreTable dico_;
  StoreTable parametres_;
  StoreTexts texts_;
};

}  // namespace sorvane
