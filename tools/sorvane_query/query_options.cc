/*
 * Turns the arguments of sorvane-query into a QueryOptions and checks the criteria line as text.
 * ParseQueryOptions reads the arguments in one pass, then checks them against each other once all
 * are known. A line from a file goes through CriteriaFileLine first, which marks bad bytes as lone
 * surrogates; CriteriaText then refuses those, for a file and an argument alike. Failures come
 * back as an empty optional with `error` set to words without a final full stop, which main adds.
 */
#include "tools/sorvane_query/query_options.h"

#include "engine/categories.h"
#include "text/text_normalisation.h"

namespace sorvane {
namespace {

// The entries of nombre, by index, as the window lists them.
const QStringList kLimitNames = {"50", "100", "200", "500", QStringLiteral("illimité")};

// An entry as it is compared: composed, then upper-cased with the accents
// of French letters folded ("Illimité" and "ILLIMITE" are "ILLIMITE").
QString ComparedEntry(const QString& entry) {
  return FoldAccents(UpperCase(entry.normalized(QString::NormalizationForm_C)));
}

// An argument quoted in a one-line message: a control character, a line
// feed above all, is shown as an escape ("\n", "\x1B") so that the
// message stays one line.
QString Shown(const QString& argument) {
  QString shown;
  for (const QChar c : argument) {
    if (c == u'\n') {
      shown += QStringLiteral("\\n");
    } else if (c == u'\r') {
      shown += QStringLiteral("\\r");
    } else if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph) {
      // At least two digits: U+0007 is shown as \x07, while U+2028 keeps its four, \x2028.
      shown += QStringLiteral("\\x") +
               QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
    } else {
      shown += c;
    }
  }
  return shown;
}

// An empty string passes, and so do repeated letters. Query refuses an empty choice later, and
// only when it is about to search.
bool ValidCategories(const QString& letters) {
  for (const QChar c : letters) {
    if (CategoryOfLetter(c) == 0) return false;
  }
  return true;
}

// The length of the well-formed UTF-8 sequence at `at` (no overlong form,
// no surrogate, nothing past U+10FFFF); 0 when there is none.
int Utf8SequenceLength(const QByteArray& bytes, qsizetype at) {
  // Past the end a byte reads as 0, which is below every range tested for a following byte, so a
  // sequence cut short by the end of the line fails without a length check of its own.
  const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : uchar(0); };
  const uchar lead = byte(at);
  if (lead < 0x80) return 1;
  int length = 0;
  uchar low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 could only begin overlong forms of ASCII, and 80..BF only continue a sequence; they
  // fall to the last branch.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // E0 9F BF would be U+07FF, which fits in two bytes.
    if (lead == 0xE0) low = 0xA0;
    // ED A0 80 would be U+D800, a surrogate.
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // F0 8F BF BF would be U+FFFF, which fits in three bytes.
    if (lead == 0xF0) low = 0x90;
    // F4 90 80 80 would be U+110000, one past the last code point.
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int k = 1; k < length; ++k) {
    const uchar next = byte(at + k);
    // Only the second byte has a narrowed range; the later ones take the whole of 80..BF.
    if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

}  // namespace

// -1 is a valid answer here, so callers must test the optional and not the sign of the number.
// Numbers are compared as text: "100" gives 1, but "050" is unknown.
std::optional<int> AnswerLimitIndexOf(const QString& entry) {
  const QString compared = ComparedEntry(entry);
  if (compared == u"AUCUNE" || compared == u"NONE") return -1;
  for (qsizetype i = 0; i < kLimitNames.size(); ++i) {
    if (compared == ComparedEntry(kLimitNames[i])) return int(i);
  }
  return std::nullopt;
}

QString ShortQueryUsage() {
  return QStringLiteral(
      "Usage : sorvane-query [OPTION…] BIBLIOTHÈQUE CRITÈRES\n"
      "voir sorvane-query --help\n");
}

