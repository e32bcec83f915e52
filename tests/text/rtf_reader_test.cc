#include "text/rtf_reader.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <random>

#include "base/win1252.h"

namespace sorvane {
namespace {

struct Case {
  const char* source;     // bytes of the source
  const char* displayed;  // UTF-8
};

// The source is read both as bytes and as the Windows-1252 characters that
// stand for them (the form contenu comes in); both must give the same text.
// The bytes of the text, read without its characters, are the same text
// where it has Windows-1252 bytes, and nothing where it has not.
void ExpectDisplayedAs(const QByteArray& source, const QString& expected) {
  EXPECT_EQ(RtfDisplayedText(QByteArrayView(source)), expected) << source.constData();
  EXPECT_EQ(RtfDisplayedText(QStringView(DecodeWin1252(source))), expected) << source.constData();
  QByteArray bytes(expected.size(), Qt::Uninitialized);
  const bool narrow = EncodeWin1252Exactly(expected, bytes.data());
  const std::optional<QByteArray> displayed = RtfDisplayedWin1252(source);
  if (narrow && source.startsWith("{\\rtf")) {
    EXPECT_EQ(displayed, bytes) << source.constData();
  } else {
    EXPECT_EQ(displayed, std::nullopt) << source.constData();
  }
}

void ExpectDisplayed(const Case* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    ExpectDisplayedAs(QByteArray(cases[i].source), QString::fromUtf8(cases[i].displayed));
  }
}

TEST(RtfReader, FormattingAndGroupsThatAreNotDisplayed) {
  const Case cases[] = {
      {"{\\rtf1 Bonjour}", "Bonjour"},
      {"{\\rtf1\\b Gras\\b0  normal\\i1 ital\\i0}", "Gras normalital"},
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Clause abusive;}}"
       "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
       "{\\info{\\title Titre}{\\author Auteur}}\\f0\\fs20 Texte}",
       "Texte"},
      {"{\\rtf1 a{\\*\\generator \\'e9diteur 1.0;}{\\*\\inconnu x{y}z}b}", "ab"},
      {"{\\rtf1 \\inconnu a\\autre12 b\\neg-3 c}", "abc"},
      {"{\\rtf1 a{\\pict\\pngblip\\picw10 89504e47{\\*\\blipuid 0a}}b}", "ab"},
      {"{\\rtf1 a{\\pict\\bin4 }{\\}}b}", "ab"},  // the four data bytes are }{\}
      {"{\\rtf1 voir {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt le site}} ici}",
       "voir le site ici"},
      {"{\\rtf1 p.{\\field{\\fldinst PAGE}{\\fldrslt 3}}}", "p.3"},
      {"{\\rtf1 a{\\v cach\\'e9}b\\v c\\v0 d\\v1 e\\plain f}", "abdf"},
      {"{\\rtf1{\\listtext\\'b7\\tab}Point{\\pntext 1.}{\\*\\pn\\pnlvlblt{\\pntxtb x}}}", "Point"},
      {"{\\rtf1{\\header En-t\\'eate}{\\footer Pied}{\\footnote Note}Corps}", "Corps"},
      {"{\\rtf1{\\upr{caf\\'e9 }{\\*\\ud{caf\\u233?}}}}", "café"},
      {"{\\rtf1 a\r\nb\\\nc}", "ab\nc"},  // raw line ends show nothing; \<newline> is \par
      {"{\\rtf1 a\tb}", "a\tb"},
  };
  ExpectDisplayed(cases, std::size(cases));
}

