#include "database/store_library.h"

namespace sorvane {

StoreLibrary::StoreLibrary(std::shared_ptr<SqliteDb> db)
    : db_(std::move(db)),
      donnees_(db_, StoreTableKind::kDonnees),
      dico_(db_, StoreTableKind::kDico),
      parametres_(db_, StoreTableKind::kParametres),
      texts_(db_) {
  dico_.SelectIndex(u"primarykey");
}

void StoreLibrary::Close() {
  parametres_.Close();
  donnees_.Close();
  dico_.Close();
  texts_.Close();
  db_->Close();
}

}  // namespace sorvane