// The defaults told here repeat the initial values in QueryOptions, the limits repeat kLimitNames,
// and the exit codes repeat ExitStatus in main.cc. A change to one of them needs the same change
// in this text.
QString QueryUsage() {
  return QStringLiteral(
      "Usage : sorvane-query [--categories LETTRES] [--limit N] [--no-plurals]\n"
      "                      [--output FICHIER] BIBLIOTHÈQUE CRITÈRES\n"
      "        sorvane-query --explain [--budget MS] [--categories LETTRES] [--limit N]\n"
      "                      [--no-plurals] BIBLIOTHÈQUE CRITÈRES\n"
      "        sorvane-query [OPTION…] --criteria-file FICHIER BIBLIOTHÈQUE\n"
      "\n"
      "Fait une recherche dans la bibliothèque d'articles BIBLIOTHÈQUE (un talvena.dat)\n"
      "sur la ligne de critères CRITÈRES, telle qu'on la tape dans la fenêtre de\n"
      "recherche, et écrit les octets du fichier des réponses : les deux premiers mots\n"
      "cherchés, puis une réponse par ligne (code de catégorie et numéro d'article à\n"
      "six chiffres), en Windows-1252, lignes finies par CR LF. Sur un terminal, les\n"
      "lignes sont montrées dans le codage du terminal.\n"
      "\n"
      "  --categories LETTRES   catégories où chercher, lettres A à K dans n'importe\n"
      "                         quel ordre (par défaut ABCDEFGHIJK, les onze)\n"
      "  --limit N              nombre de réponses au plus : 50 (par défaut), 100, 200,\n"
      "                         500, illimité (10000000), ou aucune (aucune entrée\n"
      "                         choisie : une réponse) ; majuscules et accents à part\n"
      "  --no-plurals           ne pas chercher les pluriels des mots\n"
      "  --output FICHIER       écrire les réponses dans FICHIER et non sur la sortie\n"
      "                         standard\n"
      "  --criteria-file F      lire la ligne de critères dans le fichier F (- : l'entrée\n"
      "                         standard), au lieu de l'argument CRITÈRES ; une seule\n"
      "                         ligne, de n'importe quelle longueur\n"
      "  --explain              ne rien chercher ni écrire : montrer comment la ligne est\n"
      "                         lue, un terme par ligne avec son nombre d'articles et,\n"
      "                         pour un mot qu'aucun article ne contient, des mots\n"
      "                         proches du dictionnaire ; puis le nombre de réponses\n"
      "  --budget MS            avec --explain : le travail que l'explication peut\n"
      "                         prendre (par défaut celui de la fenêtre de recherche) ;\n"
      "                         au-delà, elle se dit incomplète\n"
      "  --help                 montrer ce texte\n"
      "  --                     fin des options (pour une ligne commençant par -)\n"
      "\n"
      "Code de sortie : 0 recherche faite ; 1 bibliothèque impossible à ouvrir ou à\n"
      "lire, ou réponses impossibles à écrire (la raison sur la sortie d'erreur, aucun\n"
      "fichier de réponses laissé) ; 2 arguments incorrects, dont une ligne de critères\n"
      "qui n'est pas du texte UTF-8 ou un fichier de critères illisible ; 3 ligne de\n"
      "critères vide ou aucune catégorie (rien d'écrit). Tout code autre que 0 est\n"
      "expliqué sur la sortie d'erreur.\n");
}

std::optional<QString> CriteriaText(const QString& argument, QString& error) {
  qsizetype character = 0;  // counted as the user sees them: a pair is one
  for (qsizetype i = 0; i < argument.size(); ++i) {
    ++character;
    const QChar unit = argument[i];
    if (!unit.isSurrogate()) continue;
    if (unit.isHighSurrogate() && i + 1 < argument.size() && argument[i + 1].isLowSurrogate()) {
      // Steps over the low half, which the next turn would otherwise take for a lone surrogate.
      ++i;
      continue;
    }
    // A byte kept from the system's bytes is U+DC80..U+DCFF.
    const char16_t code = unit.unicode();
    // U+DCE9 is reported as byte E9. The range starts at DC80 because a byte below 80 is ASCII and
    // never needs to be kept this way.
    const bool byte = code >= 0xDC80 && code <= 0xDCFF;
    const QString hex = QString::number(byte ? code - 0xDC00 : code, 16).toUpper();
    error = QStringLiteral(
                "la ligne de critères n'est pas du texte UTF-8 : %1, au caractère %2, "
                "n'en est pas")
                .arg(byte ? QStringLiteral("l'octet ") + hex : QStringLiteral("U+") + hex)
                .arg(character);
    return std::nullopt;
  }
  // Only one mark is dropped, and only at the start; a U+FEFF further on stays in the line. The
  // loop above has already counted the mark, so a bad byte right after it is reported at character
  // 2.
  if (argument.startsWith(QChar(0xFEFF))) return argument.mid(1);
  return argument;
}

