// FoldedText: the displayed text of an article in the form the phrase rule
// searches it, as the store keeps it.
#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace sorvane {

// The displayed text of an article, case-folded as the phrase rule folds
// it, in the form it is stored: Windows-1252 bytes (narrow) when every
// folded character has one, else UTF-16 code units.
struct FoldedText {
  bool wide = false;
  QByteArrayView narrow;
  QStringView units;
};

}  // namespace sorvane
