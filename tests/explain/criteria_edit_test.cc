#include "explain/criteria_edit.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

// The copy of a word that the explanation's word belongs to, and the line
// once a suggestion is put there.
TEST(MustWordPosition, FindsTheCopyTheParserKeeps) {
  const struct {
    const char16_t* line;
    const char16_t* word;
    qsizetype expected;
  } cases[] = {
      {u"garantie retracation", u"retracation", 9},
      {u"-retracation retracation", u"retracation", 13},  // not the exclusion
      {u"retracation -retracation", u"retracation", 0},
      {u"\"vice cahce\" cahce", u"cahce", 13},  // the term, not the phrase
      {u"\"vice cahce\" garantie", u"cahce", 6},
      {u"-\"vice cahce\" cahce", u"cahce", 14},
      {u"-\"vice cahce\"", u"cahce", -1},      // only in an exclusion
      {u"cahce \"vice cahce\"", u"cahce", 0},  // terms come after phrases
      {u"artcle l'artcle", u"artcle", 9},      // the last copy
      {u"+vise*", u"vise*", 1},
      {u"--\"b\" \"cahce\"", u"cahce", -1},    // the second '-' is the second phrase's
      {u"ca\"x y\" hce", u"cahce", -1},        // glued across a phrase: no one place
      {u"cahce ca\"x y\" hce", u"cahce", -1},  // and not the earlier copy either
      {u"chateau chat", u"chat", 8},           // not inside a longer word
      {u"chat*", u"chat", -1},                 // '*' is no separator
      {u"  chein  ", u"chein", 2},             // spaces around
      {u"garantie", u"", -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MustWordPosition(QString::fromUtf16(c.line), QString::fromUtf16(c.word)), c.expected)
        << QString::fromUtf16(c.line).toStdString();
  }
}

TEST(UnquotedTerms, AreWhatThePhrasesLeave) {
  const struct {
    const char16_t* line;
    QStringList expected;
  } cases[] = {
      {u"-chat \"a b\" + *", {"-chat", "+", "*"}},
      {u"--\"b\" \"c\"", {}},  // each phrase takes a '-'
      {u"a\"b c\" d", {"ad"}},
      {u"\"a b", {}},  // an unclosed phrase runs to the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UnquotedTerms(QString::fromUtf16(c.line)), c.expected)
        << QString::fromUtf16(c.line).toStdString();
  }
}

TEST(ReplaceTyped, KeepsWhatIsAroundTheWord) {
  EXPECT_EQ(ReplaceTyped("-retracation retracation", 13, 11, "rétractation"),
            "-retracation rétractation");
  EXPECT_EQ(ReplaceTyped("+vise*", 1, 4, "vice"), "+vice*");
  EXPECT_EQ(ReplaceTyped("vise", 2, 4, "vice"), "vise");  // past the end: unchanged
  EXPECT_EQ(ReplaceTyped("vise", -1, 4, "vice"), "vise");
}

}  // namespace
}  // namespace sorvane