// The star only tells a reader that does not know a destination to skip it.
// Every destination the reader knows reads the same with and without it;
// every other starred group is skipped.
TEST(RtfReader, DestinationsReadTheSameWithOrWithoutTheStar) {
  const QString not_displayed =
      "fonttbl colortbl stylesheet info title author operator keywords comment doccomm subject "
      "category company manager creatim revtim printim buptim hlinkbase template userprops "
      "docvar generator pict shppict nonshppict object objdata shp shpinst shprslt do header "
      "headerl headerr headerf footer footerl footerr footerf footnote ftnsep ftnsepc ftncn "
      "aftnsep aftnsepc aftncn annotation atnid atnauthor atnref atrfstart atrfend fldinst "
      "bkmkstart bkmkend xe tc txe rxe pn pntext pntxta pntxtb listtext listtable "
      "listoverridetable filetbl revtbl rsidtbl xmlnstbl themedata colorschememapping "
      "latentstyles datastore datafield private protusertbl pgdsctbl fchars lchars "
      "wgrffmtfilter mmathPr password passwordhash nonesttables";
  // Destinations written only with the star, which the reader leaves to it.
  const QString ignorable =
      "htmltag mhtmltag oldcprops oldpprops oldtprops oldsprops xmlopen xmlclose factoidname "
      "pxe background defchp defpap gridtbl hsv ebcstart ebcend windowcaption "
      "writereservation mailmerge pnseclvl blipuid formfield fldtype nextfile protstart "
      "protend inconnu";
  for (const QString& name : not_displayed.split(u' ')) {
    for (const char* star : {"", "\\*"}) {
      const QByteArray source =
          "{\\rtf1 a{" + QByteArray(star) + "\\" + name.toLatin1() + " x{y}z}b}";
      EXPECT_EQ(RtfDisplayedText(QByteArrayView(source)), QString("ab")) << source.constData();
    }
  }
  for (const QString& name : ignorable.split(u' ')) {
    const QByteArray source = "{\\rtf1 a{\\*\\" + name.toLatin1() + " x{y}z}b}";
    EXPECT_EQ(RtfDisplayedText(QByteArrayView(source)), QString("ab")) << source.constData();
  }

  const Case cases[] = {
      {"{\\rtf1 a{\\*\\fldrslt vu}b}", "avub"},
      {"{\\rtf1 p.{\\field{\\*\\fldinst PAGE}{\\*\\fldrslt 3}}}", "p.3"},
      {"{\\rtf1 {\\*\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt lien}}.}", "lien."},
      // The font table with the star still gives the fonts their code pages.
      {"{\\rtf1{\\*\\fonttbl{\\f0\\fcharset204 Cyr;}}\\f0\\'e4}", "д"},
      {"{\\rtf1{\\*\\upr{caf\\'e9 }{\\*\\ud{caf\\u233?}}}}", "café"},
      // A nested table: its cells are in the main flow, its row ends in its
      // properties, and the text for readers without nested tables is not
      // shown.
      {"{\\rtf1 a\\cell{\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
       "{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}{\\nonesttables x y\\par}}b\\cell\\row}",
       "a\tx\ty\t\nb\t\n"},
      // The star before a word that is no destination, or before no word.
      {"{\\rtf1 a{\\*\\b gras}{\\*\\par x}{\\*\\'e9x}b}", "ab"},
      // Not at the start of a group, the star is ignored.
      {"{\\rtf1 a{\\b\\*\\fldrslt x}b\\*c}", "axbc"},
      // An unknown destination without the star is read as text.
      {"{\\rtf1 a{\\inconnu x}b}", "axb"},
  };
  ExpectDisplayed(cases, std::size(cases));
}

TEST(RtfReader, EscapesAndSpecialCharacters) {
  const Case cases[] = {
      {"{\\rtf1 L\\'e9gal \\'80 \\'9c \\'81}", "Légal € œ \xC2\x81"},
      {"{\\rtf1 caf\xe9 \x80}", "café €"},
      {"{\\rtf1 \\\\ \\{ \\}}", "\\ { }"},
      {"{\\rtf1 a\\par b\\line c\\sect d\\page e\\row f\\tab g\\cell h}", "a\nb\nc\nd\ne\nf\tg\th"},
      {"{\\rtf1 a\\~b\\_c\\-d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
       "a\xC2\xA0"
       "b\xE2\x80\x91"
       "cd—–•‘’“”"},
      {"{\\rtf1 \\u233?t\\u233?}", "été"},
      {"{\\rtf1 \\u233\\'e9x}", "éx"},
      {"{\\rtf1\\uc2 \\u8364\\'80\\'80x}", "€x"},
      {"{\\rtf1\\uc0\\u8364 x}", "€x"},
      {"{\\rtf1 \\u-10179?\\u-8704?}", "😀"},
      {"{\\rtf1 \\u-4064?}", "\xEF\x80\xA0"},        // U+F020
      {"{\\rtf1 {\\uc2 \\u233??}\\u233?x}", "ééx"},  // \uc belongs to its group
      {"{\\rtf1\\uc3 \\u233{a}b}", "éab"},           // a group ends the fallback
      {"{\\rtf1 \\u233\\par x}", "éx"},              // a control word counts as one
      {"{\\rtf1 a\\'e}", "a"},
      {"{\\rtf1 a\\'zz}", "azz"},
  };
  ExpectDisplayed(cases, std::size(cases));
}

