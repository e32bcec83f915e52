// The result file select.tmp: how a completed search hands its answers to
// the host. Line 1 and line 2 are the first two must-occur terms as typed,
// then one line per answer, category code and six-digit number:
//   "garantie*", "vice", "CO000123", "VP000042"
// Windows-1252 bytes, CR LF after every line, the last one included.
#pragma once

#include <QByteArray>
#include <QString>

#include "base/file_replacement.h"
#include "base/status.h"
#include "base/temp_folder.h"
#include "engine/posting_list.h"

namespace sorvane {

inline constexpr char kResultFileName[] = "select.tmp";

// TempFolder() followed by "select.tmp"; empty when there is no folder.
QString ResultFilePath();

// The file's bytes: both terms, then the answers in list order, at most
// max(answer_limit, 1) of them (the count is compared with the limit after
// each answer, so a limit of 0 still writes one). A key that cannot be
// decoded is skipped; a character Windows-1252 cannot hold becomes '?'.
QByteArray ResultFileBytes(const PostingList& answers, const QString& first_term,
                           const QString& second_term, int answer_limit);

// Replaces the file at `path` with `bytes`, mode 0600 whatever the mode of
// an earlier file there (file_replacement.h). The bytes go to a temporary
// file in the same folder, renamed over `path` once complete, so a reader
// never sees a partial file. Only nothing or a regular file of this user's
// is replaced: a symbolic link, another user's file, a folder, and (unless
// `special` is kWrittenInto) a FIFO or a device there is neither followed,
// opened nor replaced, and the write fails
//   "Le fichier des réponses …/select.tmp n'a pas pu être écrit : c'est un
//    tube nommé (FIFO), pas un fichier."
// With kWrittenInto (an output the user named) a FIFO or a device of the
// user's own or of the system is written into and stays what it is;
// another user's is refused.
// On failure no file of this user's is left at `path` (an earlier one is
// removed as well, since the host would read it as this search's answers)
// and the Status says why.
Status WriteResultFile(const QString& path, const QByteArray& bytes,
                       SpecialFiles special = SpecialFiles::kRefused);

// WriteResultFile() of ResultFileBytes(answers, ...).
Status WriteResultFile(const QString& path, const PostingList& answers, const QString& first_term,
                       const QString& second_term, int answer_limit,
                       SpecialFiles special = SpecialFiles::kRefused);

}  // namespace sorvane