std::optional<QString> CriteriaFileLine(const QByteArray& bytes, QString& error) {
  QByteArray line = bytes;
  // The LF goes before the CR, so that CR LF is dropped whole. Only one line end is removed:
  // "chien\n\n" still holds a line feed and is refused as several lines. An empty file gives an
  // empty line and no error here; Query refuses it later.
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  if (line.contains('\n')) {
    error = QStringLiteral("tient en plusieurs lignes ; la ligne de critères n'en a qu'une");
    return std::nullopt;
  }
  // Bytes that are not UTF-8 kept as a command line's are
  // (system_file_name.h), so that CriteriaText names them the same way.
  QString text;
  // Enough for any input: no sequence yields more UTF-16 units than it has bytes, four bytes
  // giving two units.
  text.reserve(line.size());
  for (qsizetype at = 0; at < line.size();) {
    const int length = Utf8SequenceLength(line, at);
    if (length == 0) {
      // The byte is at least 80 here, since lower ones have length 1, so the result lies in
      // DC80..DCFF, the range CriteriaText reports as a byte. Just one byte is consumed, and
      // decoding resumes at the next.
      text += QChar(char16_t(0xDC00 + uchar(line[at])));
      ++at;
    } else {
      // Decoded here: Qt's decoder would drop a byte-order mark that
      // begins the piece, wherever it stands in the line.
      char32_t code = uchar(line[at]) & (length == 1 ? 0x7F : 0xFF >> (length + 1));
      // For "é", C3 A9, the mask 1F leaves 03 of the first byte; shifted by six bits and joined
      // with 29 from the second, it gives E9.
      for (int k = 1; k < length; ++k) code = code << 6 | (uchar(line[at + k]) & 0x3F);
      text += QStringView(QChar::fromUcs4(code));
      at += length;
    }
  }
  return text;
}

std::optional<QueryOptions> ParseQueryOptions(const QStringList& arguments, QString& error) {
  QueryOptions options;
  QStringList positional;
  bool options_ended = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    // A lone "-" is a positional argument, not an option. Options may stand before, between or
    // after the positional arguments until "--".
    if (options_ended || !argument.startsWith(u'-') || argument == u"-") {
      positional << argument;
      continue;
    }
    // Moves `i` past the value, so the loop does not read it again as an argument. The value is
    // taken whatever it looks like, which lets "--criteria-file -" work and makes "--budget -5"
    // reach the range check below.
    const auto value = [&]() -> std::optional<QString> {
      if (i + 1 >= arguments.size()) {
        error = QStringLiteral("l'option %1 attend une valeur").arg(Shown(argument));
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
      // 0 is accepted and is not the same as no budget: Explain uses the window's bound only when
      // the option is absent.
      if (!ok || *options.budget_ms < 0) {
        error = QStringLiteral("le budget est un nombre de millisecondes : ") + Shown(*ms);
        return std::nullopt;
      }
    } else if (argument == u"--no-plurals") {
      options.plurals = false;
    } else if (argument == u"--categories") {
      const std::optional<QString> letters = value();
      if (!letters) return std::nullopt;
      if (!ValidCategories(*letters)) {
        error = QStringLiteral("les catégories sont des lettres de A à K : ") + Shown(*letters);
        return std::nullopt;
      }
      options.categories = *letters;
    } else if (argument == u"--limit") {
      const std::optional<QString> limit = value();
      if (!limit) return std::nullopt;
      const std::optional<int> index = AnswerLimitIndexOf(*limit);
      if (!index) {
        error = QStringLiteral(
                    "nombre de réponses inconnu : %1 (50, 100, 200, 500, illimité ou aucune)")
                    .arg(Shown(*limit));
        return std::nullopt;
      }
      options.answer_limit_index = *index;
    } else if (argument == u"--output") {
      const std::optional<QString> file = value();
      if (!file) return std::nullopt;
      options.output = *file;
    } else if (argument == u"--criteria-file") {
      const std::optional<QString> file = value();
      if (!file) return std::nullopt;
      options.criteria_file = *file;
    } else {
      error = QStringLiteral("option inconnue : ") + Shown(argument);
      return std::nullopt;
    }
  }
  // Before the checks that follow, so that --help needs no library. An unknown option or a missing
  // value has already failed in the loop, even beside --help.
  if (options.help) return options;
  // The options may come in any order, so pairs that exclude each other can only be judged after
  // the loop.
  if (options.explain && options.output) {
    error = QStringLiteral("--explain n'écrit aucun fichier : pas de --output");
    return std::nullopt;
  }
  if (options.budget_ms && !options.explain) {
    error = QStringLiteral("--budget ne vaut qu'avec --explain");
    return std::nullopt;
  }
  const qsizetype expected = options.criteria_file ? 1 : 2;
  if (positional.size() < expected) {
    error = options.criteria_file  ? QStringLiteral("il manque la BIBLIOTHÈQUE")
            : positional.isEmpty() ? QStringLiteral("il manque la BIBLIOTHÈQUE et les CRITÈRES")
                                   : QStringLiteral("il manque les CRITÈRES");
    return std::nullopt;
  }
  if (positional.size() > expected) {
    // The first argument too many. With --criteria-file it is the second positional one, often a
    // criteria line given as well, hence the added hint.
    error = QStringLiteral("argument en trop : ") + Shown(positional[expected]);
    if (options.criteria_file)
      error += QStringLiteral(" (les critères viennent de --criteria-file)");
    return std::nullopt;
  }
  options.library = positional[0];
  // With --criteria-file the criteria stay empty here; main fills them from the file before
  // calling Query.
  if (!options.criteria_file) options.criteria = positional[1];
  return options;
}

}  // namespace sorvane
