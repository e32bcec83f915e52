// The library builder: article RTF, the dictionary of displayed words, the
// article folder, the synthetic mode and the command.
#include "tools/library_builder/library_builder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <ostream>

#include "base/win1252.h"
#include "tests/support/test_files.h"
#include "text/rtf_reader.h"
#include "tools/library_builder/article_folder.h"
#include "tools/library_builder/article_rtf.h"
#include "tools/library_builder/synthetic_library.h"

// Checks the builder from its text helpers up to the finished command. Some tests hand paragraphs,
// articles or a folder to the builder's functions and compare the exact RTF, rows and counts; the
// command tests start the built program through RunBuilder, then reopen the libraries it wrote or
// check that it wrote none. Names makes packed article keys readable for both kinds. Tests that
// write files each use a temporary directory of their own, so no test depends on another's order.
// PrintTo makes googletest show a QString as quoted text, and stays outside the namespaces so that
// lookup by argument type finds it.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace sorvane {
namespace {

// "A1 C1000": the keys of article 1 of category A and article 1000 of C.
QString Names(const QString& list) {
  QStringList names;
  // A key takes four characters: an empty list gives an empty string, and a tail shorter than a
  // key is left out.
  for (qsizetype at = 0; at + 4 <= list.size(); at += 4) {
    // The number is three bytes, high byte first, each held as its Windows-1252 character: 1000 is
    // 0x0003E8, read back as 0 << 16 | 3 << 8 | 0xE8.
    const int n = Win1252Byte(list[at + 1]) << 16 | Win1252Byte(list[at + 2]) << 8 |
                  Win1252Byte(list[at + 3]);
    names << list[at] + QString::number(n);
  }
  return names.join(u' ');
}

TEST(ArticleRtfTest, EscapesAndShowsTheParagraphs) {
  const struct {
    QStringList paragraphs;
    QString body;  // after the header
  } cases[] = {
      {{"Été", "a{b}\\c"}, "\\'c9t\\'e9\\par a\\{b\\}\\\\c\\par}"},
      {{"œuvre – 5 €"}, "\\'9cuvre \\'96 5 \\'80\\par}"},
      {{QString::fromUtf16(u"\u4E2D\u0101")}, "\\u20013?\\u257?\\par}"},
      {{QString::fromUtf16(u"\uFF01")}, "\\u-255?\\par}"},
      {{}, "}"},
  };
  // The last space ends the control word \fs20 and is not displayed, so it adds nothing to the
  // first paragraph.
  const QString header =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 ";
  for (const auto& c : cases) {
    const QString rtf = ArticleRtf(c.paragraphs);
    EXPECT_EQ(rtf, header + c.body);
    // What a reader sees is the paragraphs, one a line.
    const QString shown = RtfDisplayedText(QStringView(rtf));
    // The \par after the last paragraph leaves an empty piece after the split; skipping it also
    // makes an article without paragraphs compare equal to an empty list.
    EXPECT_EQ(shown.split(u'\n', Qt::SkipEmptyParts), c.paragraphs) << shown.toStdString();
  }
}

TEST(TextParagraphsTest, BlankLinesSeparateParagraphs) {
  EXPECT_EQ(TextParagraphs("a\nb\n\n\nc\n"), QStringList({"a b", "c"}));
  // Either line ending is accepted, and spaces around a line go before its paragraph's lines are
  // joined by one space.
  EXPECT_EQ(TextParagraphs("\r\n  Titre  \r\n\r\nSuite\r\n  et fin"),
            QStringList({"Titre", "Suite et fin"}));
  EXPECT_EQ(TextParagraphs("\n \n"), QStringList());
}

TEST(BuildLibraryRowsTest, DictionaryOfDisplayedWords) {
  const std::vector<SourceArticle> articles = {
      {"CO", 1, ArticleRtf({"Le chien de l'enfant.", "Une porte-fenêtre, le chien !"})},
      {"JP", 1000, ArticleRtf({"Le contrat « été » du chien"})},
      {"CO", 2, "{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 L\\'c9T\\'c9\\par 50\\~%}"},
  };
  const LibraryRows rows = BuildLibraryRows(articles);
  ASSERT_EQ(rows.donnees->size(), 3u);
  EXPECT_EQ(rows.donnees->at(1).reference, "JP");
  EXPECT_EQ(rows.donnees->at(1).numart, "001000");
  EXPECT_EQ(rows.donnees->at(1).contenu, articles[1].contenu);

  QStringList dico;
  for (const WordRow& row : *rows.dico) dico << row.mot + ":" + Names(row.liste.value_or(""));
  // Apostrophes and hyphens part words, and a word met twice in an article lists it once, as CHIEN
  // does for A1. Words are taken from the displayed text: L\'c9T\'c9 gives LÉTÉ. The order is by
  // character code, which puts ÉTÉ after UNE.
  EXPECT_EQ(dico, QStringList({"50:A2", "CHIEN:A1 C1000", "CONTRAT:C1000", "DE:A1", "DU:C1000",
                               "ENFANT:A1", "FENÊTRE:A1", "L:A1", "LE:A1 C1000", "LÉTÉ:A2",
                               "PORTE:A1", "UNE:A1", "ÉTÉ:C1000"}));
  ASSERT_EQ(rows.parametres->size(), 1u);
  // Six digits for each of eleven categories: CO has 2 articles, the next category 0, JP 1, and
  // the other eight give 48 zeros. These are counts, not highest numbers, since JP's one article
  // is number 1000.
  EXPECT_EQ(rows.parametres->at(0), "000002000000000001" + QString(48, u'0'));
}

TEST(ReadArticleFolderTest, ArticlesByCategoryThenNumber) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("VP000007.txt"), "Vie pratique.\n\nÉté.\n");
  WriteFile(dir.filePath("CO000002.txt"), "Deux");
  WriteFile(dir.filePath("CO000001.rtf"), "{\\rtf1 Un \\'e9t\\'e9}");
  WriteFile(dir.filePath("LISEZMOI.md"), "ignored");
  WriteFile(dir.filePath("CO1.txt"), "ignored");
  // The files were written in another order, so the sorting comes from the reader. Names of
  // another shape are passed over.
  auto articles = ReadArticleFolder(dir.path());
  ASSERT_TRUE(articles.ok());
  ASSERT_EQ(articles.value().size(), 3u);
  EXPECT_EQ(articles.value()[0].contenu, "{\\rtf1 Un \\'e9t\\'e9}");  // RTF as it stands
  EXPECT_EQ(articles.value()[1].number, 2);
  EXPECT_EQ(articles.value()[2].code, "VP");
  EXPECT_EQ(articles.value()[2].contenu, ArticleRtf({"Vie pratique.", "Été."}));

  WriteFile(dir.filePath("XY000001.txt"), "unknown category");
  // A well-formed name with an unknown category fails the whole read, unlike the ignored names
  // above.
  EXPECT_FALSE(ReadArticleFolder(dir.path()).ok());
  EXPECT_FALSE(ReadArticleFolder(dir.filePath("absent")).ok());
}

