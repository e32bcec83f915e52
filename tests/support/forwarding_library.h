// ForwardingLibrary: an ArticleLibrary that passes every call to another
// one, so that a test, a fuzz target or a benchmark changes only the part it
// means to (keeps the library open, watches its closing, fails one table)
// and otherwise searches the way the program does, text index included.
#pragma once

#include <memory>

#include "engine/article_library.h"

namespace sorvane {

class ForwardingLibrary : public ArticleLibrary {
 public:
  // Forwards to `library`, which must outlive this object.
  explicit ForwardingLibrary(ArticleLibrary& library);
  // Forwards to `library` and owns it.
  explicit ForwardingLibrary(std::unique_ptr<ArticleLibrary> library);

  Table& donnees() override;
  Table& dico() override;
  Table& parametres() override;
  ArticleTexts* texts() override;
  void Close() override;

  ArticleLibrary& forwarded() { return library_; }

 private:
  std::unique_ptr<ArticleLibrary> owned_;
  ArticleLibrary& library_;
};

// Forwards everything but Close(): a completed search closes its library,
// and a closed library could not serve the next search of a benchmark or a
// fuzz target, so closing is left to the owner of the forwarded library.
class KeptOpenLibrary : public ForwardingLibrary {
 public:
  using ForwardingLibrary::ForwardingLibrary;
  void Close() override {}
};

// The same tables without their text index: searches over it read données
// record by record, the path of a library that keeps no index. Only for
// tests that pin that path on purpose.
class RecordByRecordLibrary : public ForwardingLibrary {
 public:
  using ForwardingLibrary::ForwardingLibrary;
  ArticleTexts* texts() override { return nullptr; }
};

}  // namespace sorvane
