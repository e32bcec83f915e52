// What the host reads back from a tool when the tool has ended: the result
// file select.tmp (Windows-1252, a CR LF after every line). Line 1 and 2 are
// the first two search words as typed, every further line one answer, a
// category code and a six-digit article number:
//   "garantie*\r\nvice\r\nCO000123\r\nVP000042\r\n"
//       -> {"garantie*", "vice", {{"CO", 123}, {"VP", 42}}}
// No file means the search was cancelled ("&Annuler" deletes it).
#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace sorvane {

struct SelectAnswer {
  QString code;  // two capital letters, "CO"
  int number;    // 0..999999
  bool operator==(const SelectAnswer&) const = default;
};

struct SelectFile {
  QString first_term;
  QString second_term;
  std::vector<SelectAnswer> answers;  // in file order
};

// The content of a result file. A missing line reads as empty; an answer
// line that is not a category code followed by six digits is left out; a
// line end of LF alone is taken like CR LF.
SelectFile ParseSelectFile(QByteArrayView bytes);

// The result file at `path`, or nothing when there is no such file.
std::optional<SelectFile> ReadSelectFile(const QString& path);

}  // namespace sorvane