TEST(SyntheticLibraryTest, RepeatableFrenchLikeArticlesInElevenCategories) {
  const QStringList vocabulary = FrenchVocabulary();
  ASSERT_GT(vocabulary.size(), 1000);
  const auto a = SyntheticArticles(220, 5, vocabulary);
  const auto b = SyntheticArticles(220, 5, vocabulary);
  const auto c = SyntheticArticles(220, 6, vocabulary);
  ASSERT_EQ(a.size(), 220u);
  EXPECT_EQ(a.back().contenu, b.back().contenu);
  EXPECT_NE(a.back().contenu, c.back().contenu);
  EXPECT_EQ(ArticleCounts(a), QString("000020").repeated(11));
  // Articles go round the categories in turn, so index 11 starts the second round: the first
  // category again, number 2.
  EXPECT_EQ(a[11].code, "CO");
  EXPECT_EQ(a[11].number, 2);
  bool escapes = false;
  for (const auto& article : a) escapes = escapes || article.contenu.contains("\\'e9");
  EXPECT_TRUE(escapes);

  // With no word list to read, the vocabulary is generated, and it must reach the size asked for
  // without duplicates.
  const QStringList generated = FrenchVocabulary("/nonexistent/list", 5000);
  EXPECT_EQ(generated.size(), 5000);
  EXPECT_EQ(QSet<QString>(generated.begin(), generated.end()).size(), 5000);
}

