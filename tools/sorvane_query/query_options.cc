#include "tools/sorvane_query/query_options.h"

#include "engine/categories.h"

namespace sorvane {
namespace {

// The entries of nombre, by index.
const QStringList kLimitNames = {"50", "100", "200", "500", QStringLiteral("illimité")};

bool ValidCategories(const QString& letters) {
  for (const QChar c : letters) {
    if (CategoryOfLetter(c) == 0) return false;
  }
  return true;
}

}  // namespace

QString QueryUsage() {
  return QStringLiteral(
      "Usage: sorvane-query [--categories LETTERS] [--limit 50|100|200|500|illimité|none]\n"
      "                     [--no-plurals] [--output FILE] LIBRARY CRITERIA\n"
      "       sorvane-query --explain [--budget MS] [--categories LETTERS] [--limit N]\n"
      "                     [--no-plurals] LIBRARY CRITERIA\n"
      "\n"
      "Runs one search of the article library LIBRARY (a talvena.dat) for the criteria\n"
      "line CRITERIA, as typed in the search window, and writes the bytes of the result\n"
      "file: the first two search words, then one answer per line (category code and\n"
      "six-digit article number), Windows-1252 with CR LF line ends.\n"
      "\n"
      "  --categories LETTERS  categories to search, letters A to K in any order\n"
      "                        (default ABCDEFGHIJK, all eleven)\n"
      "  --limit N             maximum number of answers: 50 (default), 100, 200, 500,\n"
      "                        illimité (10000000) or none (no entry selected: one answer)\n"
      "  --no-plurals          do not look up plural forms of the words\n"
      "  --output FILE         write the result to FILE instead of standard output\n"
      "  --explain             search nothing and write nothing: print how the line is\n"
      "                        read, one term a line with its article count and, for a\n"
      "                        word no article holds, close words of the dictionary;\n"
      "                        then the number of answers\n"
      "  --budget MS           work the explanation may take (default: the search\n"
      "                        window's bound); past it, the explanation says it is\n"
      "                        incomplete\n"
      "  --help                show this text\n"
      "  --                    end of the options (for a criteria line beginning with -)\n"
      "\n"
      "Exit status: 0 search done; 1 library cannot be opened or read, or the result\n"
      "cannot be written (the reason on standard error, no result file left);\n"
      "2 bad arguments, a criteria line that is not UTF-8 text among them; 3 empty\n"
      "criteria line or no category (nothing written).\n");
}

std::optional<QString> CriteriaText(const QString& argument, QString& error) {
  qsizetype character = 0;  // counted as the user sees them: a pair is one
  for (qsizetype i = 0; i < argument.size(); ++i) {
    ++character;
    const QChar unit = argument[i];
    if (!unit.isSurrogate()) continue;
    if (unit.isHighSurrogate() && i + 1 < argument.size() && argument[i + 1].isLowSurrogate()) {
      ++i;
      continue;
    }
    // A byte kept from the system's bytes is U+DC80..U+DCFF.
    const char16_t code = unit.unicode();
    const bool byte = code >= 0xDC80 && code <= 0xDCFF;
    const QString hex = QString::number(byte ? code - 0xDC00 : code, 16).toUpper();
    error = QStringLiteral(
                "la ligne de critères n'est pas du texte UTF-8 : %1, au caractère %2, "
                "n'en est pas")
                .arg(byte ? QStringLiteral("l'octet ") + hex : QStringLiteral("U+") + hex)
                .arg(character);
    return std::nullopt;
  }
  if (argument.startsWith(QChar(0xFEFF))) return argument.mid(1);
  return argument;
}

std::optional<QueryOptions> ParseQueryOptions(const QStringList& arguments, QString& error) {
  QueryOptions options;
  QStringList positional;
  bool options_ended = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (options_ended || !argument.startsWith(u'-') || argument == u"-") {
      positional << argument;
      continue;
    }
    const auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= arguments.size()) {
        error = argument + QStringLiteral(" needs a value");
        return std::nullopt;
      }
      return arguments[++i];
    };
    if (argument == u"--") {
      options_ended = true;
    } else if (argument == u"--help") {
      options.help = true;
    } else if (argument == u"--explain") {
      options.explain = true;
    } else if (argument == u"--budget") {
      const std::optional<QString> ms = value();
      if (!ms) return std::nullopt;
      bool ok = false;
      options.budget_ms = ms->toInt(&ok, 10);
      if (!ok || *options.budget_ms < 0) {
        error = QStringLiteral("the budget is a number of milliseconds: ") + *ms;
        return std::nullopt;
      }
    } else if (argument == u"--no-plurals") {
      options.plurals = false;
    } else if (argument == u"--categories") {
      const std::optional<QString> letters = value();
      if (!letters) return std::nullopt;
      if (!ValidCategories(*letters)) {
        error = QStringLiteral("categories are letters A to K: ") + *letters;
        return std::nullopt;
      }
      options.categories = *letters;
    } else if (argument == u"--limit") {
      const std::optional<QString> limit = value();
      if (!limit) return std::nullopt;
      if (*limit == u"none") {
        options.answer_limit_index = -1;
      } else if (const qsizetype index = kLimitNames.indexOf(*limit); index >= 0) {
        options.answer_limit_index = int(index);
      } else {
        error = QStringLiteral("unknown limit: ") + *limit;
        return std::nullopt;
      }
    } else if (argument == u"--output") {
      const std::optional<QString> file = value();
      if (!file) return std::nullopt;
      options.output = *file;
    } else {
      error = QStringLiteral("unknown option: ") + argument;
      return std::nullopt;
    }
  }
  if (options.help) return options;
  if (options.explain && options.output) {
    error = QStringLiteral("--explain writes no file: no --output");
    return std::nullopt;
  }
  if (positional.size() != 2) {
    error = QStringLiteral("expected LIBRARY and CRITERIA");
    return std::nullopt;
  }
  options.library = positional[0];
  options.criteria = positional[1];
  return options;
}

}  // namespace sorvane
