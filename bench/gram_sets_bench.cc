// The sets of the n-gram index, written two ways and measured on the lists
// of the working store built from the builder's synthetic library: sorted
// ids as LEB128 differences (what the store holds) against compressed
// bitmaps (CRoaring, portable format after run optimisation). For each:
// the size of every list, the time to write them all, and the time to read
// and intersect the three shortest lists of typical phrases (two adjacent
// words of a text, folded), as a phrase's candidates are found.
//   gram_sets_bench [--articles=N]   (50,000 unless told)
#include <benchmark/benchmark.h>
#include <roaring/roaring.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_options_support.h"
#include "database/article_database.h"
#include "database/sqlite_util.h"
#include "database/text_index_format.h"
#include "text/text_grams.h"
#include "tools/library_builder/synthetic_library.h"

namespace sorvane {
namespace {

// The number of articles in the library. It must have its final value before the first call of
// Lists, which reads it while building and never builds again.
int kArticleCount = 50000;
constexpr int kPhrases = 500;
constexpr size_t kListsPerPhrase = 3;

// The first four vectors run in parallel: index n means the same gram in each. `grams` is in
// ascending order, which the binary search in ReadLists needs.
struct GramLists {
  std::vector<std::uint32_t> grams;
  std::vector<std::string> sorted;   // as the store holds them
  std::vector<std::vector<std::uint32_t>> ids;
  std::vector<std::string> roaring;  // portable format
  // Each phrase holds indexes into the vectors above, not gram values, with the shortest list
  // first and at most kListsPerPhrase of them.
  std::vector<std::vector<size_t>> phrases;  // the lists each phrase reads
};

// The size is asked for after the run optimisation, since that can change the containers and so
// the bytes to be written. The bitmap is a C object and is freed by hand once its bytes are copied
// out.
std::string RoaringBytes(const std::vector<std::uint32_t>& ids) {
  roaring_bitmap_t* bitmap = roaring_bitmap_of_ptr(ids.size(), ids.data());
  roaring_bitmap_run_optimize(bitmap);
  std::string bytes(roaring_bitmap_portable_size_in_bytes(bitmap), '\0');
  roaring_bitmap_portable_serialize(bitmap, bytes.data());
  roaring_bitmap_free(bitmap);
  return bytes;
}

// Two adjacent words of a folded text, from a seeded random place.
std::string PhraseOf(const std::string& text, std::mt19937& random) {
  if (text.size() < 20) return {};
  // The length check above keeps this subtraction from wrapping: a text of 20 bytes gives a start
  // from 0 to 9.
  size_t at = random() % (text.size() - 10);
  while (at < text.size() && text[at] != ' ') ++at;
  // When no space follows the start, `begin` lies past the end of the text, the loop below does
  // not run and the phrase comes out empty.
  const size_t begin = at + 1;
  size_t end = begin, spaces = 0;
  while (end < text.size() && text[end] != '\n') {
    // The second space ends the phrase. In "le contrat de vente annuel", a start at 4 moves to the
    // space at 10, and the phrase is "de vente", bytes 11 to 18. A line end stops it sooner,
    // perhaps after one word.
    if (text[end] == ' ' && ++spaces == 2) break;
    ++end;
  }
  // Phrases of five bytes or fewer are given up as empty, and the caller draws again.
  return end > begin + 5 ? text.substr(begin, end - begin) : std::string();
}

GramLists ReadLists() {
  QTemporaryDir dir;
  const QString source = dir.filePath("talvena.dat");
  if (!WriteSqliteLibrary(source, SyntheticLibraryRows(kArticleCount, 20261222)).ok()) {
    std::abort();
  }
  if (!OpenArticleDatabase(source, {dir.filePath("cache")}).ok()) std::abort();
  // Opening the library above has left the working store in the cache folder; the first file there
  // is then read directly with SQL.
  const QString store = QDir(dir.filePath("cache")).entryInfoList(QDir::Files).value(0).filePath();
  SqliteDb db;
  if (!db.Open(store, SQLITE_OPEN_READONLY).ok()) std::abort();
  GramLists lists;
  SqliteStatement read;
  if (!read.Prepare(db.get(), "SELECT gram, ids FROM ngrams ORDER BY gram").ok()) std::abort();
  while (read.Step() == SQLITE_ROW) {
    lists.grams.push_back(std::uint32_t(read.Int(0)));
    const QByteArray bytes = read.BlobView(1);
    lists.sorted.emplace_back(bytes.constData(), size_t(bytes.size()));
    // The ids are decoded from the copy just made in `sorted`, so nothing kept here depends on the
    // statement's row after the next step.
    lists.ids.push_back(ReadIds(reinterpret_cast<const unsigned char*>(lists.sorted.back().data()),
                                lists.sorted.back().size()));
    lists.roaring.push_back(RoaringBytes(lists.ids.back()));
  }

  // A fixed seed, so that the same library gives the same phrases in every run and timings can be
  // compared.
  std::mt19937 random(7);
  if (!read.Prepare(db.get(), "SELECT folded FROM textes WHERE id = ?1 AND wide = 0").ok()) {
    std::abort();
  }
  // Loops until enough phrases are found, not for a fixed number of draws: an id without a row, a
  // wide text or an empty phrase adds nothing.
  while (lists.phrases.size() < size_t(kPhrases)) {
    read.BindInt(1, 1 + random() % kArticleCount);
    if (read.Step() == SQLITE_ROW) {
      const QByteArray folded = read.BlobView(0);
      const std::string text(folded.constData(), size_t(folded.size()));
      const std::string phrase = PhraseOf(text, random);
      std::vector<size_t> found;
      ForEachGram(QByteArrayView(phrase.data(), qsizetype(phrase.size())), [&](std::uint32_t g) {
        const auto at = std::lower_bound(lists.grams.begin(), lists.grams.end(), g);
        found.push_back(size_t(at - lists.grams.begin()));
      });
      // Two sorts with different ends: the first brings equal indexes together so that a gram
      // repeated in the phrase counts once, the second orders by list length. Lists of 900, 40, 7
      // and 300 ids are then cut to those of 7, 40 and 300.
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
      std::sort(found.begin(), found.end(), [&](size_t a, size_t b) {
        return lists.ids[a].size() < lists.ids[b].size();
      });
      if (found.size() > kListsPerPhrase) found.resize(kListsPerPhrase);
      if (!phrase.empty()) lists.phrases.push_back(found);
    }
    // SQLite takes new bindings only on a statement that has been reset.
    read.Reset();
  }
  return lists;
}

const GramLists& Lists() {
  static const GramLists lists = ReadLists();
  return lists;
}

// Decodes every list in full and narrows the candidates list by list. Both inputs of the
// intersection must be ascending: {3, 8, 20} with {8, 9, 20} leaves {8, 20}. A phrase without
// lists gives no candidates.
std::vector<std::uint32_t> SortedCandidates(const std::vector<size_t>& phrase) {
  const GramLists& lists = Lists();
  std::vector<std::uint32_t> candidates;
  for (size_t i = 0; i < phrase.size(); ++i) {
    const std::string& bytes = lists.sorted[phrase[i]];
    std::vector<std::uint32_t> ids =
        ReadIds(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (i == 0) {
      candidates = std::move(ids);
      continue;
    }
    std::vector<std::uint32_t> both;
    std::set_intersection(candidates.begin(), candidates.end(), ids.begin(), ids.end(),
                          std::back_inserter(both));
    candidates = std::move(both);
  }
  return candidates;
}

// The first bitmap becomes the running result and is owned until the end; each later one is freed
// as soon as it has been intersected. Null means that no list has been read yet.
std::vector<std::uint32_t> RoaringCandidates(const std::vector<size_t>& phrase) {
  const GramLists& lists = Lists();
  roaring_bitmap_t* candidates = nullptr;
  for (size_t n : phrase) {
    const std::string& bytes = lists.roaring[n];
    roaring_bitmap_t* set = roaring_bitmap_portable_deserialize_safe(bytes.data(), bytes.size());
    if (candidates == nullptr) {
      candidates = set;
    } else {
      roaring_bitmap_and_inplace(candidates, set);
      roaring_bitmap_free(set);
    }
  }
  std::vector<std::uint32_t> ids;
  if (candidates != nullptr) {
    // The array must have room for every id before the library fills it.
    ids.resize(roaring_bitmap_get_cardinality(candidates));
    roaring_bitmap_to_uint32_array(candidates, ids.data());
    roaring_bitmap_free(candidates);
  }
  return ids;
}

void ReportSizes() {
  const GramLists& lists = Lists();
  size_t sorted = 0, roaring = 0, read = 0, entries = 0;
  for (size_t n = 0; n < lists.grams.size(); ++n) {
    sorted += lists.sorted[n].size();
    roaring += lists.roaring[n].size();
    entries += lists.ids[n].size();
  }
  for (const auto& phrase : lists.phrases) {
    // Both ways must find the same ids for each phrase, or their timings would not compare the
    // same work.
    if (SortedCandidates(phrase) != RoaringCandidates(phrase)) std::abort();
    for (size_t n : phrase) read += lists.ids[n].size();
  }
  std::printf(
      "%d articles, %zu lists, %zu entries; sorted lists %.1f MB (%.2f bytes an entry), "
      "bitmaps %.1f MB (%.2f bytes an entry); a phrase reads %.0f entries on average\n",
      kArticleCount, lists.grams.size(), entries, sorted / 1e6, double(sorted) / double(entries),
      roaring / 1e6, double(roaring) / double(entries), double(read) / double(lists.phrases.size()));
}

// The way of reading is a template argument, so both benchmarks share this loop. One iteration
// handles one phrase, going round the phrases in turn.
template <std::vector<std::uint32_t> (*Candidates)(const std::vector<size_t>&)>
void GramSetCandidates(benchmark::State& state) {
  const GramLists& lists = Lists();
  size_t at = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Candidates(lists.phrases[at]));
    at = (at + 1) % lists.phrases.size();
  }
}

void WriteSortedLists(benchmark::State& state) {
  const GramLists& lists = Lists();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& ids : lists.ids) {
      std::string list;
      std::uint32_t last = 0;
      for (std::uint32_t id : ids) {
        // Stores the gap from the previous id: 5, 9, 12 is written as 5, 4, 3. `last` starts at 0
        // in each list, so the first id is written whole.
        AppendId(list, id - last);
        last = id;
      }
      bytes += list.size();
    }
    benchmark::DoNotOptimize(bytes);
  }
}

// The time covers building each bitmap from its ids and optimising it as well as writing its
// bytes.
void WriteBitmaps(benchmark::State& state) {
  const GramLists& lists = Lists();
  for (auto _ : state) {
    size_t bytes = 0;
    for (const auto& ids : lists.ids) bytes += RoaringBytes(ids).size();
    benchmark::DoNotOptimize(bytes);
  }
}

}  // namespace
}  // namespace sorvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  sorvane::kArticleCount = sorvane::TakeArticlesOption(argc, argv, sorvane::kArticleCount);
  benchmark::Initialize(&argc, argv);
  // The first use of the lists, so their building is over before any benchmark is timed.
  sorvane::ReportSizes();
  using sorvane::GramSetCandidates;
  benchmark::RegisterBenchmark("phrase_candidates/sorted_lists",
                               GramSetCandidates<sorvane::SortedCandidates>);
  benchmark::RegisterBenchmark("phrase_candidates/bitmaps",
                               GramSetCandidates<sorvane::RoaringCandidates>);
  benchmark::RegisterBenchmark("write_all_lists/sorted_lists", sorvane::WriteSortedLists)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("write_all_lists/bitmaps", sorvane::WriteBitmaps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
