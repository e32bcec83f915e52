#include "explain/criteria_edit.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(ReplaceWord, PutsTheWordInPlaceOfTheFirstWholeOccurrence) {
  const struct {
    const char16_t* line;
    const char16_t* word;
    const char16_t* replacement;
    const char16_t* expected;
  } cases[] = {
      {u"garantie retracation", u"retracation", u"rétractation", u"garantie rétractation"},
      {u"retracation", u"retracation", u"rétractation", u"rétractation"},
      {u"-chat chat", u"chat", u"chats", u"-chats chat"},  // after a separator
      {u"chateau chat", u"chat", u"chats", u"chateau chats"},  // not inside a longer word
      {u"\"vice cahce\" garantie", u"cahce", u"caché", u"\"vice caché\" garantie"},
      {u"l'artcle", u"artcle", u"article", u"l'article"},
      {u"chat*", u"chat", u"chats", u"chat*"},  // '*' is no separator
      {u"garantie", u"vice", u"vices", u"garantie"},
      {u"garantie", u"", u"x", u"garantie"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplaceWord(QString::fromUtf16(c.line), QString::fromUtf16(c.word),
                          QString::fromUtf16(c.replacement)),
              QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.line).toStdString();
  }
}

}  // namespace
}  // namespace sorvane
