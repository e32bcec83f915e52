// DistinctGrams: the grams of a folded text (engine/text_grams.h), each
// once, in the order they first occur in it; what the gram lists of the
// working store are built from. It keeps one bit for every gram (2 MiB,
// of which only the pages of the grams met are ever touched), cleared
// after each text: one for each thread that gathers grams.
//   u"abcabcd"  ->  abc, bca, cab, bcd
#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "text/text_grams.h"

namespace sorvane {

class DistinctGrams {
 public:
  DistinctGrams()
      : seen_(static_cast<std::uint64_t*>(std::calloc(kGramCount / 64, sizeof(std::uint64_t)))) {
    if (!seen_) throw std::bad_alloc();
  }

  // Replaces `grams` with the distinct grams of the text.
  void Of(QByteArrayView narrow, std::vector<std::uint32_t>& grams) { Gather(narrow, grams); }
  void Of(QStringView units, std::vector<std::uint32_t>& grams) { Gather(units, grams); }

 private:
  template <typename Text>
  void Gather(Text text, std::vector<std::uint32_t>& grams) {
    grams.clear();
    std::uint64_t* seen = seen_.get();
    ForEachGram(text, [seen, &grams](std::uint32_t gram) {
      std::uint64_t& word = seen[gram >> 6];
      const std::uint64_t bit = std::uint64_t(1) << (gram & 63);
      if (word & bit) return;
      word |= bit;
      grams.push_back(gram);
    });
    for (std::uint32_t gram : grams) seen[gram >> 6] = 0;
  }

  struct FreeMemory {
    void operator()(std::uint64_t* p) const { std::free(p); }
  };
  std::unique_ptr<std::uint64_t[], FreeMemory> seen_;
};

}  // namespace sorvane
