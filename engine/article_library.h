// ArticleLibrary: the open article database with its three tables,
// opened once at start-up and shared by every search.
#pragma once

#include "engine/article_texts.h"
#include "engine/table.h"

namespace sorvane {

class ArticleLibrary {
 public:
  virtual ~ArticleLibrary() = default;

  // The three tables. A table that could not be opened is an empty table
  // (every seek finds nothing, every walk is at its end at once).
  virtual Table& donnees() = 0;     // "données"
  virtual Table& dico() = 0;        // "dico", index primarykey selected
  virtual Table& parametres() = 0;  // "paramètres", on its first record

  // The article texts and category keys kept beside the tables; nullptr
  // when the library has none (its searches read données record by record).
  // Every library says which: there is no default.
  virtual ArticleTexts* texts() = 0;

  // Closes paramètres, données, dico, then the database, in that order.
  virtual void Close() = 0;
};

}  // namespace sorvane