TEST(RtfReader, CodePagesOfTheDocumentAndOfItsFonts) {
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1251 \\'e4\\'e0 \xe4}", "да д"},
      {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'82\\'a2}", "あい"},
      {"{\\rtf1\\ansi\\ansicpg932 \\'83A \\'83\\'41}", "ア ア"},  // a raw second byte
      {"{\\rtf1\\ansi\\ansicpg99999 \\'e9}", "é"},                // unknown: Windows-1252
      {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}{\\f1\\fcharset161 Grec;}}"
       "\\f1\\'e1{\\f0\\'e1}\\'e1\\plain\\'e1}",
       "αáαá"},
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset204 Cyr;}}\\'e4}", "д"},
      {"{\\rtf1\\mac \\'8e}", "é"},
      {"{\\rtf1\\ansi\\ansicpg65001 \\'c3\\'a9t\\'c3}", "ét\xEF\xBF\xBD"},  // cut short
  };
  ExpectDisplayed(cases, std::size(cases));
}

// A letter of each code page as the last character of a run: before the
// document's end, before a control word, before a font of another code page.
// 1255 and 1258 hold a letter back in case a combining mark follows (in
// 1258, â and a tone mark make one letter), so theirs are the ones at risk.
TEST(RtfReader, TheLastLetterOfARunShowsInEveryCodePage) {
  const struct {
    int code_page;
    const char* letter;     // source bytes
    const char* displayed;  // UTF-8
  } letters[] = {
      {437, "\\'82", "é"},       {874, "\\'a1", "ก"},        {932, "\\'82\\'a0", "あ"},
      {936, "\\'c4\\'e3", "你"}, {949, "\\'b0\\'a1", "가"},  {950, "\\'a7\\'41", "你"},
      {1250, "\\'e8", "č"},      {1251, "\\'e4", "д"},       {1252, "\\'e9", "é"},
      {1253, "\\'e1", "α"},      {1254, "\\'f0", "ğ"},       {1255, "\\'e0", "א"},
      {1256, "\\'c7", "ا"},      {1257, "\\'e0", "ą"},       {1258, "\\'e0", "à"},
      {1258, "\\'e2\\'ec", "ấ"}, {1361, "\\'88\\'61", "가"}, {10000, "\\'8e", "é"},
      {20127, "z", "z"},         {20866, "\\'c1", "а"},      {21866, "\\'a4", "є"},
      {28595, "\\'d0", "а"},     {65001, "\\'c3\\'a9", "é"},
  };
  for (const auto& [code_page, letter, displayed] : letters) {
    const QByteArray cp = QByteArray::number(code_page);
    const QString shown = QString::fromUtf8(displayed);
    const std::pair<QByteArray, QString> sources[] = {
        {"{\\rtf1\\ansi\\ansicpg" + cp + " " + letter + "}", shown},
        {"{\\rtf1\\ansi\\ansicpg" + cp + " " + letter + "\\par x}", shown + QStringLiteral("\nx")},
        {"{\\rtf1\\ansi\\ansicpg" + cp + "{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 C;}}\\f0 " +
             letter + "\\f1\\'e4}",
         shown + QStringLiteral("д")},
    };
    for (const auto& [source, expected] : sources) ExpectDisplayedAs(source, expected);
  }
}

// A letter held back comes out before the mark for a byte that does not
// decode, not lost with the converter's state.
TEST(RtfReader, AHeldLetterComesOutBeforeAByteThatDoesNotDecode) {
  const Case cases[] = {
      {"{\\rtf1\\ansi\\ansicpg1255 \\'e0\\'ca\\'e1}", "א\xEF\xBF\xBDב"},
      {"{\\rtf1\\ansi\\ansicpg1258 \\'e0\\'81\\'e2}", "à\xEF\xBF\xBDâ"},
  };
  ExpectDisplayed(cases, std::size(cases));
}

// Long runs of text are scanned in blocks: whatever ends a run must be seen
// at every offset of a block.
TEST(RtfReader, RunsOfTextEndWhereverTheyEnd) {
  const std::pair<const char*, const char*> enders[] = {
      {"\\'e9", "é"}, {"\xe9", "é"}, {"{x}", "x"},  {"\\tab ", "\t"},
      {"\x01", ""},   {"\n", ""},    {"\x9c", "œ"}, {"\\{", "{"}};
  for (const auto& [ender, shown] : enders) {
    for (int k = 0; k <= 40; ++k) {
      const QByteArray before(k, 'a'), after(40 - k, 'b');
      const QByteArray source = "{\\rtf1 " + before + ender + after + "}";
      const QString expected =
          QString::fromLatin1(before) + QString::fromUtf8(shown) + QString::fromLatin1(after);
      ExpectDisplayedAs(source, expected);
    }
  }
}

