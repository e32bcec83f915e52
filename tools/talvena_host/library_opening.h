// The host's opening of its library, as the tool opens it: while the
// working store is built (a library opened for the first time, or changed
// since), the tool's own progress window "Préparation de la
// bibliothèque…" shows, titled with the host's name, once the build has
// taken longer than `progress_after`; an open that finds its store current
// shows nothing.
#pragma once

#include <QString>
#include <chrono>
#include <memory>

#include "base/status.h"
#include "engine/article_library.h"

namespace sorvane {

// The title of the progress window while the host waits for its library.
inline constexpr char16_t kHostPreparingTitle[] = u"Talvena";

StatusOr<std::unique_ptr<ArticleLibrary>> OpenHostLibrary(
    const QString& path, std::chrono::milliseconds progress_after = std::chrono::milliseconds(500));

}  // namespace sorvane
