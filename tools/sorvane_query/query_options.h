// The command line of sorvane-query:
//   sorvane-query [--categories LETTERS] [--limit 50|100|200|500|illimité|none]
//                 [--no-plurals] [--output FILE] LIBRARY CRITERIA
//   sorvane-query --explain [--budget MS] [--categories ...] [--limit ...]
//                 [--no-plurals] LIBRARY CRITERIA
// "--" ends the options, so a criteria line may begin with "-".
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sorvane {

struct QueryOptions {
  QString library;
  QString criteria;
  QString categories = QStringLiteral("ABCDEFGHIJK");  // letters A..K, any order
  int answer_limit_index = 0;                          // index of nombre; -1: none
  bool plurals = true;
  std::optional<QString> output;  // standard output when absent
  bool help = false;
  bool explain = false;  // print the explanation of the line, search nothing
  // The work the explanation may take before it stops unfinished; the
  // window's bound when absent.
  std::optional<int> budget_ms;
};

// `arguments` without the program name. Nothing, with `error` set to a
// one-line reason, when they do not follow the usage.
std::optional<QueryOptions> ParseQueryOptions(const QStringList& arguments, QString& error);

QString QueryUsage();

}  // namespace sorvane