TEST(RtfReader, TextThatIsNotRtfIsPlainText) {
  EXPECT_EQ(RtfDisplayedText(QStringView(u"Texte simple\r\nligne 2\rfin\nici")),
            u"Texte simple\nligne 2\nfin\nici");
  EXPECT_EQ(RtfDisplayedText(QStringView(u" {\\rtf1 \\b x}")), u" {\\rtf1 \\b x}");
  EXPECT_EQ(RtfDisplayedText(QByteArrayView("caf\xe9")), u"café");
  EXPECT_EQ(RtfDisplayedText(QStringView(u"")), u"");
  // Characters beyond Windows-1252 stay what they are, in RTF text too.
  EXPECT_EQ(RtfDisplayedText(QStringView(u"中文")), u"中文");
  EXPECT_EQ(RtfDisplayedText(QStringView(u"{\\rtf1 中\\'e9}")), u"中é");
}

TEST(RtfReader, DamagedSourcesGiveWhatCanBeRead) {
  const Case cases[] = {
      {"{\\rtf1 a}b}", "a"},      // after the document's end
      {"{\\rtf1 a{\\b b", "ab"},  // no end
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 a\\'", "a"},
      {"{\\rtf", ""},
      {"{\\rtf1 a{\\*\\x b", "a"},
      {"{\\rtf1 a\\bin99999999999 xyz}", "a"},
      {"{\\rtf1 a\\bin-5 b}", "ab"},
      {"{\\rtf1\\uc99999999999 \\u233 abc{d}}", "éd"},
      {"{\\rtf1\\uc-4 \\u233 x}", "éx"},
      {"{\\rtf1 \\u99999999999?x}", "\xEF\xBF\xBDx"},
      {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnop x}", "x"},
  };
  ExpectDisplayed(cases, std::size(cases));
}

TEST(RtfReader, DeepNestingNeedsNoStack) {
  constexpr int kDepth = 100000;
  const QByteArray open(kDepth, '{');
  const QByteArray close(kDepth, '}');
  EXPECT_EQ(RtfDisplayedText(QByteArrayView("{\\rtf1 " + open + "x" + close + "y}")), u"xy");
  EXPECT_EQ(RtfDisplayedText(QByteArrayView("{\\rtf1 " + open + "x")), u"x");
  EXPECT_EQ(RtfDisplayedText(QByteArrayView("{\\rtf1 {\\*\\x " + open + "x" + close + "}y}")),
            u"y");
  EXPECT_EQ(RtfDisplayedText(QByteArrayView("{\\rtf1 " + close + "x")), u"");
}

// The bytes of what `source` displays, as RtfDisplayedWin1252 must give
// them: nothing when a character has none, or when it is not RTF.
std::optional<QByteArray> DisplayedBytes(const QByteArray& source) {
  const QString displayed = RtfDisplayedText(QByteArrayView(source));
  QByteArray bytes(displayed.size(), Qt::Uninitialized);
  if (!source.startsWith("{\\rtf") || !EncodeWin1252Exactly(displayed, bytes.data())) {
    return std::nullopt;
  }
  return bytes;
}

// Every prefix of a rich source, and seeded random corruptions of it, read
// without failing and give no more characters than the source has bytes;
// their bytes are read as their characters are.
TEST(RtfReader, CutAndCorruptedSourcesNeverFail) {
  const QByteArray source(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 C;}}"
      "{\\colortbl;\\red1\\green2\\blue3;}{\\*\\generator x;}\\uc1 \\pard L\\'e9gal\\par "
      "{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt lien}}\\u8364?\\u-10179\\'3f\\u-8704?"
      "{\\pict\\bin3 {}}{\\v cach\\'e9}\\f1\\'e4\\f0 \\tab fin\\cell\\row\\~\\_\\-}");
  for (qsizetype n = 0; n <= source.size(); ++n) {
    const QByteArray prefix = source.left(n);
    EXPECT_LE(RtfDisplayedText(QByteArrayView(prefix)).size(), n) << n;
    EXPECT_EQ(RtfDisplayedWin1252(prefix), DisplayedBytes(prefix)) << n;
  }
  std::mt19937 random(20261222);
  const char kNasty[] = "{}\\'*0123456789-u ";
  for (int round = 0; round < 2000; ++round) {
    QByteArray damaged = source;
    for (int k = 0; k < 4; ++k) {
      const int at = int(random() % damaged.size());
      damaged[at] = (random() % 2) ? kNasty[random() % (sizeof(kNasty) - 1)] : char(random());
    }
    EXPECT_LE(RtfDisplayedText(QByteArrayView(damaged)).size(), damaged.size()) << round;
    EXPECT_LE(RtfDisplayedText(QStringView(DecodeWin1252(damaged))).size(), damaged.size());
    EXPECT_EQ(RtfDisplayedWin1252(damaged), DisplayedBytes(damaged)) << round;
  }
}

}  // namespace
}  // namespace sorvane
