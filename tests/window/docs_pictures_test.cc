// The pictures of docs/ are the window as it is: window_screenshot, which
// `make docs` runs, draws each of them again here, and each must come out
// as the one in docs/. Every picture the README shows is one of them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cstdlib>

namespace sorvane::testing {
namespace {

const QString kDocs = QStringLiteral(SORVANE_SOURCE_DIR "/docs");

// The share of pixels that differ by more than a trace of smoothing.
double ChangedShare(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  qint64 changed = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row);
      const QRgb q = y.pixel(column, row);
      const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                 std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (most > 16) ++changed;
    }
  }
  return double(changed) / (double(x.width()) * x.height());
}

class DocsPictures : public ::testing::Test {
 protected:
  // window_screenshot into `out`, at the usual scale or twice it.
  void Draw(const QString& suffix) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", out_.filePath("config"));
    env.insert("XDG_CACHE_HOME", out_.filePath("cache"));
    if (!suffix.isEmpty()) env.insert("QT_SCALE_FACTOR", "2");
    tool.setProcessEnvironment(env);
    tool.start(SORVANE_BIN_DIR "/window_screenshot",
               {out_.path(), suffix, SORVANE_SAMPLE_DIR "/talvena.dat"});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  }
  QTemporaryDir out_;
};

TEST_F(DocsPictures, EachPictureIsTheWindowAsItIsDrawnNow) {
#ifdef _WIN32
  GTEST_SKIP() << "the pictures are drawn on the Debian build, with its fonts";
#endif
  Draw(QString());
  Draw(QStringLiteral("@2x"));

  QSet<QString> pictures;
  for (const QString& name : QDir(kDocs).entryList({"*.png"}, QDir::Files)) pictures << name;
  QFile readme(QStringLiteral(SORVANE_SOURCE_DIR "/README.md"));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  const QRegularExpression shown(QStringLiteral("docs/([\\w@.-]+\\.png)"));
  for (auto match = shown.globalMatch(text); match.hasNext();) {
    const QString name = match.next().captured(1);
    EXPECT_TRUE(pictures.contains(name)) << "the README shows docs/" << name.toStdString();
  }
  EXPECT_GE(pictures.size(), 7);

  for (const QString& name : pictures) {
    SCOPED_TRACE(name.toStdString());
    const QImage kept(QDir(kDocs).filePath(name));
    const QImage drawn(out_.filePath(name));
    ASSERT_FALSE(drawn.isNull()) << "not drawn by window_screenshot";
    ASSERT_EQ(drawn.size(), kept.size()) << "docs/ is stale: run make docs";
    EXPECT_LE(ChangedShare(drawn, kept), 0.001) << "docs/ is stale: run make docs";
  }
}

}  // namespace
}  // namespace sorvane::testing
