/*
 * Checks how text is cut into positioned tokens and how a phrase becomes runs to look up among
 * such positions. Both results are flattened into short strings, so each table row is a single
 * comparison. Texts and phrases are case-folded first, which is why the expected strings are in
 * lower case.
 */
#include "text/phrase_runs.h"

#include <gtest/gtest.h>

#include <QString>

#include "base/win1252.h"
#include "text/phrase_match.h"
#include "text/text_tokens.h"

namespace sorvane {
namespace {

// A token as "word@position", a run as "word" marked [ at a required token
// beginning and ] at a required end, then @offset.
std::string Tokens(const QString& text) {
  std::string out;
  const auto take = [&out](std::string_view word, std::uint32_t position) {
    out += (out.empty() ? "" : " ") + std::string(word) + "@" + std::to_string(position);
  };
  const QString folded = FoldCase(text);
  ForEachToken(QStringView(folded), take);
  // The narrow form, where there is one, gives the same tokens.
  QByteArray narrow(folded.size(), Qt::Uninitialized);
  if (EncodeWin1252Exactly(folded, narrow.data())) {
    std::string again;
    // Swapping empties `out`, which `take` holds by reference, so the second pass starts a fresh
    // list without a leading space. Texts that Windows-1252 cannot hold exactly, such as the Greek
    // row, skip this pass.
    std::swap(out, again);
    ForEachToken(QByteArrayView(narrow), take);
    EXPECT_EQ(out, again) << text.toStdString();
  }
  return out;
}

std::string Runs(const QString& phrase) {
  const PhraseRuns runs = RunsOfPhrase(FoldCase(phrase));
  std::string out = runs.exact ? "exact:" : "verified:";
  for (const PhraseRun& run : runs.runs) {
    out += std::string(" ") + (run.begins_token ? "[" : "") + run.utf8 +
           (run.ends_token ? "]" : "") + "@" + std::to_string(run.offset);
  }
  return out;
}

// In "La clause,  abusive" one space takes clause to 1, while the comma and two spaces together
// add only 2, giving abusive@3. A lone newline or apostrophe also adds 2.
TEST(TextTokens, RunsOfLettersOrDigitsOneApartAfterOneSpaceElseTwo) {
  const struct {
    QString text;
    std::string tokens;
  } kCases[] = {
      {u"La clause,  abusive"_qs, "la@0 clause@1 abusive@3"},
      {u"  art. L132-1\n2e"_qs, "art@0 l132@2 1@4 2e@6"},
      {u"l’État d'Œuvre"_qs, "l@0 état@2 d@3 œuvre@5"},
      {u"σοφία\u00A0дом"_qs, "σοφία@0 дом@2"},
      {u"x\U0001D400y e\u0301"_qs, "x@0 y@2 e@3"},
      {u" ,.; "_qs, ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(Tokens(c.text), c.tokens) << c.text.toStdString();
}

// The outer edges of a phrase stay open: "de rétr" needs a token ending in "de", then one
// beginning with "rétr". A phrase is verified when positions cannot settle it: in "l'état" the gap
// of 2 would fit two spaces as well.
TEST(PhraseRuns, RunsTheirEndsAndWhichPhrasesThePositionsAnswer) {
  const struct {
    QString phrase;
    std::string runs;
  } kCases[] = {
      {u"de rétr"_qs, "exact: de]@0 [rétr@1"},
      {u"Clause"_qs, "exact: clause@0"},
      {u"a"_qs, "exact: a@0"},
      {u"use abusive de la"_qs, "exact: use]@0 [abusive]@1 [de]@2 [la@3"},
      {u"l'état"_qs, "verified: l]@0 [état@2"},
      {u"de  la"_qs, "verified: de]@0 [la@2"},
      {u"abus."_qs, "verified: abus]@0"},
      {u" de"_qs, "verified: [de@0"},
      {u"-"_qs, "verified:"},
      {u"é e\u0301"_qs, "verified: é]@0 [e]@1"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Runs(c.phrase), c.runs) << c.phrase.toStdString();
}

}  // namespace
}  // namespace sorvane
