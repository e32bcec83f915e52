/*
 * Supplies database tests with the same library in several forms. RowsFromFixtureJson rebuilds the
 * rows from a fixture's JSON, and each StoreKind turns them into an open library: directly in
 * memory, through an SQLite file written to the scratch folder, or by opening the Access fixture
 * that already holds them. A null library from a kind's open function means that the store could
 * not be written or opened, so a test must check it before use.
 */
#include "tests/support/library_fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "base/win1252.h"

namespace sorvane::testing {

LibraryRows RowsFromFixtureJson(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
  LibraryRows rows;
  rows.donnees->clear();
  for (const QJsonValue& v : root[u"données"].toArray()) {
    const QJsonObject o = v.toObject();
    rows.donnees->push_back(
        {o[u"référence"].toString(), o[u"numart"].toString(), o[u"contenu"].toString()});
  }
  for (const QJsonValue& v : root[u"dico"].toArray()) {
    const QJsonObject o = v.toObject();
    WordRow row{o[u"mot"].toString(), std::nullopt};
    // liste_hex wins when both fields are present: "4131" gives bytes 41 31, hence "A1". With both
    // absent or null the liste stays NULL, while an empty liste_text gives an empty string
    // instead.
    if (o.contains(u"liste_hex") && !o[u"liste_hex"].isNull()) {
      row.liste = DecodeWin1252(QByteArray::fromHex(o[u"liste_hex"].toString().toLatin1()));
    } else if (o.contains(u"liste_text") && !o[u"liste_text"].isNull()) {
      row.liste = o[u"liste_text"].toString();
    }
    rows.dico->push_back(row);
  }
  for (const QJsonValue& v : root[u"paramètres"].toArray()) {
    rows.parametres->push_back(v.toObject()[u"nbarticles"].toString());
  }
  // Tables are dropped last because the loops above add rows through these optionals, which must
  // still hold a value then.
  for (const QJsonValue& v : root[u"omit_tables"].toArray()) {
    const QString name = v.toString();
    if (name == u"données") rows.donnees.reset();
    if (name == u"dico") rows.dico.reset();
    if (name == u"paramètres") rows.parametres.reset();
  }
  return rows;
}

QString AccessFixture(const QString& name) {
  return QStringLiteral(SORVANE_FIXTURES_DIR "/access/") + name;
}

std::vector<StoreKind> AllStoreKinds() {
  std::vector<StoreKind> kinds;
  kinds.push_back({"Rows",
                   [](const LibraryRows& rows, const QString&, const QString&) {
                     return OpenLibraryFromRows(rows);
                   },
                   true});
  kinds.push_back({"Sqlite",
                   [](const LibraryRows& rows, const QString&, const QString& scratch) {
                     const QString path = scratch + QStringLiteral("/library.sqlite");
                     if (!WriteSqliteLibrary(path, rows).ok())
                       return std::unique_ptr<ArticleLibrary>();
                     auto library = OpenArticleDatabase(path, {scratch + QStringLiteral("/cache")});
                     return library.ok() ? std::move(library.value()) : nullptr;
                   },
                   true});
  // For "tiny.mdb", the empty suffix opens that file as AccessMemo, and "-ole" opens
  // "tiny-ole.mdb" as AccessOle. The lambda keeps only the pointer, which stays valid after the
  // loop because it points to a string literal.
  for (const char* suffix : {"", "-ole"}) {
    kinds.push_back({std::string("Access") + (*suffix ? "Ole" : "Memo"),
                     [suffix](const LibraryRows&, const QString& fixture, const QString& scratch) {
                       QString path = AccessFixture(fixture);
                       path.replace(QStringLiteral(".mdb"), QString::fromLatin1(suffix) + ".mdb");
                       auto library =
                           OpenArticleDatabase(path, {scratch + QStringLiteral("/cache")});
                       return library.ok() ? std::move(library.value()) : nullptr;
                     },
                     false});
  }
  return kinds;
}

}  // namespace sorvane::testing