// The status is the exit code, or -1 after a crash, which no test expects.
struct Outcome {
  int status;
  QByteArray err;
  QByteArray out;
};

Outcome RunBuilder(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral(SORVANE_BIN_DIR "/sorvane-build-library"), arguments);
  process.waitForFinished(120000);
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardError(), process.readAllStandardOutput()};
}

TEST(BuildLibraryCommandTest, WritesLibrariesThatOpen) {
  QTemporaryDir dir;
  const QString articles = dir.filePath("articles");
  ASSERT_TRUE(QDir().mkpath(articles));
  WriteFile(articles + "/CL000128.txt", "Clause abusive du contrat.");
  const QString output = dir.filePath("talvena.dat");
  EXPECT_EQ(RunBuilder({"--output", output, "--articles", articles}).status, 0);
  auto library = OpenArticleDatabase(output, {dir.filePath("cache")});
  ASSERT_TRUE(library.ok()) << library.status().message().toStdString();
  Table& dico = library.value()->dico();
  dico.Seek(SeekComparison::kEqual, "ABUSIVE");
  ASSERT_FALSE(dico.NoMatch());
  // 128 is the byte 0x80, which is € in Windows-1252, so this also checks that a key byte above
  // ASCII survives writing and reading.
  EXPECT_EQ(Names(dico.List(u"liste")), "D128");

  const QString synthetic = dir.filePath("synthetic.dat");
  const Outcome built = RunBuilder({"--output", synthetic, "--synthetic", "30", "--seed", "9"});
  EXPECT_EQ(built.status, 0);
  EXPECT_EQ(built.err, "");  // no terminal: no progress
  auto other = OpenArticleDatabase(synthetic, {dir.filePath("cache")});
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value()->donnees().RecordCount(), 30);
}

TEST(BuildLibraryCommandTest, RefusesBadArguments) {
  QTemporaryDir dir;
  const QString out = dir.filePath("x.dat");
  // In turn: no arguments, no source, no output, two sources, a count that is no number, a
  // negative count, an option without its value, and an unknown option.
  const QStringList bad[] = {
      {},
      {"--output", out},
      {"--articles", dir.path()},
      {"--output", out, "--articles", dir.path(), "--synthetic", "3"},
      {"--output", out, "--synthetic", "many"},
      {"--output", out, "--synthetic", "-1"},
      {"--output", out, "--synthetic", "3", "--seed"},
      {"--output", out, "--synthetic", "3", "--colour", "blue"},
  };
  for (const QStringList& arguments : bad) {
    const Outcome outcome = RunBuilder(arguments);
    EXPECT_EQ(outcome.status, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(outcome.err.startsWith("usage:"));
  }
  // Sound arguments with a folder that cannot be read give 1, which keeps a failed build apart
  // from the 2 of a usage error.
  EXPECT_EQ(RunBuilder({"--output", out, "--articles", dir.filePath("absent")}).status, 1);
  EXPECT_FALSE(QFile::exists(out));
}

// --help anywhere an option may stand: the usage on standard output, and
// nothing built.
TEST(BuildLibraryCommandTest, HelpShowsTheUsageAndBuildsNothing) {
  QTemporaryDir dir;
  const QString out = dir.filePath("x.dat");
  // The second list would be a complete build without its last word, so --help must be noticed
  // before any building starts.
  for (const QStringList& arguments :
       {QStringList{"--help"}, QStringList{"--output", out, "--synthetic", "3", "--help"}}) {
    const Outcome outcome = RunBuilder(arguments);
    EXPECT_EQ(outcome.status, 0) << arguments.join(' ').toStdString();
    EXPECT_TRUE(outcome.out.startsWith("usage: sorvane-build-library --output FILE"));
    EXPECT_TRUE(outcome.out.contains("--synthetic N"));
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_FALSE(QFile::exists(out));
}

}  // namespace
}  // namespace sorvane
