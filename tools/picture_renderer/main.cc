// sorvane-render-pictures: renders every SVG picture of a Qt resource file
// to a square PNG, for the Windows build, whose Qt has no SVG module. Writes
// the PNG files and a resource file that lists each under its SVG's name,
// so the program finds its pictures at the same resource paths.
//   sorvane-render-pictures window.qrc OUT_FOLDER SIZE
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

bool Render(const QString& svg, const QString& png, int size) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return false;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    renderer.render(&painter);
  }
  return image.save(png, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QStringList args = application.arguments();
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: sorvane-render-pictures RESOURCES.qrc OUT_FOLDER SIZE\n");
    return 2;
  }
  QFile qrc(args[1]);
  if (!qrc.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(args[1]));
    return 1;
  }
  const QString resources = QString::fromUtf8(qrc.readAll());
  const QDir source = QFileInfo(args[1]).absoluteDir();
  const QDir out(args[2]);
  QDir().mkpath(out.path());
  const int size = args[3].toInt();

  // Each <file>name.svg</file> becomes <file alias="name.svg">name.png</file>.
  QString listed = resources;
  static const QRegularExpression kFile(QStringLiteral("<file>([^<]+)\\.svg</file>"));
  for (const auto& match : kFile.globalMatch(resources)) {
    const QString name = match.captured(1);
    if (!Render(source.filePath(name + ".svg"), out.filePath(name + ".png"), size)) {
      std::fprintf(stderr, "cannot render %s.svg\n", qPrintable(name));
      return 1;
    }
    listed.replace(match.captured(0),
                   QStringLiteral("<file alias=\"%1.svg\">%1.png</file>").arg(name));
  }
  QFile listing(out.filePath(QFileInfo(args[1]).fileName()));
  if (!listing.open(QIODevice::WriteOnly | QIODevice::Text)) return 1;
  listing.write(listed.toUtf8());
  return listing.flush() ? 0 : 1;
}
