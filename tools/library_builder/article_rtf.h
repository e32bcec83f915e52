// The RTF the builder stores as an article's contenu: Windows-1252, one
// \par after each paragraph, bytes from 0x80 as \'hh, '\', '{' and '}'
// escaped, characters outside Windows-1252 as \uN?.
//   ArticleRtf({"Été", "a{b}"}) ==
//     "{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}}\f0\fs20 "
//     "\'c9t\'e9\par a\{b\}\par}"
#pragma once

#include <QString>
#include <QStringList>

namespace sorvane {

QString ArticleRtf(const QStringList& paragraphs);

}  // namespace sorvane
