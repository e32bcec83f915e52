// Writing the result file: the bytes, the look at what stands at the path
// before and after, the temporary file, its sync and the rename; and the
// write into a device that is never replaced (the null device).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "engine/article_key.h"
#include "engine/result_file.h"

namespace sorvane {
namespace {

PostingList Answers(int n) {
  PostingList list;
  for (int i = 1; i <= n; ++i) list += *MakeArticleKey(u"CO", QString::number(i));
  return list;
}

void Write(benchmark::State& state, const QString& path) {
  const PostingList answers = Answers(int(state.range(0)));
  for (auto _ : state) {
    const Status written =
        WriteResultFile(path, answers, "garantie*", "vice", 1 << 30, SpecialFiles::kWrittenInto);
    if (!written.ok()) state.SkipWithError(written.message().toStdString().c_str());
  }
  state.SetBytesProcessed(state.iterations() *
                          ResultFileBytes(answers, "garantie*", "vice", 1 << 30).size());
}

void BM_ReplaceResultFile(benchmark::State& state) {
  QTemporaryDir dir;
  Write(state, dir.filePath("select.tmp"));
}

void BM_WriteIntoNullDevice(benchmark::State& state) { Write(state, "/dev/null"); }

BENCHMARK(BM_ReplaceResultFile)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIntoNullDevice)->Arg(50)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sorvane

BENCHMARK_MAIN();
