/*
 * Hands each call straight to the library held by reference, so a subclass overrides the one call
 * it changes and inherits the others.
 */
#include "tests/support/forwarding_library.h"

#include <utility>

namespace sorvane {

ForwardingLibrary::ForwardingLibrary(ArticleLibrary& library) : library_(library) {}

// owned_ is declared before library_, so it holds the pointer before library_ binds to its target;
// the pointer must not be null.
ForwardingLibrary::ForwardingLibrary(std::unique_ptr<ArticleLibrary> library)
    : owned_(std::move(library)), library_(*owned_) {}

Table& ForwardingLibrary::donnees() { return library_.donnees(); }
Table& ForwardingLibrary::dico() { return library_.dico(); }
Table& ForwardingLibrary::parametres() { return library_.parametres(); }
ArticleTexts* ForwardingLibrary::texts() { return library_.texts(); }
void ForwardingLibrary::Close() { library_.Close(); }

}  // namespace sorvane
