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

// The criteria argument as the line to search, a byte-order mark at its
// start dropped. Nothing, with `error` set to a sentence in French, when it
// is not text: a byte that is not UTF-8, which CommandLineArguments keeps as
// a lone surrogate (command_line.h), or a lone surrogate of a UTF-16
// command line. Such a line would match no word and say nothing about it.
//   CriteriaText(u"\uFEFFchien", error) == u"chien"
//   CriteriaText(u"\xDCE9pontill", error) == nullopt, error ==
//     "la ligne de critères n'est pas du texte UTF-8 : l'octet E9, au
//      caractère 1, n'en est pas"
std::optional<QString> CriteriaText(const QString& argument, QString& error);

}  // namespace sorvane
