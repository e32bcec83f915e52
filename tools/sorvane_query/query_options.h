// The command line of sorvane-query:
//   sorvane-query [--categories LETTRES] [--limit 50|100|200|500|illimité|aucune]
//                 [--no-plurals] [--output FICHIER] BIBLIOTHÈQUE CRITÈRES
//   sorvane-query --explain [--budget MS] [--categories ...] [--limit ...]
//                 [--no-plurals] BIBLIOTHÈQUE CRITÈRES
// "--criteria-file F" takes the line from the file F ("-": standard input)
// in place of the argument CRITÈRES. "--" ends the options, so a criteria
// line may begin with "-". Every message is French, as the program's.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace sorvane {

struct QueryOptions {
  QString library;
  QString criteria;
  // Where the line is read when it is not an argument; "-" for standard input.
  std::optional<QString> criteria_file;
  QString categories = QStringLiteral("ABCDEFGHIJK");  // letters A..K, any order
  int answer_limit_index = 0;                          // index of nombre; -1: none
  bool plurals = true;
  std::optional<QString> output;  // standard output when absent
  bool help = false;
  bool explain = false;  // print the explanation of the line, search nothing
  // The work the explanation may take before it stops unfinished; the
  // window's bound when absent. Refused without --explain.
  std::optional<int> budget_ms;
};

// `arguments` without the program name. Nothing, with `error` set to a
// one-line reason in French, when they do not follow the usage.
std::optional<QueryOptions> ParseQueryOptions(const QStringList& arguments, QString& error);

// The index of nombre that an entry names as the window reads it, case and
// accents aside, a decomposed accent included ("ILLIMITÉ", "illimite" and
// "Illimité" are 4); "aucune" or "none" is -1 (no entry selected).
std::optional<int> AnswerLimitIndexOf(const QString& entry);

// The two lines a bad argument shows after its reason.
QString ShortQueryUsage();
// The whole text of --help.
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

// The criteria line of the bytes of a criteria file, to be checked by
// CriteriaText: its one line, the line end after it (LF or CR LF) dropped,
// bytes that are not UTF-8 kept as CommandLineArguments keeps them. Nothing,
// with `error` set to what follows the file's name in a sentence ("tient en
// plusieurs lignes ; …"), when the file holds more than one line.
std::optional<QString> CriteriaFileLine(const QByteArray& bytes, QString& error);

}  // namespace sorvane
