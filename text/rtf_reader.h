// The displayed text of an article: what a reader sees of its RTF source
// (contenu), for the phrase check. Formatting, control words and the groups
// that are not displayed (font and colour tables, style sheet, document
// information, pictures, field instructions, the text for readers without
// nested tables, "\*" destinations the reader does not know) give nothing;
// escapes give the characters they stand for. A destination the reader
// knows reads the same with or without "\*":
//   "{\rtf1 {\*\fldrslt vu}{\*\fldinst PAGE}}" == "vu"
//   "{\rtf1 Clause \b abusive\b0\par {\fonttbl{\f0 Arial;}}L\'e9gal}"
//       == "Clause abusive\nLégal"
//
// Line breaks: \par \line \sect \page \row \nestrow give '\n'. Tabs: \tab
// \cell \nestcell give '\t'. \~ gives U+00A0, \_ U+2011 and \- nothing.
// Hidden text (\v) and the \ucN fallback after \uN give nothing; of a
// field only its result shows.
// \'hh and text bytes are read in the code page of the current font
// (\fcharset) or else of the document (\ansicpg, Windows-1252 by default).
// Everything after the brace that closes the document is ignored.
//
// A source that does not start with "{\rtf" is plain text: it is returned
// as it stands, with "\r\n" and "\r" turned into '\n'.
//
// Damaged sources give what can be read of them: unbalanced braces, a
// missing end, any depth of nesting (no recursion), \bin or \uc counts
// beyond the end. The time taken is linear in the size of the source.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace sorvane {

// Raised with every change of what the reader gives for some source: the
// working store keeps each article's displayed text, read by this reader,
// and rebuilds itself when the number changes.
inline constexpr int kDisplayedTextVersion = 1;

// `rtf` holds the bytes of the source.
QString RtfDisplayedText(QByteArrayView rtf);

// RtfDisplayedText(rtf) as Windows-1252 bytes, read without its characters
// (half their memory): nothing when a displayed character has no byte, or
// when `rtf` is not RTF.
std::optional<QByteArray> RtfDisplayedWin1252(QByteArrayView rtf);

// The characters of `contenu` stand for the Windows-1252 bytes of the
// source. A character Windows-1252 cannot hold is taken as a displayed
// character of its own where it appears in text.
QString RtfDisplayedText(QStringView contenu);

}  // namespace sorvane
